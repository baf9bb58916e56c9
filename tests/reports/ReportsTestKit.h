#pragma once
// Shared pieces of the reports tests: inventories with known codes, items, valuations and rates
// built relative to the current year, and reading rows back.
#include <sqlite3.h>

#include <QDate>
#include <QStringList>
#include <QtTest>
#include <memory>

#include "common/TestHelpers.h"
#include "storage/korsSQLite3Wrap.h"
#include "storage/qivDB.h"

namespace rpttest {

// Codes beside the "!_NS" rows (ID 1) of every code table.
inline const char* const kCodesSql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'TOOLS', 'Tools'), (3, 'BOOKS', "
    "'Books');"
    "INSERT INTO tblSUBCATEGORIES (ID, CODE, DESCR) VALUES (2, 'HAND', 'Hand tools'), (3, "
    "'NOVEL', 'Novels');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'GARAGE', 'Garage'), (3, 'ATTIC', "
    "'Attic');"
    "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (2, 'ME', 'Me'), (3, 'YOU', 'You');"
    "INSERT INTO tblCONDITION (ID, CODE, DESCR) VALUES (2, 'GOOD', 'Good');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'APPRAISAL', 'Appraisal');"
    "INSERT INTO tblDOCTYPES (ID, CODE, DESCR) VALUES (2, 'RECEIPT', 'Receipt');"
    "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (2, 'ANTIQUE', 'Antiques'), (3, "
    "'TECH', 'Technology');";

// The year SQLite calls current (date('now') is the UTC date).
inline int CurrentYear() {
    return QDateTime::currentDateTimeUtc().date().year();
}

// SQL text of the Julian date of 15 June of a year relative to the current one.
inline QString Jd(int yearOffset, int month = 6, int day = 15) {
    return QStringLiteral("julianday('%1-%2-%3')")
        .arg(CurrentYear() + yearOffset)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// A new inventory holding the codes above and whatever sql adds; kept open on db.
inline void MakeInventory(TSQLite3Database& db, const QString& file, const QString& sql = {}) {
    QVERIFY(CreateInventory(&db, file, QStringLiteral("2")));
    db.Execute(QString::fromLatin1(kCodesSql));
    if (!sql.isEmpty())
        db.Execute(sql);
}

// Every row of sql, columns joined by "|" (NULL as "<null>"; reals with up to 10 digits).
inline QStringList Rows(TSQLite3Database& db, const QString& sql) {
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(sql));
    QStringList rows;
    while (s->Step() == 100) {
        QStringList columns;
        for (int c = 0; c < s->ColumnCount(); ++c) {
            if (s->ColumnIsNull(c))
                columns << QStringLiteral("<null>");
            else if (sqlite3_column_type(s->Handle(), c) == SQLITE_FLOAT)
                columns << QString::number(s->ColumnDouble(c), 'g', 10);
            else
                columns << s->ColumnText(c);
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace rpttest
