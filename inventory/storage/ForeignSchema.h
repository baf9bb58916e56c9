#pragma once
// Schema objects that this program never creates: triggers, views, virtual tables and indexes
// other than its own lookup indexes. An inventory from someone else may carry them, and they
// would run on the user's own saves, so they are named to the user before the file is used and
// left out of every copy unless the user asks to keep them.
#include <QList>
#include <QString>

struct sqlite3;
class TSQLite3Database;

struct TForeignObject {
    QString Kind;   // "trigger", "view", "virtual table" or "index"
    QString Name;   // as the file names it
    QString Table;  // the table a trigger or index belongs to (empty for the others)
};
using TForeignObjects = QList<TForeignObject>;

// The foreign objects of the main database of db, in the order the schema lists them.
TForeignObjects ForeignSchemaObjects(sqlite3* db);
TForeignObjects ForeignSchemaObjects(TSQLite3Database* db);
// The same for a file, read through the read-only check connection (none for a missing file).
// SQLite failures raise ESQLite3Error.
TForeignObjects ForeignSchemaObjectsOfFile(const QString& file);

// One line per object, indented: trigger "name" on table tblVALUES.
QString ForeignObjectLines(const TForeignObjects& objects);

// Names them for the user: the file, the objects, and what they could do.
QString ForeignObjectsNotice(const QString& file, const TForeignObjects& objects);

// Drops every foreign object from db's main database. Empty when none is left; else why the
// file cannot be cleaned (SQLite's text, or the objects still there).
QString DropForeignObjects(sqlite3* db);
