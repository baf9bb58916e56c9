/*
 * Reads and saves the document rows of items, each joined with the code of its document type.
 * ListSql and ReadRow build on one shared column list, and Record keeps what ReadRow delivers in
 * the cache. Saving, conflict handling and re-insertion take the cached record and go through
 * DocColumns, which says how each field is bound and copied.
 */
#include "storage/DocumentsStore.h"

#include "storage/InventoryDatabase.h"
#include "storage/RecordColumns.h"

namespace {

// ReadRow takes the columns by position, 0 for ID to 9 for NOTES, so a change of order here must
// be made there as well. The text ends inside the FROM clause; its users add the second table and
// the conditions.
const QString kColumns = QStringLiteral(
    "SELECT A.ID, A.ITEM_ID, A.DATE, A.DESCR, A.DOCTYPE_ID, B.CODE, A.ORIG_FILEDIR, "
    "A.ORIG_FILENAME, A.DOC_FILENAME, A.NOTES FROM  tblDOCUMENTS A");

}  // namespace

TDocumentsStore::TDocumentsStore(TSQLite3Database* db, const QString& tableName)
    : TItemRowsStore(db, tableName.isEmpty() ? QStringLiteral("tblDOCUMENTS") : tableName) {}

// The join leaves out a document whose DOCTYPE_ID has no row in tblDOCTYPES, and ReadRow's query
// does the same.
QString TDocumentsStore::ListSql(qint64 itemID) const {
    return kColumns +
           QStringLiteral(" , tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID AND A.ITEM_ID = ") +
           QString::number(itemID);
}

namespace {

using TDoc = TDocsData;

const TRecordColumns<TDoc>& DocColumns() {
    static const TRecordColumns<TDoc> columns = {
        DateColumn<TDoc, &TDoc::DATE>("DATE", "DATE"),
        TextColumn<TDoc, &TDoc::DESCR>("DESCR", "DESCR"),
        // A record without a document type is written with type 1.
        {"DOCTYPE_ID", "DOC_TYPE", [](const TDoc& r) { return QVariant(r.DOCTYPE_ID); },
         [](TSQLite3Statement* s, int i, const TDoc& r) {
             // Only the bound value is replaced; the record keeps its 0.
             s->BindInt64(i, r.DOCTYPE_ID != 0 ? r.DOCTYPE_ID : 1);
         },
         [](TDoc& to, const TDoc& from) {
             // The ID and its code travel together, or the record would show one type's code and
             // save another's ID.
             to.DOCTYPE_ID = from.DOCTYPE_ID;
             to.DocTypeCode = from.DocTypeCode;
         },
         [](const TDoc& r) { return r.DocTypeCode; }},
        TextColumn<TDoc, &TDoc::ORIG_FILEDIR>("ORIG_FILEDIR", "ORIG_FILEDIR"),
        TextColumn<TDoc, &TDoc::ORIG_FILENAME>("ORIG_FILENAME", "ORIG_FILENAME"),
        TextColumn<TDoc, &TDoc::DOC_FILENAME>("DOC_FILENAME", "DOC_FILENAME"),
        TextColumn<TDoc, &TDoc::NOTES>("NOTES", "NOTES"),
    };
    return columns;
}

}  // namespace

bool TDocumentsStore::ReadRow(qint64 id, TDocsData& record) {
    const bool found = SelectRow(
        kColumns + QStringLiteral(", tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID AND A.ID = ?"), id);
    if (!found)
        return false;
    // The row SelectRow found is still current on the shared statement, so every column has to be
    // fetched before the Reset below.
    TSQLite3Statement* s = m_select.Statement();
    record.ID = s->ColumnInt64(0);
    record.ITEM_ID = s->ColumnInt64(1);
    record.DATE = ColumnDate(s, 2);
    record.DESCR = s->ColumnText(3);
    record.DOCTYPE_ID = s->ColumnInt64(4);
    record.DocTypeCode = s->ColumnText(5);
    record.ORIG_FILEDIR = s->ColumnText(6);
    record.ORIG_FILENAME = s->ColumnText(7);
    record.DOC_FILENAME = s->ColumnText(8);
    record.NOTES = s->ColumnText(9);
    s->Reset();
    // Computed from the fields just filled, so it has to come after them; it keeps the values as
    // they were read.
    record.Read = ColumnValues(DocColumns(), record);
    return true;
}

// The row is read into a local before the cache entry is made, so a read that throws leaves no
// blank entry. An ID that ReadRow does not find is cached as an empty record.
TDocsData* TDocumentsStore::Record(qint64 id) {
    TDocsCache& cache = DocsCache();
    if (TDocsData* record = cache.GetItem(id))
        return record;
    TDocsData read;
    ReadRow(id, read);
    TDocsData* record = cache.AddItem(id);
    *record = std::move(read);
    return record;
}

// Saves from the cached record, edits included; the callback reads the row again into a separate
// record, so those edits are not overwritten.
TWriteResult TDocumentsStore::Update(qint64 id) {
    return CheckedUpdate<TDocsData>(
        DB(), TableName(), DocColumns(), id, *Record(id),
        [this](qint64 row, TDocsData& into) { return ReadRow(row, into); });
}

void TDocumentsStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TDocsData>(DocColumns(), id, *Record(id), conflict, keepMine,
                              [this](qint64 row, TDocsData& into) { return ReadRow(row, into); });
}

// Builds a fresh record from the kept one. ITEM_ID is copied by hand because it is not among
// DocColumns; the old ID and the values in Read are not carried over, as they belong to the former
// row.
TWriteResult TDocumentsStore::InsertAsNew(qint64 id, qint64& newID) {
    const TDocsData* r = Record(id);
    TDocsData record;
    record.ITEM_ID = r->ITEM_ID;
    for (const TRecordColumn<TDocsData>& c : DocColumns()) c.Copy(record, *r);
    return InsertKeptRow<TDocsData>(DocColumns(), id, record, record.DATE, newID);
}
