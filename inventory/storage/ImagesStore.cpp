/*
 * Loads, caches and writes back image rows, with one column list driving every write. ReadRow
 * fills a record from the database, and Record puts it in the shared images cache, from which the
 * update, conflict and insert methods take it. Those methods pass the list from ImageColumns to
 * the common record helpers, along with a ReadRow callback where the row must be read afresh. A
 * new column therefore belongs both in that list and in ReadRow's SELECT, with its index.
 */
#include "storage/ImagesStore.h"

#include <cmath>

#include "storage/InventoryDatabase.h"
#include "storage/RecordColumns.h"

// An empty table name falls back to tblIMAGES, so the SQL built from TableName() has a table to
// name.
TImagesStore::TImagesStore(TSQLite3Database* db, const QString& tableName)
    : TItemRowsStore(db, tableName.isEmpty() ? QStringLiteral("tblIMAGES") : tableName) {}

// The list leaves out the IMAGE blob, so listing an item's pictures does not fetch their
// thumbnails. The ID is a number, so joining it into the SQL needs no quoting.
QString TImagesStore::ListSql(qint64 itemID) const {
    return QStringLiteral("SELECT ID, DATE, DESCR, NOTES FROM ") + TableName() +
           QStringLiteral(" WHERE") + QStringLiteral(" ITEM_ID = ") + QString::number(itemID);
}

namespace {

using TImage = TImagesData;

// IMAGE as stored; a merged thumbnail is decoded again when next shown.
TRecordColumn<TImage> ThumbnailColumn() {
    return {"IMAGE",
            "IMAGE",
            [](const TImage& r) { return QVariant(r.StoredImage); },
            [](TSQLite3Statement* s, int i, const TImage& r) {
                s->BindBlob(i, r.StoredImage.constData(), static_cast<int>(r.StoredImage.size()));
            },
            [](TImage& to, const TImage& from) {
                to.StoredImage = from.StoredImage;
                // The decoded picture belongs to the old bytes; keeping it would show the wrong
                // thumbnail after a merge.
                to.Picture.reset();
            },
            [](const TImage& r) {
                // Bytes cannot be shown as text, so a stored thumbnail is described by a fixed
                // phrase and a missing one by an empty string.
                return r.StoredImage.isEmpty() ? QString() : QStringLiteral("(another picture)");
            }};
}

const TRecordColumns<TImage>& ImageColumns() {
    // ID and ITEM_ID are not in the list, so code that copies a record through it must set the
    // owning item itself.
    static const TRecordColumns<TImage> columns = {
        {"DATE", "DATE", [](const TImage& r) { return QVariant(r.DATE); },
         // A date whose day part is 0 is no date.
         [](TSQLite3Statement* s, int i, const TImage& r) {
             // A value of 0.75 has only a time part and is bound as 0, while 45000.5 is bound
             // unchanged.
             BindDate(s, i, std::floor(r.DATE) == 0 ? 0 : r.DATE);
         },
         [](TImage& to, const TImage& from) { to.DATE = from.DATE; },
         [](const TImage& r) { return ColumnDateText(r.DATE); }},
        TextColumn<TImage, &TImage::DESCR>("DESCR", "DESCR"),
        TextColumn<TImage, &TImage::ORIG_FILEDIR>("ORIG_FILEDIR", "ORIG_FILEDIR"),
        TextColumn<TImage, &TImage::ORIG_FILENAME>("ORIG_FILENAME", "ORIG_FILENAME"),
        TextColumn<TImage, &TImage::IMG_FILENAME>("IMG_FILENAME", "IMG_FILENAME"),
        TextColumn<TImage, &TImage::NOTES>("NOTES", "NOTES"),
        ThumbnailColumn(),
    };
    return columns;
}

}  // namespace

// The column numbers below follow the order of the SELECT and must change with it. When no row is
// found, record is left as it was.
bool TImagesStore::ReadRow(qint64 id, TImagesData& record) {
    const bool found =
        SelectRow(QStringLiteral("SELECT ID, ITEM_ID, DATE, DESCR, ORIG_FILEDIR, "
                                 "ORIG_FILENAME, IMG_FILENAME, NOTES, IMAGE FROM ") +
                      TableName() + QStringLiteral(" WHERE") + QStringLiteral(" ID = ?"),
                  id);
    if (!found)
        return false;
    TSQLite3Statement* s = m_select.Statement();
    record.ID = s->ColumnInt64(0);
    record.ITEM_ID = s->ColumnInt64(1);
    record.DATE = ColumnDate(s, 2);
    record.DESCR = s->ColumnText(3);
    record.ORIG_FILEDIR = s->ColumnText(4);
    record.ORIG_FILENAME = s->ColumnText(5);
    record.IMG_FILENAME = s->ColumnText(6);
    record.NOTES = s->ColumnText(7);
    const int bytes = s->ColumnBytes(8);
    // QByteArray copies the bytes here, which must happen before Reset, as SQLite's blob pointer
    // does not outlive it. A NULL or empty blob becomes an empty array.
    record.StoredImage =
        bytes > 0 ? QByteArray(static_cast<const char*>(s->ColumnBlob(8)), bytes) : QByteArray();
    s->Reset();
    // Taken last, because it captures the values of the fields just filled.
    record.Read = ColumnValues(ImageColumns(), record);
    return true;
}

TImagesData* TImagesStore::Record(qint64 id) {
    TImagesCache& cache = ImagesCache();
    if (TImagesData* record = cache.GetItem(id))
        return record;
    // The row is read into a local record first, so the cache gets no entry if reading throws. A
    // missing row still adds one, with default values, because ReadRow's result is not needed
    // here.
    TImagesData read;
    ReadRow(id, read);
    TImagesData* record = cache.AddItem(id);
    *record = std::move(read);
    return record;
}

// The callback goes to the table and not to the cache, so the helper can compare the edited record
// with the row as it is now.
TWriteResult TImagesStore::Update(qint64 id) {
    return CheckedUpdate<TImagesData>(
        DB(), TableName(), ImageColumns(), id, *Record(id),
        [this](qint64 row, TImagesData& into) { return ReadRow(row, into); });
}

void TImagesStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TImagesData>(
        ImageColumns(), id, *Record(id), conflict, keepMine,
        [this](qint64 row, TImagesData& into) { return ReadRow(row, into); });
}

TWriteResult TImagesStore::InsertAsNew(qint64 id, qint64& newID) {
    const TImagesData* r = Record(id);
    // Starting from a blank record leaves the old ID and Read values behind. ITEM_ID is set by
    // hand, and the column list copies the rest, including the thumbnail bytes but not the decoded
    // picture.
    TImagesData record;
    record.ITEM_ID = r->ITEM_ID;
    for (const TRecordColumn<TImagesData>& c : ImageColumns()) c.Copy(record, *r);
    return InsertKeptRow<TImagesData>(ImageColumns(), id, record, record.DATE, newID);
}
