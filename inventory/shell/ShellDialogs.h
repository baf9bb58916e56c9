#pragma once
// Registers the shell's own pages and dialogs with the main window: the Info tab, the
// preferences, the copy and convert tools and the about box.
void RegisterShellDialogs();
