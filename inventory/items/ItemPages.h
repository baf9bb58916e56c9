#pragma once
// Registers the pages of the items subsystem with the main window's tabs.
void RegisterItemPages();
