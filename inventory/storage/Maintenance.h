#pragma once
// Maintenance of inventory files that needs no window: consolidating the open inventory and the
// checks the convert and copy tools make on a chosen file.
#include <QString>

class TSQLite3Database;

// Drops the report work tables of every run (tables named tblTEMP...), then VACUUMs the file.
// SQLite failures raise ESQLite3Error; nothing happens when db is not connected.
void ConsolidateInventory(TSQLite3Database* db);

// A file with the SQLite header that is an inventory of version 1 (what the converter takes).
bool IsConvertibleInventory(const QString& file);
// A file with the SQLite header that is an inventory of version 1 or 2 (what the copier takes).
bool IsCopyableInventory(const QString& file);
