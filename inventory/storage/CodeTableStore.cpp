/*
 * Reads, inserts, updates and deletes the rows of one code table, whose name and usage columns are
 * fixed at construction. Record returns the cached copy of a row; Update, ResolveConflict and
 * InsertAsNew pass that copy, the column list and a callback to shared helpers. Successful inserts
 * call ForgetStaleRecord for the new ID and a completed delete drops the cached record, so that
 * the cache does not answer for a row that has changed hands.
 */
#include "storage/CodeTableStore.h"

#include <sqlite3.h>

#include "storage/InventoryDatabase.h"
#include "storage/RecordColumns.h"
#include "storage/WriteResult.h"

TCodeTableStore::TCodeTableStore(TSQLite3Database* db, const QString& tableName,
                                 const QString& itemsIdCol, const QString& valuesIdCol,
                                 const QString& docsIdCol)
    : TReferenceTableStore(db, tableName),
      m_itemsIdCol(itemsIdCol),
      m_valuesIdCol(valuesIdCol),
      m_docsIdCol(docsIdCol) {}

TCodeTableStore::~TCodeTableStore() {
    TCodeTableStore::Free();
}

// A statement member added to this class has to join this list. m_select and m_insert are absent
// because they are inherited, and the base class's Free runs last. SQLite does not fully close a
// connection while prepared statements on it remain unfinalized.
void TCodeTableStore::Free() {
    for (TPreparedStatement* s : {&m_countItems, &m_countValues, &m_countDocs, &m_countRates,
                                  &m_deleteUnused, &m_exists, &m_findCode, &m_insertCode})
        s->Free();
    TReferenceTableStore::Free();
}

namespace {

using TCode = TCodeTableData;

// The one list of editable columns, shared by reading, saving, conflict handling and re-insertion.
// ID is left out, since it identifies the row and is not edited.
const TRecordColumns<TCode>& CodeColumns() {
    static const TRecordColumns<TCode> columns = {
        TextColumn<TCode, &TCode::CODE>("CODE", "CODE"),
        TextColumn<TCode, &TCode::DESCR>("DESCR", "DESCR"),
    };
    return columns;
}

}  // namespace

// Fills the record it is given and leaves the cache alone, so a row can be read afresh while the
// cached copy holds unsaved edits. Returns false, with the record untouched, when the ID has no
// row. SELECT * ties the indexes below to the table's column order: ID, CODE, DESCR.
bool TCodeTableStore::ReadRow(qint64 id, TCodeTableData& record) {
    TSQLite3Statement* s = m_select.Get(
        DB(), QStringLiteral("SELECT * FROM ") + TableName() + QStringLiteral(" WHERE ID = ?;"));
    s->BindInt64(1, id);
    const int rc = s->Step();
    if (rc == SQLITE_ROW) {
        record.ID = s->ColumnInt64(0);
        record.CODE = s->ColumnText(1);
        record.DESCR = s->ColumnText(2);
        // Keeps the values as they came from the row; it must follow the assignments above,
        // because it is computed from the record's fields.
        record.Read = ColumnValues(CodeColumns(), record);
    } else if (rc != SQLITE_DONE) {
        // A failed read is no missing row: the save would take it for one deleted elsewhere.
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    s->Reset();
    return rc == SQLITE_ROW;
}

// Reads into a local first: if ReadRow throws, no blank entry is left in the cache to pass for the
// row. An ID without a row is cached too, as an empty record, because ReadRow's result is not
// looked at.
TCodeTableData* TCodeTableStore::Record(qint64 id) {
    if (TCodeTableData* record = m_cache.GetItem(id))
        return record;
    TCodeTableData read;
    ReadRow(id, read);
    TCodeTableData* record = m_cache.AddItem(id);
    *record = std::move(read);
    return record;
}

// With 57 as the connection's last row ID the new row gets the code "!__57". The last row ID is
// asked for twice: before the insert to build the code, after it to learn the new row's own ID. On
// failure id keeps the caller's value.
TWriteResult TCodeTableStore::InsertPlaceholder(qint64& id) {
    TSQLite3Statement* s =
        m_insert.Get(DB(), QStringLiteral("INSERT INTO ") + TableName() +
                               QStringLiteral(" (CODE) VALUES(?)") + QStringLiteral(";"));
    // A code no user types, unique as long as the connection's last row ID is.
    s->BindText(1, QStringLiteral("!__") + QString::number(DB()->LastInsertRowId()));
    QString message;
    if (!StepDone(s, &message))
        return TWriteResult::Fail(message);
    id = DB()->LastInsertRowId();
    // The ID may already be cached, for instance as the empty record that Record stores for an ID
    // without a row.
    ForgetStaleRecord(id);
    return {};
}

qint64 TCodeTableStore::FindCode(const QString& code) {
    TSQLite3Statement* s = m_findCode.Get(
        DB(), QStringLiteral("SELECT ID FROM ") + TableName() + QStringLiteral(" WHERE CODE = ?;"));
    s->BindText(1, code);
    const int rc = s->Step();
    const qint64 id = rc == SQLITE_ROW ? s->ColumnInt64(0) : 0;
    // Only a finished search without a hit may return 0. A failed step throws, or the caller would
    // take the code for absent.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    s->Reset();
    return id;
}

TWriteResult TCodeTableStore::InsertCode(const QString& code, const QString& descr, qint64& id) {
    TSQLite3Statement* s =
        m_insertCode.Get(DB(), QStringLiteral("INSERT INTO ") + TableName() +
                                   QStringLiteral(" (CODE, DESCR) VALUES (?, ?);"));
    s->BindText(1, code);
    s->BindText(2, descr);
    const TWriteResult result = RunWrite(DB(), s);
    if (result.Done()) {
        id = DB()->LastInsertRowId();
        ForgetStaleRecord(id);
    }
    return result;
}

// Record(id) yields the cached copy with its unsaved edits, or reads the row first when it is not
// cached. The callback lets the helper read the row again into another record.
TWriteResult TCodeTableStore::Update(qint64 id) {
    return CheckedUpdate<TCodeTableData>(
        DB(), TableName(), CodeColumns(), id, *Record(id),
        [this](qint64 row, TCodeTableData& into) { return ReadRow(row, into); });
}

void TCodeTableStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TCodeTableData>(
        CodeColumns(), id, *Record(id), conflict, keepMine,
        [this](qint64 row, TCodeTableData& into) { return ReadRow(row, into); });
}

