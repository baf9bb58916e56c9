#pragma once
// Whether another connection (another QIV, the sqlite3 shell, a second computer on the share)
// committed to the open inventory since this program last looked: SQLite's PRAGMA data_version
// changes for every commit but those of the asking connection.
class TSQLite3Database;

// True when db's file changed elsewhere since the last call for this connection (and on the
// first call for a connection: what was cached before is of unknown age). False when db is not
// connected or the pragma cannot be read.
bool TakeChangesElsewhere(TSQLite3Database* db);

// When the open inventory changed elsewhere, every record without unsaved edits leaves its cache
// and is read anew when next shown; records with unsaved edits stay (their save compares). True
// when records were dropped.
bool RefreshCleanRecords();
