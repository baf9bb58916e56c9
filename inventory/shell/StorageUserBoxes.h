#pragma once
// Connects the storage layer to the program's message boxes and wait cursor.

// Makes the common Error and Confirm boxes and the database-wait cursor answer the storage
// layer (start-up does this; so do tests that open inventories).
void InstallStorageUser();
