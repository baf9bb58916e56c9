#pragma once
// The base of the stores of the rows that belong to one item (valuations, images, documents):
// the list of an item's row IDs, the plain insert, the delete, and the statement plumbing. Each
// table states its queries and its record mapping; the records live in the table's program-wide
// cache.
#include <QString>
#include <functional>
#include <vector>

#include "storage/PreparedStatement.h"
#include "storage/RecordCache.h"
#include "storage/RecordColumns.h"
#include "storage/WriteResult.h"

class TItemRowsStore {
public:
    // db 0: the open inventory. tableName names the table the rows are written to.
    TItemRowsStore(TSQLite3Database* db, const QString& tableName);
    virtual ~TItemRowsStore();
    TItemRowsStore(const TItemRowsStore&) = delete;
    TItemRowsStore& operator=(const TItemRowsStore&) = delete;

    TSQLite3Database* DB() const;
    const QString& TableName() const { return m_tableName; }

    virtual TRecordCacheBase& Cache() const = 0;
    // Puts the record of id into the cache when it is not there, read with one SELECT (empty
    // when the row is missing; ESQLite3Error, and nothing cached, when the read fails).
    virtual void Load(qint64 id) = 0;
    // The item the row's record belongs to (0 when it names none).
    virtual qint64 ItemOf(qint64 id) = 0;
    // How messages name a row of the table ("the image").
    virtual QString RowNoun() const = 0;

    // The IDs of the item's rows, ordered by orderBy (" ORDER BY ..." or ""); sql receives the
    // query that ran. The rows read until a step fails are listed.
    std::vector<qint64> List(qint64 itemID, const QString& orderBy, QString& sql);
    // A new row for the item dated date (a day count); id receives its ID when written. Missing
    // when the item is no longer in the inventory (another program deleted it).
    virtual TWriteResult Insert(qint64 itemID, double date, qint64& id);
    // Writes the edited fields of the cached record of id, only where the row still holds what
    // was read (fields changed elsewhere are merged); Missing when the row is gone, Conflict
    // when another program changed an edited field too (nothing written).
    virtual TWriteResult Update(qint64 id) = 0;
    // The user's answer to a Conflict of Update (see TItemsStore::ResolveConflict).
    virtual void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) = 0;
    // The edited values of a row another program deleted, kept as a new row of the same item:
    // newID receives its ID; Missing when the item is gone too. The old ID's record leaves the
    // cache.
    virtual TWriteResult InsertAsNew(qint64 id, qint64& newID) = 0;
    // Deletes the row (its record stays cached for what the caller still does with it).
    TWriteResult Delete(qint64 id);

    virtual void Free();

protected:
    // The list query of the item's rows, without ORDER BY and ";".
    virtual QString ListSql(qint64 itemID) const = 0;
    // Binds id to the select (prepared from sql) and steps it: true with the row to read (the
    // caller resets), false for no row (reset). ESQLite3Error when the read fails.
    bool SelectRow(const QString& sql, qint64 id);
    // Runs the prepared insert (which adds nothing when its item is gone: Missing); id receives
    // the new row's ID when written.
    TWriteResult RunInsert(TSQLite3Statement* insert, qint64& id);
    // The condition that makes an insert's SELECT add nothing when the item bound to parameter
    // itemParameter is gone.
    static QString WhileItemExists(int itemParameter);

    // InsertAsNew for a record type: a new row of the record's item with every column of it.
    template <class T>
    TWriteResult InsertKeptRow(const TRecordColumns<T>& columns, qint64 id, const T& record,
                               double date, qint64& newID,
                               const std::function<void(T&, qint64)>& prepare = {}) {
        T kept{};
        for (const TRecordColumn<T>& c : columns) c.Copy(kept, record);
        const qint64 itemID = record.ITEM_ID;
        return InsertKeptRecord<T>(
            DB(), TableName(), columns, std::move(kept), id, newID, Cache(),
            [this, itemID, date](qint64& added) { return Insert(itemID, date, added); }, prepare);
    }

    TPreparedStatement m_select;
    TPreparedStatement m_insert;
    TPreparedStatement m_update;

private:
    TSQLite3Database* m_db;
    QString m_tableName;
    TPreparedStatement m_delete;
};
