#pragma once
// Small helpers for the storage tests: reading query results and building version 1 files.
#include <QStringList>
#include <memory>

#include "storage/SQLite3Database.h"
#include "storage/InventoryDatabase.h"

namespace storagetest {

// Every row of sql, its columns joined by "|" (NULL as "<null>").
inline QStringList Rows(TSQLite3Database& db, const QString& sql) {
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(sql));
    QStringList rows;
    while (s->Step() == 100) {
        QStringList columns;
        for (int c = 0; c < s->ColumnCount(); ++c)
            columns << (s->ColumnIsNull(c) ? QStringLiteral("<null>") : s->ColumnText(c));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// The first column of the first row ("" when there is none).
inline QString Text(TSQLite3Database& db, const QString& sql) {
    const QStringList rows = Rows(db, sql);
    return rows.isEmpty() ? QString() : rows.first().section(QLatin1Char('|'), 0, 0);
}

inline QStringList Rows(const QString& file, const QString& sql) {
    TSQLite3Database db;
    db.Open(file);
    return Rows(db, sql);
}

inline QString Text(const QString& file, const QString& sql) {
    TSQLite3Database db;
    db.Open(file);
    return Text(db, sql);
}

inline void Execute(const QString& file, const QString& sql) {
    TSQLite3Database db;
    db.Open(file);
    db.Execute(sql);
}

// The whole logical content of a file: its schema and every row of every table.
inline QStringList Dump(const QString& file) {
    TSQLite3Database db;
    db.Open(file);
    QStringList dump =
        Rows(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    for (const QString& table : Rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                        "type = 'table' ORDER BY name")))
        dump << QStringLiteral("== ") + table
             << Rows(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    return dump;
}

// A version 1 inventory: the version 2 file with tblITEMS in its old shape, tblDETAILS, and
// APP_DB_VERSION 1.
inline void MakeVersion1(const QString& file) {
    TSQLite3Database db;
    CreateInventory(&db, file, QStringLiteral("2"));
    db.Execute(QStringLiteral(
        "DROP TABLE tblITEMS;"
        "CREATE TABLE tblITEMS (ID INTEGER PRIMARY KEY NOT NULL UNIQUE COLLATE 'BINARY',"
        " DESCR TEXT NOT NULL COLLATE 'NOCASE' DEFAULT ('X'),"
        " CATEGORY_ID INTEGER NOT NULL DEFAULT ( 1 ), SUBCATEGORY_ID INTEGER NOT NULL DEFAULT ( 1 "
        "),"
        " LOCATION_ID INTEGER NOT NULL DEFAULT ( 1 ), OWNER_ID INTEGER NOT NULL DEFAULT ( 1 ),"
        " VALESCTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ), DISPOSED INTEGER);"
        "CREATE TABLE tblDETAILS (ID INTEGER PRIMARY KEY NOT NULL UNIQUE, ITEM_ID INTEGER NOT NULL,"
        " CONDITION_ID INTEGER NOT NULL DEFAULT 1, DT_ACQUIRED REAL, DT_DISPOSED REAL,"
        " MANUFACTURER TEXT, MODEL TEXT, MODEL_YR INTEGER, SERIAL_NBR TEXT, BARCODE TEXT,"
        " AUTHOR TEXT, COPYRIGHT TEXT, NOTES TEXT);"
        "UPDATE tblSYSCONSTS SET VALUE = '1' WHERE NAME = 'APP_DB_VERSION';"));
}

}  // namespace storagetest
