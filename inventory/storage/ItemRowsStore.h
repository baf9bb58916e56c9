#pragma once
// The base of the stores of the rows that belong to one item (valuations, images, documents):
// the list of an item's row IDs, the plain insert, the delete, and the statement plumbing. Each
// table states its queries and its record mapping; the records live in the table's program-wide
// cache.
#include <QString>
#include <vector>

#include "storage/PreparedStatement.h"
#include "storage/WriteResult.h"

class TRecordCacheBase;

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
    // A new row for the item dated date (a day count); id receives its ID when written.
    virtual TWriteResult Insert(qint64 itemID, double date, qint64& id);
    // Writes the cached record of id as a row of itemID; Missing when the row is gone.
    virtual TWriteResult Update(qint64 id, qint64 itemID) = 0;
    // Deletes the row (its record stays cached for what the caller still does with it).
    TWriteResult Delete(qint64 id);

    virtual void Free();

protected:
    // The list query of the item's rows, without ORDER BY and ";".
    virtual QString ListSql(qint64 itemID) const = 0;
    // Binds id to the select (prepared from sql) and steps it: true with the row to read (the
    // caller resets), false for no row (reset). ESQLite3Error when the read fails.
    bool SelectRow(const QString& sql, qint64 id);
    // Runs the prepared insert; id receives the new row's ID when written.
    TWriteResult RunInsert(TSQLite3Statement* insert, qint64& id);

    TPreparedStatement m_select;
    TPreparedStatement m_insert;
    TPreparedStatement m_update;

private:
    TSQLite3Database* m_db;
    QString m_tableName;
    TPreparedStatement m_delete;
};
