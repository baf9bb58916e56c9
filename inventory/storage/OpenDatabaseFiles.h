#pragma once
// The database files that SQLite holds open in this process.
//
// SQLite locks with POSIX advisory locks, which belong to the process: closing ANY descriptor of
// a database file (or of its -wal or -shm) drops every lock the process holds on it, and another
// program may then checkpoint, delete the WAL or write under our feet. So nothing but SQLite may
// open these files; code that reads or replaces a file of the user's choosing asks here first.
#include <QString>

struct sqlite3;

// Kept by TSQLite3Database for every connection it opens and closes.
void NoteDatabaseOpened(sqlite3* handle);
void NoteDatabaseClosed(sqlite3* handle);

// True when path is the main file of a connection open in this process, or that file's -wal,
// -shm or -journal (existing or not), by name or by device and inode (links, "..").
bool IsOpenDatabaseFile(const QString& path);
// The same for the main file alone.
bool IsOpenDatabaseMainFile(const QString& path);

// Empty when path may be read or written as an ordinary file; else the message that refuses it.
QString OpenDatabaseFileRefusal(const QString& path);
