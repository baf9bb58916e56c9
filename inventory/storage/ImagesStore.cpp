#include "storage/ImagesStore.h"

#include <cmath>

#include "storage/InventoryDatabase.h"

TImagesStore::TImagesStore(TSQLite3Database* db, const QString& tableName)
    : TItemRowsStore(db, tableName.isEmpty() ? QStringLiteral("tblIMAGES") : tableName) {}

QString TImagesStore::ListSql(qint64 itemID) const {
    return QStringLiteral("SELECT ID, DATE, DESCR, NOTES FROM ") + TableName() +
           QStringLiteral(" WHERE") + QStringLiteral(" ITEM_ID = ") + QString::number(itemID);
}

TImagesData* TImagesStore::Record(qint64 id) {
    TImagesCache& cache = ImagesCache();
    if (TImagesData* record = cache.GetItem(id))
        return record;
    const bool found =
        SelectRow(QStringLiteral("SELECT ID, ITEM_ID, DATE, DESCR, ORIG_FILEDIR, "
                                 "ORIG_FILENAME, IMG_FILENAME, NOTES, IMAGE FROM ") +
                      TableName() + QStringLiteral(" WHERE") + QStringLiteral(" ID = ?"),
                  id);
    TImagesData* record = cache.AddItem(id);
    if (found) {
        TSQLite3Statement* s = m_select.Statement();
        record->ID = s->ColumnInt64(0);
        record->ITEM_ID = s->ColumnInt64(1);
        record->DATE = ColumnDate(s, 2);
        record->DESCR = s->ColumnText(3);
        record->ORIG_FILEDIR = s->ColumnText(4);
        record->ORIG_FILENAME = s->ColumnText(5);
        record->IMG_FILENAME = s->ColumnText(6);
        record->NOTES = s->ColumnText(7);
        const int bytes = s->ColumnBytes(8);
        if (bytes > 0)
            record->StoredImage = QByteArray(static_cast<const char*>(s->ColumnBlob(8)), bytes);
        s->Reset();
    }
    return record;
}

TWriteResult TImagesStore::Update(qint64 id, qint64 itemID) {
    const TImagesData* r = Record(id);
    TSQLite3Statement* s = m_update.Get(
        DB(), QStringLiteral("UPDATE ") + TableName() + QStringLiteral(" SET ITEM_ID = ?") +
                  QStringLiteral(", DATE = ?") + QStringLiteral(", DESCR = ?") +
                  QStringLiteral(", ORIG_FILEDIR = ?") + QStringLiteral(", ORIG_FILENAME = ?") +
                  QStringLiteral(", IMG_FILENAME = ?") + QStringLiteral(", NOTES = ?") +
                  QStringLiteral(", IMAGE = ?") + QStringLiteral(" WHERE ID = ?;"));
    s->BindInt64(1, itemID);
    // A date whose day part is 0 is no date.
    BindDate(s, 2, std::floor(r->DATE) == 0 ? 0 : r->DATE);
    s->BindText(3, r->DESCR);
    s->BindText(4, r->ORIG_FILEDIR);
    s->BindText(5, r->ORIG_FILENAME);
    s->BindText(6, r->IMG_FILENAME);
    s->BindText(7, r->NOTES);
    s->BindBlob(8, r->StoredImage.constData(), static_cast<int>(r->StoredImage.size()));
    s->BindInt64(9, id);
    return RunWrite(DB(), s, true);
}
