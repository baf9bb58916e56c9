// The Items page: writing modified, new and marked rows; the record grid lists those that failed.
#include "controls/DataGrid.h"
#include "items/AttachmentFileCopy.h"
#include "items/ItemsPage.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"

// The caption comes from the cache alone, so naming a row costs no read: ID 12 with the
// description Lamp gives ID 12 "Lamp", while a record that is not cached or has no description
// gives just ID 12.
QString TItemsPage::RowCaption(qint64 id) {
    QString caption = QStringLiteral("ID ") + QString::number(id);
    if (const TItemsData* record = m_store.Cache().GetItem(id))
        if (!record->DESCR.isEmpty())
            caption += QStringLiteral(" \"") + record->DESCR + QStringLiteral("\"");
    return caption;
}

bool TItemsPage::UpdateItemRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    // The grid drives the write through three callbacks: update the item, settle a conflict for
    // one side, or store the edits as a new item. The new ID is noted only once the insert is
    // done, since it may widen the ID column.
    const TWriteResult result =
        m_grid.WriteEditedRow(row, {[this, id] { return m_store.Update(id); },
                                    [this, id](const TWriteResult& conflict, bool keepMine) {
                                        m_store.ResolveConflict(id, conflict, keepMine);
                                    },
                                    [this, id](qint64& newID) {
                                        const TWriteResult added = m_store.InsertAsNew(id, newID);
                                        if (added.Done())
                                            NoteWidestID(newID);
                                        return added;
                                    }});
    // Only a Failed outcome is noted here; any other that is not done just returns false.
    if (result.Outcome == TWriteResult::Failed)
        m_grid.NoteNotSaved(id, result.Reason);
    return result.Done();
}

bool TItemsPage::DeleteItemRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    // The names its rows give, read before they go; unreadable, only its own names go.
    TItemCopyNames named;
    try {
        named = m_store.CopyNames(id);
    } catch (const ESQLite3Error&) {
    }
    const TWriteResult result = m_store.Delete(id);
    if (!result.Done()) {
        m_grid.NoteNotSaved(id, result.Reason);
        return false;
    }
    // The companion copies go only once no row of the database refers to them any more.
    DeleteItemCopies(CurrentDocsFolder(), id, named.Documents);
    DeleteItemCopies(CurrentImagesFolder(), id, named.Images);
    // The rows below move up by one here, which saving from the last row up allows for.
    Grid1->DeleteRow(row);
    return true;
}

void TItemsPage::SaveRow(int row) {
    // The deletion mark is tested first: a row both marked and modified is deleted without its
    // edits being written.
    if (Grid1->RowDeleted(row))
        DeleteItemRow(row);
    else if (Grid1->RowModified(row))
        UpdateItemRow(row);
}

void TItemsPage::SaveChanges(bool quiet) {
    m_grid.SaveMarkedRows(quiet);
}

void TItemsPage::SaveFinished(bool quiet) {
    if (quiet)
        return;
    Grid1->setFocus();
    Q_EMIT CommandStatesChanged();
    UpdateMenu();
    EnableControls();
}
