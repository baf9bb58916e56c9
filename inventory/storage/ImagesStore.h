#pragma once
// The images table (tblIMAGES): an item's pictures, each with its thumbnail blob and the names
// of its source file and companion copy.
#include "storage/ItemRowsStore.h"
#include "storage/RecordTypes.h"

class TImagesStore final : public TItemRowsStore {
public:
    explicit TImagesStore(TSQLite3Database* db = nullptr,
                          const QString& tableName = QStringLiteral("tblIMAGES"));

    TRecordCacheBase& Cache() const override { return ImagesCache(); }
    // The cached record, loaded on a miss. Its thumbnail is decoded when it is first shown,
    // not with the record.
    TImagesData* Record(qint64 id);
    void Load(qint64 id) override { Record(id); }
    qint64 ItemOf(qint64 id) override { return Record(id)->ITEM_ID; }
    QString RowNoun() const override { return QStringLiteral("the image"); }

    // The stored thumbnail bytes are written back as they are.
    TWriteResult Update(qint64 id) override;
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) override;
    TWriteResult InsertAsNew(qint64 id, qint64& newID) override;

protected:
    QString ListSql(qint64 itemID) const override;

private:
    // The row as it is now into record (with its Read values); false when there is none.
    bool ReadRow(qint64 id, TImagesData& record);
};
