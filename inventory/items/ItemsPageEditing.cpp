// The Items page: opening an item's details, adding, duplicating and marking rows.
#include <sqlite3.h>

#include <QKeyEvent>
#include <QPointer>

#include "controls/DataGrid.h"
#include "controls/CursorGuard.h"
#include "items/DetailsDialog.h"
#include "items/ItemsPage.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "shell/CommandTags.h"
#include "storage/InventoryDatabase.h"

namespace {

bool IsEditKey(const QKeyEvent* key, bool aToZ) {
    if (key->key() == Qt::Key_F2)
        return true;
    if (!aToZ || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = key->text();
    if (text.size() != 1)
        return false;
    const QChar ch = text.at(0);
    return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
           (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
           (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
}

}  // namespace

void TItemsPage::Grid1DblClick() {
    if (Grid1->IsDataRow(Grid1->Row()))
        EditCurrentItem();
}

void TItemsPage::Grid1KeyDown(QKeyEvent* key, bool& handled) {
    if (Grid1->EditorMode())
        return;
    if (!IsEditKey(key, Grid1->Options2() & go2AtoZEdits))
        return;
    handled = true;
    EditCurrentItem();
}

int TItemsPage::RowOfItem(qint64 id) const {
    for (int row = Grid1->FixedRows(); row < Grid1->RowCount(); ++row)
        if (Grid1->RowID(row) == id)
            return row;
    return -1;
}

void TItemsPage::EditCurrentItem() {
    int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    // The dialog edits a copy: while it is open the list may be reloaded or saved, or the page
    // closed, and the cached record go with it.
    TItemsData edited = *ItemRecord(id);
    const QPointer<TItemsPage> alive(this);
    if (!RunItemDetailsDialog(&edited, this) || !alive)
        return;
    if (!Grid1->IsDataRow(row) || Grid1->RowID(row) != id) {
        row = RowOfItem(id);
        if (row < 0)
            return;  // the item was deleted meanwhile
    }
    // The edited copy is the whole record: no read needed when the cache let the old one go.
    TItemsCache& cache = ItemsCache();
    TItemsData* record = cache.GetItem(id);
    *(record ? record : cache.AddItem(id)) = edited;
    SetRowMarks(row, Grid1->RowDeleted(row), true);
    NoUnsavedChanges = false;
    NeedsContents = true;
    EnableControls();
    Grid1->InvalidateRow(row);
    UpdateMenu();
}

void TItemsPage::InsertItemRow(int row) {
    if (!Grid1->IsDataRow(row) || Grid1->RowID(row) != 0)
        return;
    InsertItemStmtPrepare();
    TSQLite3Statement* s = m_insertItemStmt.Statement();
    if (s->Step() == SQLITE_DONE) {
        Grid1->SetRowID(row, DB()->LastInsertRowId());
        NoteWidestID(Grid1->RowID(row));
        SetRowMarks(row, false, false);
    } else {
        NoteNotSaved(0, LastErrorMessage(DB()));
    }
    s->Reset();
}

bool TItemsPage::InsertNewItemRow(int row) {
    Grid1->InsertRow(row);
    m_notSaved.clear();
    try {
        InsertItemRow(row);
    } catch (...) {
        Grid1->DeleteRow(row);
        throw;
    }
    return !DropFailedInsert(row);
}

bool TItemsPage::DropFailedInsert(int row) {
    if (Grid1->RowID(row) != 0)
        return false;
    Grid1->DeleteRow(row);
    const QString reason = m_notSaved.isEmpty() ? QString() : m_notSaved.takeLast();
    ShowError(QStringLiteral("The new item could not be added to the inventory:") +
              QStringLiteral("\r\n\r\n") + reason);
    EnableControls();
    UpdateMenu();
    return true;
}

void TItemsPage::AddItemRow() {
    const int current = Grid1->Row();
    const int row = Grid1->IsDataRow(current) ? current : Grid1->RowCount();
    if (!InsertNewItemRow(row))
        return;
    Grid1->SelectRow(row);
    Grid1->InvalidateRow(row);
    EnableControls();
    const QPointer<TItemsPage> alive(this);
    EditCurrentItem();
    if (!alive)
        return;
    Q_EMIT CommandStatesChanged();
    UpdateMenu();
}

void TItemsPage::DuplicateItemRow() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    m_notSaved.clear();
    UpdateItemRow(row);
    ReportNotSaved();
    // A copy: adding the new record may reuse the source's cache entry.
    const TItemsData source = *ItemRecord(Grid1->RowID(row));
    if (!InsertNewItemRow(row))
        return;
    TItemsData* copy = ItemRecord(Grid1->RowID(row));
    const qint64 newID = copy->ID;
    *copy = source;
    copy->ID = newID;
    copy->DESCR = QStringLiteral("*") + source.DESCR;
    SetRowMarks(row, false, true);
    NeedsContents = true;
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    EnableControls();
    UpdateMenu();
}

void TItemsPage::ToggleItemDeleteMark(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const bool marked = Grid1->RowDeleted(row);
    if (!marked) {
        const qint64 n = CountLinkedFiles(Grid1->RowID(row));
        if (n > 0 && AskConfirm(QStringLiteral("This item has ") + QString::number(n) +
                                    QStringLiteral(" documents and / or images linked to it!") +
                                    QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                                    QStringLiteral("Delete it and all linked items?"),
                                mrYes) != mrYes)
            return;
    }
    SetRowMarks(row, !marked, Grid1->RowModified(row));
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    EnableControls();
    Q_EMIT CommandStatesChanged();
    UpdateMenu();
}
