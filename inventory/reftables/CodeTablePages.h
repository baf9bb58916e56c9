#pragma once
// Plugs the reference-table dialogs into the main window's Tools menu commands.
void RegisterRefTablePages();
