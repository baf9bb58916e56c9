/*
 * Lists, inserts and deletes the rows an item owns in one table, and lends derived stores the
 * steps for reading a row and running an insert. Statements for single rows are kept prepared
 * between calls, while List prepares its own each time because its text varies.
 */
#include "storage/ItemRowsStore.h"

#include <sqlite3.h>

#include <memory>

#include "storage/InventoryDatabase.h"

TItemRowsStore::TItemRowsStore(TSQLite3Database* db, const QString& tableName)
    : m_db(db), m_tableName(tableName) {}

TItemRowsStore::~TItemRowsStore() {
    // Virtual calls no longer reach a derived class from here, so a derived store frees its own
    // extra statements.
    TItemRowsStore::Free();
}

// Asked anew at each use, so a store made without a database follows whichever inventory is open.
TSQLite3Database* TItemRowsStore::DB() const {
    return m_db ? m_db : MainDB();
}

void TItemRowsStore::Free() {
    for (TPreparedStatement* s : {&m_select, &m_insert, &m_update, &m_delete}) s->Free();
}

std::vector<qint64> TItemRowsStore::List(qint64 itemID, const QString& orderBy, QString& sql) {
    sql = ListSql(itemID) + orderBy + QStringLiteral(";");
    const std::unique_ptr<TSQLite3Statement> list(DB()->Prepare(sql));
    std::vector<qint64> ids;
    while (list->Step() == SQLITE_ROW) ids.push_back(list->ColumnInt64(0));
    return ids;
}

bool TItemRowsStore::SelectRow(const QString& sql, qint64 id) {
    TSQLite3Statement* s = m_select.Get(DB(), sql);
    s->BindInt64(1, id);
    const int rc = s->Step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        // A failed read is no empty row: kept, a later write would store the blanks.
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    // A row found leaves the statement unreset, since its columns are readable only until the
    // reset.
    s->Reset();
    return false;
}

QString TItemRowsStore::WhileItemExists(int itemParameter) {
    return QStringLiteral(" WHERE EXISTS (SELECT 1 FROM tblITEMS WHERE ID = ?") +
           QString::number(itemParameter) + QStringLiteral(")");
}

TWriteResult TItemRowsStore::RunInsert(TSQLite3Statement* insert, qint64& id) {
    const TWriteResult result = RunWrite(DB(), insert, true);
    if (result.Done()) {
        id = DB()->LastInsertRowId();
        // SQLite may hand out the ID of a row another program deleted under this one: what was
        // cached for that row is not the new one's.
        if (!Cache().IsPinned(id))
            Cache().DeleteItem(id);
    }
    return result;
}

TWriteResult TItemRowsStore::Delete(qint64 id) {
    TSQLite3Statement* s =
        m_delete.Get(DB(), QStringLiteral("DELETE FROM ") + m_tableName +
                               QStringLiteral(" WHERE ID = ?") + QStringLiteral(";"));
    s->BindInt64(1, id);
    return RunWrite(DB(), s);
}

TWriteResult TItemRowsStore::Insert(qint64 itemID, double date, qint64& id) {
    // ?1 stands both for the inserted ITEM_ID and in the EXISTS condition, so binding it once
    // fills both.
    TSQLite3Statement* s = m_insert.Get(
        DB(), QStringLiteral("INSERT INTO ") + TableName() + QStringLiteral(" (ITEM_ID, DATE) ") +
                  QStringLiteral(" SELECT ?1, ?2") + WhileItemExists(1) + QStringLiteral(";"));
    s->BindInt64(1, itemID);
    BindDate(s, 2, date);
    return RunInsert(s, id);
}
