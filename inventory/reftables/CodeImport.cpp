/*
 * Merges code tables, rates and tblMISC from another inventory file into the open database,
 * keeping the incoming row IDs. A TCodeImport attaches that file as DB2 for its lifetime, and the
 * SQL from MakeImportSQL names DB2, so it works only while such an object exists. The two checks
 * read and report without changing anything; Copy does not call them, so they have to run before
 * it. The process-wide file name and script text are not read by the class.
 */
#include "reftables/CodeImport.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <memory>

#include "reftables/RateText.h"
#include "storage/CodeList.h"
#include "storage/SQLite3Database.h"

QString& ImportFileName() {
    static QString name;
    return name;
}

QString& ImportScriptText() {
    static QString text;
    return text;
}

namespace {

// The reserved row (ID 1, "!_NS") keeps its code: an incoming row 1 brings only its
// description, and an incoming row with the reserved code under another ID is left out (its
// insert would replace the reserved row, and every unclassified item would lose its code).
QString CodeTableCopy(const QString& table) {
    const QString reservedCode =
        QStringLiteral("(SELECT R.code FROM main.") + table + QStringLiteral(" R WHERE R.id = 1)");
    // With "!_NS" in row 1 here, an incoming (1, "none", "Other") is stored as (1, "!_NS",
    // "Other"), and an incoming row 7 with code "!_ns" is left out, as NOCASE ignores case.
    // Without a row 1 here, the incoming row 1 keeps its own code. The unprefixed target means
    // main, which SQLite searches before DB2.
    return QStringLiteral("INSERT OR REPLACE INTO ") + table +
           QStringLiteral(" (id, code, descr)") +
           QStringLiteral(" Select A.id, CASE WHEN A.id = 1 THEN IFNULL(") + reservedCode +
           QStringLiteral(", A.code) ELSE A.code END, a.descr") + QStringLiteral(" From DB2.") +
           table + QStringLiteral(" A") + QStringLiteral(" WHERE A.id = 1 OR A.code <> IFNULL(") +
           reservedCode + QStringLiteral(", '') COLLATE NOCASE") +
           QStringLiteral(" Order by a.ID;");
}

}  // namespace

QString MakeImportSQL(const TImportChoice& checked) {
    QString sql;
    for (int i = 0; i < RefTableCount; ++i) {
        if (!checked[static_cast<size_t>(i)])
            continue;
        const QString table = RefTableText(RefTables[i].TableName);
        if (RefTables[i].IsRates)
            sql += QStringLiteral(
                       "INSERT OR REPLACE INTO tblVALESCRATES (id, valesctype_id, year, "
                       "rate)") +
                   QStringLiteral(" Select a.id, a.valesctype_id, a.year, a.rate") +
                   QStringLiteral(" From DB2.tblVALESCRATES A") + QStringLiteral(" Order by a.ID;");
        else
            sql += CodeTableCopy(table);
    }
    // Added whatever is ticked, even when no table is chosen.
    sql += QStringLiteral("INSERT OR REPLACE INTO tblMISC (id, name, value)") +
           QStringLiteral(" Select A.id, A.name, a.value") + QStringLiteral(" From DB2.tblMISC A") +
           QStringLiteral(" Order by a.ID;");
    return sql;
}

bool IsSameInventoryFile(const QString& a, const QString& b) {
    if (a.toUpper() == b.toUpper())
        return true;
    // Resolves links and relative parts. A missing file has an empty canonical path, so without
    // the test two missing files would count as the same.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == canonicalB;
}

TCodeImport::TCodeImport(TSQLite3Database* db, const QString& file) : m_db(db) {
    db->CheckConnected();
    const std::unique_ptr<TSQLite3Statement> attach(
        db->Prepare(QStringLiteral("ATTACH DATABASE ? AS DB2;")));
    attach->BindText(1, file);
    const int rc = attach->Step();
    if (rc != SQLITE_DONE)
        db->Check(rc);
}

// The checks free their statements before they return; one still reading DB2 would make SQLite
// refuse to detach it.
TCodeImport::~TCodeImport() {
    try {
        m_db->Execute(QStringLiteral("DETACH DB2;"));
    } catch (const ESQLite3Error&) {
        // The connection goes on; a later attach reports the trouble.
    }
}

