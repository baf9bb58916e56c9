#include "storage/CodeTableStore.h"

#include <sqlite3.h>

#include "storage/InventoryDatabase.h"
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

void TCodeTableStore::Free() {
    for (TPreparedStatement* s :
         {&m_countItems, &m_countValues, &m_countDocs, &m_countRates, &m_findCode, &m_insertCode})
        s->Free();
    TReferenceTableStore::Free();
}

TCodeTableData* TCodeTableStore::Record(qint64 id) {
    if (TCodeTableData* record = m_cache.GetItem(id))
        return record;
    TSQLite3Statement* s = m_select.Get(
        DB(), QStringLiteral("SELECT * FROM ") + TableName() + QStringLiteral(" WHERE ID = ?;"));
    TCodeTableData* record = m_cache.AddItem(id);
    try {
        s->BindInt64(1, id);
        if (s->Step() == SQLITE_ROW) {
            record->ID = s->ColumnInt64(0);
            record->CODE = s->ColumnText(1);
            record->DESCR = s->ColumnText(2);
        }
        s->Reset();
    } catch (...) {
        m_cache.DeleteItem(id);
        throw;
    }
    return record;
}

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
    return {};
}

qint64 TCodeTableStore::FindCode(const QString& code) {
    TSQLite3Statement* s = m_findCode.Get(
        DB(), QStringLiteral("SELECT ID FROM ") + TableName() + QStringLiteral(" WHERE CODE = ?;"));
    s->BindText(1, code);
    const int rc = s->Step();
    const qint64 id = rc == SQLITE_ROW ? s->ColumnInt64(0) : 0;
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
    if (result.Done())
        id = DB()->LastInsertRowId();
    return result;
}

TWriteResult TCodeTableStore::Update(qint64 id) {
    const TCodeTableData record = *Record(id);
    TSQLite3Statement* s = m_update.Get(DB(), QStringLiteral("UPDATE ") + TableName() +
                                                  QStringLiteral(" SET CODE = ?, DESCR = ?") +
                                                  QStringLiteral(" WHERE ID = ?;"));
    s->BindText(1, record.CODE);
    s->BindText(2, record.DESCR);
    s->BindInt64(3, id);
    QString message;
    if (!StepDone(s, &message))
        return TWriteResult::Fail(message);
    return {};
}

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
