/*
 * Gives the reference-table stores their shared listing of row IDs, their delete and their
 * statement clean-up. A derived store supplies the cache through Cache(), and the base drops
 * records from it as rows go.
 */
#include "storage/ReferenceTableStore.h"

#include <sqlite3.h>

#include <memory>

#include "storage/InventoryDatabase.h"
#include "storage/RecordCache.h"

TReferenceTableStore::TReferenceTableStore(TSQLite3Database* db, const QString& tableName)
    : m_db(db), m_tableName(tableName) {}

TReferenceTableStore::~TReferenceTableStore() {
    // The qualified name says what happens here anyway: the derived part is already destroyed, so
    // no override of Free can run.
    TReferenceTableStore::Free();
}

TSQLite3Database* TReferenceTableStore::DB() const {
    return m_db ? m_db : MainDB();
}

void TReferenceTableStore::Free() {
    for (TPreparedStatement* s : {&m_select, &m_insert, &m_update, &m_delete}) s->Free();
}

std::vector<qint64> TReferenceTableStore::List(const QString& filter, const QString& orderBy) {
    std::vector<qint64> ids;
    TSQLite3Database* db = DB();
    if (!db || !db->IsConnected())
        return ids;
    // Both texts are pasted in as SQL and bring their own leading space. Column 0 of SELECT * is
    // taken as the ID.
    const std::unique_ptr<TSQLite3Statement> list(db->Prepare(
        QStringLiteral("SELECT * FROM ") + m_tableName + filter + orderBy + QStringLiteral(";")));
    while (list->Step() == SQLITE_ROW) ids.push_back(list->ColumnInt64(0));
    return ids;
}

TWriteResult TReferenceTableStore::Delete(qint64 id) {
    TSQLite3Statement* s = m_delete.Get(
        DB(), QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral(" WHERE ID = ?;"));
    s->BindInt64(1, id);
    QString message;
    if (!StepDone(s, &message))
        return TWriteResult::Fail(message);
    // Only after the row is gone: a failed delete leaves the cached record, with its edits, in
    // place.
    Cache().DeleteItem(id);
    return {};
}

TWriteResult TReferenceTableStore::DeleteRow(qint64 id, bool& inUse) {
    inUse = false;
    return Delete(id);
}

void TReferenceTableStore::ForgetStaleRecord(qint64 id) {
    if (!Cache().IsPinned(id))
        Cache().DeleteItem(id);
}