// Counts codes in use here whose ID the import would remove. Take (5, "BOX") here, used by an
// item, and an incoming (9, "box"): the replace deletes row 5, and the item points at nothing
// unless an incoming row 5 exists too. That is a loss of 1, however many items use the code.
QList<TImportLoss> TCodeImport::CodesInUseLost(const TImportChoice& checked) {
    QList<TImportLoss> losses;
    for (int i = 0; i < RefTableCount; ++i) {
        const TCodeTableInfo& t = RefTables[i];
        if (!checked[static_cast<size_t>(i)] || t.IsRates)
            continue;
        // Who refers to the table's IDs (one column at most per table).
        QString users;
        if (*t.ItemsIdCol)
            users = QStringLiteral("tblITEMS X WHERE X.") + RefTableText(t.ItemsIdCol);
        else if (*t.ValuesIdCol)
            users = QStringLiteral("tblVALUES X WHERE X.") + RefTableText(t.ValuesIdCol);
        else if (*t.DocsIdCol)
            users = QStringLiteral("tblDOCUMENTS X WHERE X.") + RefTableText(t.DocsIdCol);
        if (users.isEmpty())
            continue;
        const QString table = RefTableText(t.TableName);
        const std::unique_ptr<TSQLite3Statement> count(m_db->Prepare(
            QStringLiteral("SELECT COUNT() FROM main.") + table +
            QStringLiteral(" C WHERE EXISTS (SELECT 1 FROM DB2.") + table +
            QStringLiteral(" A WHERE A.CODE = C.CODE COLLATE NOCASE AND A.ID <> C.ID)"
                           " AND NOT EXISTS (SELECT 1 FROM DB2.") +
            table + QStringLiteral(" A WHERE A.ID = C.ID) AND EXISTS (SELECT 1 FROM main.") +
            users + QStringLiteral(" = C.ID);")));
        const int rc = count->Step();
        if (rc != SQLITE_ROW)
            m_db->Check(rc);
        if (const qint64 n = count->ColumnInt64(0); n > 0)
            losses << TImportLoss{RefTableText(t.CheckBoxCaption), n};
    }
    return losses;
}

QStringList TCodeImport::RefusedValues(const TImportChoice& checked) {
    QStringList refused;
    for (int i = 0; i < RefTableCount; ++i) {
        const TCodeTableInfo& t = RefTables[i];
        if (!checked[static_cast<size_t>(i)])
            continue;
        const QString caption = RefTableText(t.CheckBoxCaption).remove(QLatin1Char('&'));
        // Row 1 is left out: its incoming code gives way to the reserved one where that exists.
        const std::unique_ptr<TSQLite3Statement> rows(m_db->Prepare(
            t.IsRates ? QStringLiteral("SELECT YEAR, RATE, typeof(RATE) FROM DB2.tblVALESCRATES "
                                       "ORDER BY VALESCTYPE_ID, YEAR;")
                      : QStringLiteral("SELECT CODE FROM DB2.") + RefTableText(t.TableName) +
                            QStringLiteral(" WHERE ID <> 1 ORDER BY ID;")));
        int rc = rows->Step();
        for (; rc == SQLITE_ROW; rc = rows->Step()) {
            if (t.IsRates) {
                const QString type = rows->ColumnText(2);
                const bool number =
                    type == QLatin1String("real") || type == QLatin1String("integer");
                // The storage class is tested first because SQLite reads text such as 'abc' as 0.0
                // when asked for a double. NULL fails the same test.
                if (!number || !RateInRange(rows->ColumnDouble(1)))
                    refused << caption + QStringLiteral(": the rate of ") + rows->ColumnText(0) +
                                   QStringLiteral(" ('") + rows->ColumnText(1) +
                                   QStringLiteral("') - ") + RateRangeRule();
                continue;
            }
            const QString code = rows->ColumnText(0);
            const QString why = CodeTextRefusal(code);
            if (!why.isEmpty())
                refused << caption + QStringLiteral(": '") + code + QStringLiteral("' - ") + why;
        }
        if (rc != SQLITE_DONE)
            m_db->Check(rc);
    }
    return refused;
}

// Runs the whole script as one transaction, so all tables arrive or none. The script must hold no
// BEGIN or COMMIT of its own.
void TCodeImport::Copy(const QString& script) {
    // Stays outside the try: if BEGIN fails because a transaction is already open, that
    // transaction is not rolled back here.
    m_db->Execute(QStringLiteral("BEGIN;"));
    try {
        m_db->Execute(script);
        // Stays inside the try, so that a COMMIT that fails, say on a busy database, does not
        // leave the connection in an open transaction.
        m_db->Execute(QStringLiteral("COMMIT;"));
    } catch (...) {
        try {
            m_db->Execute(QStringLiteral("ROLLBACK;"));
        } catch (const ESQLite3Error&) {
            // SQLite already rolled back (a failed COMMIT after a fatal error).
        }
        throw;
    }
}
