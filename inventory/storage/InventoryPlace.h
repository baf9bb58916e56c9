#pragma once
// Whether the open inventory's path still names the file SQLite has open. A file moved or
// renamed while open keeps taking the saves (through SQLite's descriptor), but its WAL stays
// under the old name, where no other program opening the file at its new place finds it.
#include <QString>

struct TInventoryPlace {
    enum TState { InPlace, Moved, Gone };
    TState State = InPlace;
    QString NewPath;  // of Moved: where the file is now
};

// Remembers which file the path of the open inventory names (at open).
void NoteInventoryIdentity(const QString& file);
void ForgetInventoryIdentity();

// InPlace when no inventory is open or its path still names the opened file; Moved with the
// file's present path; Gone when no name of it is left (deleted, or out of reach).
TInventoryPlace CurrentInventoryPlace();

// Writes what SQLite holds in the WAL into the inventory file itself (before the connection
// closes to reopen the file at its new place). False with SQLite's text when it could not.
bool CheckpointOpenInventory(QString* error = nullptr);
