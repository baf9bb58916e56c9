#pragma once
// The open inventory moved or renamed while open: before a save (and when the window is
// activated) the path must still name the file SQLite has open, or nothing is written.
#include <QString>
#include <functional>

// How the main window reopens the inventory at its new place (after SQLite's WAL went into the
// file); true when it is open there.
void SetMovedInventoryReopener(std::function<bool(const QString& newPath)> reopen);

// True when saves reach the open inventory: it is where it was opened, or it was moved and is
// now reopened at its new place at the user's word. Otherwise a box said why and nothing may be
// written now.
bool EnsureInventoryInPlace();