// Hands over InsertPlaceholder as the way to create the row, so the new row begins under a "!__"
// code.
TWriteResult TCodeTableStore::InsertAsNew(qint64 id, qint64& newID) {
    return InsertKeptRecord<TCodeTableData>(
        DB(), TableName(), CodeColumns(), *Record(id), id, newID, m_cache,
        [this](qint64& added) { return InsertPlaceholder(added); });
}

// Each usage column that is set adds one condition. With only an items column X the statement is
// DELETE FROM the table WHERE ID = ?1 AND NOT EXISTS (SELECT 1 FROM tblITEMS WHERE X = ?1). The
// numbered parameter lets a single bind fill every place. The rates condition applies to
// tblVALESCTYPES alone, compared without regard to case.
TWriteResult TCodeTableStore::DeleteRow(qint64 id, bool& inUse) {
    inUse = false;
    QString sql = QStringLiteral("DELETE FROM ") + TableName() + QStringLiteral(" WHERE ID = ?1");
    const std::pair<QString, QString> users[] = {
        {QStringLiteral("tblITEMS"), m_itemsIdCol},
        {QStringLiteral("tblVALUES"), m_valuesIdCol},
        {QStringLiteral("tblDOCUMENTS"), m_docsIdCol},
        {QStringLiteral("tblVALESCRATES"), TableName().toUpper() == QStringLiteral("TBLVALESCTYPES")
                                               ? QStringLiteral("VALESCTYPE_ID")
                                               : QString()},
    };
    for (const auto& [table, column] : users)
        if (!column.isEmpty())
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + table +
                   QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?1)");
    TSQLite3Statement* s = m_deleteUnused.Get(DB(), sql + QStringLiteral(";"));
    s->BindInt64(1, id);
    QString message;
    if (!StepDone(s, &message))
        return TWriteResult::Fail(message);
    // sqlite3_changes reports on the connection's latest write, so no other write may come between
    // the delete and this test.
    if (sqlite3_changes(DB()->Handle()) == 0) {
        // Nothing deleted: the row is in use now, or another program deleted it already.
        TSQLite3Statement* e =
            m_exists.Get(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + TableName() +
                                   QStringLiteral(" WHERE ID = ?;"));
        e->BindInt64(1, id);
        inUse = e->Step() == SQLITE_ROW && e->ColumnInt64(0) > 0;
        e->Reset();
        // A code in use keeps its cached record. A row that is already gone falls through and is
        // treated like one deleted here.
        if (inUse)
            return {};
    }
    m_cache.DeleteItem(id);
    return {};
}

// Callers pass a statement of their own along with the SQL, since the text differs from one count
// to the next.
qint64 TCodeTableStore::Count(TPreparedStatement& statement, const QString& sql, qint64 id) {
    TSQLite3Statement* s = statement.Get(DB(), sql);
    s->BindInt64(1, id);
    qint64 n = 0;
    if (s->Step() == SQLITE_ROW)
        n = s->ColumnInt64(0);
    s->Reset();
    return n;
}

qint64 TCodeTableStore::CountItemsUsing(qint64 id) {
    // Without a column name the SQL would read "WHERE  = ?", which does not parse. The two counts
    // below need the same guard.
    if (m_itemsIdCol.isEmpty())
        return 0;
    return Count(m_countItems,
                 QStringLiteral("SELECT COUNT() FROM tblITEMS WHERE ") + m_itemsIdCol +
                     QStringLiteral(" = ?;"),
                 id);
}

qint64 TCodeTableStore::CountValuesUsing(qint64 id) {
    if (m_valuesIdCol.isEmpty())
        return 0;
    return Count(m_countValues,
                 QStringLiteral("SELECT COUNT() FROM tblVALUES WHERE ") + m_valuesIdCol +
                     QStringLiteral(" = ?;"),
                 id);
}

qint64 TCodeTableStore::CountDocsUsing(qint64 id) {
    if (m_docsIdCol.isEmpty())
        return 0;
    return Count(m_countDocs,
                 QStringLiteral("SELECT COUNT() FROM tblDOCUMENTS WHERE ") + m_docsIdCol +
                     QStringLiteral(" = ?;"),
                 id);
}

qint64 TCodeTableStore::CountRatesUsing(qint64 id) {
    return Count(m_countRates,
                 QStringLiteral("SELECT COUNT() FROM tblValEscRATES WHERE ValEscType_ID  = ?;"),
                 id);
}
