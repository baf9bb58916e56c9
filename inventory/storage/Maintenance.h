#pragma once
// Maintenance of inventory files that needs no window: consolidating the open inventory and the
// checks the convert and copy tools make on a chosen file.
#include <QString>

#include "storage/ForeignSchema.h"

class TSQLite3Database;

// The inventory's bytes on disk (the file with its write-ahead log) around a consolidation.
struct TConsolidation {
    quint64 Before = 0;
    quint64 After = 0;
    // Schema objects QIV never creates that appeared in the file since it was opened: VACUUM
    // would rebuild the file with them, so nothing was done.
    TForeignObjects Foreign;
};

// Drops the report work tables of every run (tables named tblTEMP...), VACUUMs the file and
// checkpoints the log into it, so that After is what the inventory now takes. A file holding
// foreign schema objects is left as it is, with them in Foreign. SQLite failures
// raise ESQLite3Error; nothing happens (zero sizes) when db is not connected.
TConsolidation ConsolidateInventory(TSQLite3Database* db);
// The size of db's main file and its write-ahead log as they are now.
quint64 InventorySizeOnDisk(TSQLite3Database* db);

// A file with the SQLite header that is an inventory of version 1 (what the converter takes).
bool IsConvertibleInventory(const QString& file);
// A file with the SQLite header that is an inventory of version 1 or 2 (what the copier takes).
bool IsCopyableInventory(const QString& file);
