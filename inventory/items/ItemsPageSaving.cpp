// The Items page: writing modified, new and marked rows, and one Error box for those that failed.
#include <sqlite3.h>

#include "controls/DataGrid.h"
#include "controls/CursorGuard.h"
#include "items/ItemsPage.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "shell/CommandTags.h"
#include "storage/InventoryDatabase.h"

void TItemsPage::NoteNotSaved(qint64 itemID, const QString& reason) {
    QString line;
    if (itemID != 0) {
        line = QStringLiteral("ID ") + QString::number(itemID);
        if (const TItemsData* record = ItemsCache().GetItem(itemID))
            if (!record->DESCR.isEmpty())
                line += QStringLiteral(" \"") + record->DESCR + QStringLiteral("\"");
        line += QStringLiteral(": ");
    }
    m_notSaved << line + reason;
}

void TItemsPage::ReportNotSaved() {
    if (m_notSaved.isEmpty())
        return;
    const QStringList lines = m_notSaved;
    m_notSaved.clear();
    ShowError(QStringLiteral("These items were not saved:") + QStringLiteral("\r\n\r\n") +
              lines.join(QStringLiteral("\r\n")));
}

bool TItemsPage::StepWrite(TSQLite3Statement* statement, qint64 itemID) {
    const int rc = statement->Step();
    if (rc == SQLITE_DONE) {
        statement->Reset();
        return true;
    }
    const QString reason = LastErrorMessage(DB());
    statement->Reset();
    NoteNotSaved(itemID, reason);
    return false;
}

bool TItemsPage::UpdateItemRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    const TItemsData* r = ItemRecord(id);
    UpdateItemStmtPrepare();
    TSQLite3Statement* s = m_updateItemStmt.Statement();
    s->BindText(1, r->DESCR);
    s->BindInt64(2, r->CATEGORY_ID);
    s->BindInt64(3, r->SUBCATEGORY_ID);
    s->BindInt64(4, r->LOCATION_ID);
    s->BindInt64(5, r->OWNER_ID);
    s->BindInt64(6, r->VALESCTYPE_ID);
    s->BindInt64(7, r->CONDITION_ID);
    BindDate(s, 8, r->DT_ACQUIRED);
    BindDate(s, 9, r->DT_DISPOSED);
    s->BindText(10, r->MANUFACTURER);
    s->BindText(11, r->MODEL);
    s->BindInt(12, r->MODEL_YR);
    s->BindText(13, r->SERIAL_NBR);
    s->BindText(14, r->BARCODE);
    s->BindText(15, r->AUTHOR);
    s->BindText(16, r->COPYRIGHT);
    s->BindText(17, r->NOTES);
    s->BindInt64(18, id);
    if (!StepWrite(s, id))
        return false;
    // Done but nothing written: another program deleted the item (or changed its ID) meanwhile.
    // The edits have nowhere to go; they are reported once and then dropped, so that the row no
    // longer counts as unsaved and the next refresh shows the list as it now is.
    if (sqlite3_changes(DB()->Handle()) == 0) {
        NoteNotSaved(id, QStringLiteral("the item no longer exists in the inventory (deleted or "
                                        "changed by another program); its changes were dropped"));
        SetRowMarks(row, false, false);
        return false;
    }
    SetRowMarks(row, false, false);
    return true;
}

bool TItemsPage::DeleteItemRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    DeleteDocsStmtPrepare();
    DeleteImagesStmtPrepare();
    DeleteValuesStmtPrepare();
    DeleteItemStmtPrepare();
    // Each statement commits on its own; the first one that fails stops the item's deletion,
    // and a later save finishes it.
    for (TPageStatement* s :
         {&m_deleteDocsStmt, &m_deleteImagesStmt, &m_deleteValuesStmt, &m_deleteItemStmt}) {
        s->Statement()->BindInt64(1, id);
        if (!StepWrite(s->Statement(), id))
            return false;
    }
    // The companion copies go only once no row of the database refers to them any more.
    const QString mask = QStringLiteral("ITM") + QString::number(id) + QStringLiteral("-*.*");
    for (const QString& folder : {CurrentDocsFolder(), CurrentImagesFolder()})
        if (!folder.isEmpty())
            DeleteFilesByMask(folder, mask);
    ItemsCache().DeleteItem(id);
    Grid1->DeleteRow(row);
    return true;
}

bool TItemsPage::SaveItemRow(int row) {
    if (Grid1->RowDeleted(row))
        return DeleteItemRow(row);
    if (Grid1->RowModified(row))
        return UpdateItemRow(row);
    return true;
}

void TItemsPage::SaveChanges(bool quiet) {
    m_notSaved.clear();
    auto finish = [this, quiet] {
        // Saved means nothing is left marked: rows that could not be written keep their marks.
        bool marksLeft = false;
        for (int row = Grid1->FixedRows(); row < Grid1->RowCount() && !marksLeft; ++row)
            marksLeft = Grid1->RowDeleted(row) || Grid1->RowModified(row);
        NoUnsavedChanges = !marksLeft;
        if (!quiet) {
            Grid1->setFocus();
            Q_EMIT CommandStatesChanged();
            UpdateMenu();
            EnableControls();
        }
        ReportNotSaved();
    };
    try {
        TCursorGuard wait(TBusyCursor::SqlWait);
        // From the bottom up, so that deleting a row leaves the rows still to visit in place.
        for (int row = Grid1->RowCount() - 1; row >= Grid1->FixedRows(); --row) SaveItemRow(row);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TItemsPage::SaveData() {
    SaveChanges(false);
    Grid1->InvalidateGrid();
}
