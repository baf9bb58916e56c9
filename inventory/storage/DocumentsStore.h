#pragma once
// The documents table (tblDOCUMENTS): files of any kind attached to an item, with their
// document type and the names of their source file and companion copy.
#include "storage/ItemRowsStore.h"
#include "storage/RecordTypes.h"

class TDocumentsStore final : public TItemRowsStore {
public:
    explicit TDocumentsStore(TSQLite3Database* db = nullptr,
                             const QString& tableName = QStringLiteral("tblDOCUMENTS"));

    TRecordCacheBase& Cache() const override { return DocsCache(); }
    // The cached record, loaded on a miss (empty when the document or its type is missing).
    TDocsData* Record(qint64 id);
    void Load(qint64 id) override { Record(id); }
    qint64 ItemOf(qint64 id) override { return Record(id)->ITEM_ID; }
    QString RowNoun() const override { return QStringLiteral("the document"); }

    // A record without a document type is written with type 1.
    TWriteResult Update(qint64 id) override;
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) override;
    TWriteResult InsertAsNew(qint64 id, qint64& newID) override;

protected:
    QString ListSql(qint64 itemID) const override;

private:
    // The row as it is now into record (with its Read values); false when there is none.
    bool ReadRow(qint64 id, TDocsData& record);
};
