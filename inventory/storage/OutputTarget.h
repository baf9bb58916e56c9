#pragma once
// What an existing file is before a report is written over it: a report replaces only files
// that hold no database. The file is looked at without disturbing whoever has it open: its
// first bytes are read (or, for a database SQLite holds open in this process, nothing is
// opened at all), and a database is told apart from an inventory through SQLite's read-only
// check connection.
#include <QString>

enum class TOutputTargetKind {
    Free,           // missing, or a file that holds no database
    Database,       // an SQLite database that is no inventory
    Inventory,      // a QIV inventory, of whatever version
    Journal,        // a -wal, -shm or -journal file beside a database
    UnreadableBase  // has the SQLite header but could not be read
};

struct TOutputTarget {
    TOutputTargetKind Kind = TOutputTargetKind::Free;
    QString Database;  // for a journal: the database it belongs to
    QString Reason;    // for an unreadable database: SQLite's words
};

TOutputTarget InspectOutputTarget(const QString& output);

// Why a report must never replace the target, in one sentence naming it ("X is a QIV
// inventory."); empty for a free target or a database that the user may choose to replace.
QString OutputTargetRefusal(const QString& output, const TOutputTarget& target);
