#include "storage/DocumentsStore.h"

#include "storage/InventoryDatabase.h"

namespace {

const QString kColumns = QStringLiteral(
    "SELECT A.ID, A.ITEM_ID, A.DATE, A.DESCR, A.DOCTYPE_ID, B.CODE, A.ORIG_FILEDIR, "
    "A.ORIG_FILENAME, A.DOC_FILENAME, A.NOTES FROM  tblDOCUMENTS A");

}  // namespace

TDocumentsStore::TDocumentsStore(TSQLite3Database* db, const QString& tableName)
    : TItemRowsStore(db, tableName.isEmpty() ? QStringLiteral("tblDOCUMENTS") : tableName) {}

QString TDocumentsStore::ListSql(qint64 itemID) const {
    return kColumns +
           QStringLiteral(" , tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID AND A.ITEM_ID = ") +
           QString::number(itemID);
}

TDocsData* TDocumentsStore::Record(qint64 id) {
    TDocsCache& cache = DocsCache();
    if (TDocsData* record = cache.GetItem(id))
        return record;
    const bool found = SelectRow(
        kColumns + QStringLiteral(", tblDOCTYPES B WHERE B.ID = A.DOCTYPE_ID AND A.ID = ?"), id);
    TDocsData* record = cache.AddItem(id);
    if (found) {
        TSQLite3Statement* s = m_select.Statement();
        record->ID = s->ColumnInt64(0);
        record->ITEM_ID = s->ColumnInt64(1);
        record->DATE = ColumnDate(s, 2);
        record->DESCR = s->ColumnText(3);
        record->DOCTYPE_ID = s->ColumnInt64(4);
        record->DocTypeCode = s->ColumnText(5);
        record->ORIG_FILEDIR = s->ColumnText(6);
        record->ORIG_FILENAME = s->ColumnText(7);
        record->DOC_FILENAME = s->ColumnText(8);
        record->NOTES = s->ColumnText(9);
        s->Reset();
    }
    return record;
}

TWriteResult TDocumentsStore::Update(qint64 id, qint64 itemID) {
    const TDocsData* r = Record(id);
    TSQLite3Statement* s = m_update.Get(
        DB(), QStringLiteral("UPDATE ") + TableName() + QStringLiteral(" SET ITEM_ID = ?") +
                  QStringLiteral(", DATE = ?") + QStringLiteral(", DESCR = ?") +
                  QStringLiteral(", DOCTYPE_ID = ?") + QStringLiteral(", ORIG_FILEDIR = ?") +
                  QStringLiteral(", ORIG_FILENAME = ?") + QStringLiteral(", DOC_FILENAME = ?") +
                  QStringLiteral(", NOTES = ?") + QStringLiteral(" WHERE ID = ?;"));
    s->BindInt64(1, itemID);
    BindDate(s, 2, r->DATE);
    s->BindText(3, r->DESCR);
    s->BindInt64(4, r->DOCTYPE_ID != 0 ? r->DOCTYPE_ID : 1);
    s->BindText(5, r->ORIG_FILEDIR);
    s->BindText(6, r->ORIG_FILENAME);
    s->BindText(7, r->DOC_FILENAME);
    s->BindText(8, r->NOTES);
    s->BindInt64(9, id);
    return RunWrite(DB(), s, true);
}
