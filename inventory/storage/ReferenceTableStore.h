#pragma once
// The base of the stores of the reference tables the code-tables dialog edits (the six code
// tables, the escalation rates): the list of row IDs, the delete, and the statement plumbing.
// Each store keeps its records in a cache of its own.
#include <QString>
#include <vector>

#include "storage/PreparedStatement.h"
#include "storage/WriteResult.h"

class TRecordCacheBase;

class TReferenceTableStore {
public:
    // db 0: the open inventory.
    TReferenceTableStore(TSQLite3Database* db, const QString& tableName);
    virtual ~TReferenceTableStore();
    TReferenceTableStore(const TReferenceTableStore&) = delete;
    TReferenceTableStore& operator=(const TReferenceTableStore&) = delete;

    TSQLite3Database* DB() const;
    const QString& TableName() const { return m_tableName; }

    virtual TRecordCacheBase& Cache() = 0;
    // Puts the record of id into the cache when it is not there (empty when the ID has no row;
    // nothing cached when SQLite raises).
    virtual void Load(qint64 id) = 0;

    // The IDs of the rows passing filter (" WHERE ...", "" for all) in the order of orderBy
    // (" ORDER BY ...", "" for none). Raises when the query cannot be prepared.
    std::vector<qint64> List(const QString& filter, const QString& orderBy);
    // Deletes the row of id (and its cached record).
    TWriteResult Delete(qint64 id);
    // Deletes the row of id as the dialog's save does; inUse is set (and nothing deleted) when
    // rows of other tables refer to it now. A row already gone counts as deleted.
    virtual TWriteResult DeleteRow(qint64 id, bool& inUse);
    // Writes the edited fields of the cached record where the row still holds what was read
    // (see TItemsStore::Update); the user's answer to its Conflict; and the values of a row
    // another program deleted kept as a new row (newID receives its ID).
    virtual TWriteResult Update(qint64 id) = 0;
    virtual void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) = 0;
    virtual TWriteResult InsertAsNew(qint64 id, qint64& newID) = 0;

    virtual void Free();

protected:
    // After an insert: SQLite may hand out the ID of a row another program deleted under this
    // one, and what was cached for that row is not the new one's.
    void ForgetStaleRecord(qint64 id);

    TPreparedStatement m_select;
    TPreparedStatement m_insert;
    TPreparedStatement m_update;

private:
    TSQLite3Database* m_db;
    QString m_tableName;
    TPreparedStatement m_delete;
};
