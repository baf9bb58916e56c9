// The Items page: the find box, opening an item's details, adding, duplicating and marking rows.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/DataGrid.h"
#include "items/DetailsDialog.h"
#include "items/FindText.h"
#include "items/ItemsPage.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/MovedInventory.h"
#include "shell/SharedState.h"
#include "storage/ChangesElsewhere.h"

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

// ---- Find ------------------------------------------------------------------------------------

bool TItemsPage::FindBarcode() {
    const QString code = edtFind->text().trimmed();
    if (code.isEmpty())
        return false;
    TSQLite3Database* db = m_store.DB();
    if (!db || !db->IsConnected())
        return false;
    // Enter acts on the whole code at once: the lists of the texts typed on the way there are
    // no longer wanted, and the code's own is made only when the code names no item.
    CancelFindList();
    std::vector<qint64> ids = m_store.IDsWithBarcode(BarcodeKeys(code));
    // A printed label names its item; an item without it in the list is told as a barcode
    // that is not listed.
    const qint64 labelled = FindItemsID(code);
    if (labelled > 0 && std::find(ids.begin(), ids.end(), labelled) == ids.end() &&
        m_store.Exists(labelled))
        ids.insert(ids.begin(), labelled);
    std::vector<qint64> listed = m_store.ListedAmong(ItemsFilterCondition, ids);
    // A label names one item, before any that carries its text as a barcode.
    if (labelled > 0 && std::find(listed.begin(), listed.end(), labelled) != listed.end())
        listed = {labelled};
    if (listed.empty()) {
        ShowInformation(ids.empty() ? QStringLiteral("No item has the barcode \"") + code +
                                          QStringLiteral("\".")
                                    : QStringLiteral("The item with the barcode \"") + code +
                                          QStringLiteral("\" is not in the (filtered) list."));
        edtFind->setFocus();
        edtFind->selectAll();
        StartFindList();
        return false;
    }
    // The list shows what was scanned: the one item, or the several that share the code.
    const bool shown = m_typedFind == m_findText &&
                       Grid1->RowCount() - Grid1->FixedRows() == static_cast<int>(listed.size()) &&
                       std::all_of(listed.begin(), listed.end(),
                                   [this](qint64 id) { return m_grid.RowOf(id) >= 0; });
    if (!shown) {
        m_grid.BeginReload();
        try {
            if (!m_grid.ConfirmReload(false)) {
                RestoreFindText();
                return false;
            }
        } catch (...) {
            RestoreFindText();
            throw;
        }
        m_findText = m_typedFind;
        std::vector<qint64> rows = listed;
        ShowListedRows(std::move(rows), true, QString());
    }
    Grid1->SelectRow(m_grid.RowOf(listed.front()));
    if (listed.size() == 1) {
        const QPointer<TItemsPage> alive(this);
        EditCurrentItem();
        if (!alive)
            return true;
    }
    // Ready for the next scan: it replaces the text.
    edtFind->setFocus();
    edtFind->selectAll();
    return true;
}

bool TItemsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !edtFind->text().isEmpty()) {
        edtFind->clear();
        return true;
    }
    return TCommandPage::eventFilter(watched, event);
}

// ---- Details ---------------------------------------------------------------------------------

void TItemsPage::GridKeyDown(QKeyEvent* key, bool& handled) {
    if (Grid1->EditorMode())
        return;
    if (!IsEditKey(key, Grid1->Options2() & go2AtoZEdits))
        return;
    handled = true;
    EditCurrentItem();
}

void TItemsPage::EditCurrentItem() {
    int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    // The dialog opens on the item as it now is when another program saved meanwhile (an item
    // with unsaved edits here keeps them; its save compares).
    RefreshCleanRecords();
    // The dialog edits a copy: while it is open the list may be reloaded or saved, or the page
    // closed, and the cached record go with it.
    TItemsData edited = *m_store.Record(id);
    const QPointer<TItemsPage> alive(this);
    if (!RunItemDetailsDialog(&edited, this) || !alive)
        return;
    if (!Grid1->IsDataRow(row) || Grid1->RowID(row) != id) {
        row = m_grid.RowOf(id);
        if (row < 0)
            return;  // the item was deleted meanwhile
    }
    // The edited copy is the whole record: no read needed when the cache let the old one go.
    TItemsCache& cache = m_store.Cache();
    TItemsData* record = cache.GetItem(id);
    *(record ? record : cache.AddItem(id)) = edited;
    m_grid.SetRowMarks(row, Grid1->RowDeleted(row), true);
    NoUnsavedChanges = false;
    NeedsContents = true;
    EnableControls();
    Grid1->InvalidateRow(row);
    UpdateMenu();
}

// ---- Adding and marking ----------------------------------------------------------------------

bool TItemsPage::InsertNewItemRow(int row) {
    const std::optional<QString> failure = m_grid.InsertStoredRow(row, [this, row] {
        qint64 id = 0;
        const TWriteResult result = m_store.Insert(id);
        if (!result.Done()) {
            m_grid.NoteNotSaved(0, result.Reason);
            return;
        }
        Grid1->SetRowID(row, id);
        NoteWidestID(id);
        m_grid.SetRowMarks(row, false, false);
    });
    if (!failure)
        return true;
    if (!failure->isEmpty())
        ShowError(QStringLiteral("The new item could not be added to the inventory:") +
                  QStringLiteral("\r\n\r\n") + *failure);
    EnableControls();
    UpdateMenu();
    return false;
}

void TItemsPage::AddItemRow() {
    const int row = m_grid.InsertionRow();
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
    // The source is saved first: not into a file that is no longer where it was opened.
    if (!EnsureInventoryInPlace())
        return;
    m_grid.ClearNotSaved();
    UpdateItemRow(row);
    m_grid.ReportNotSaved();
    // A copy: adding the new record may reuse the source's cache entry.
    const TItemsData source = *m_store.Record(Grid1->RowID(row));
    if (!InsertNewItemRow(row))
        return;
    TItemsData* copy = m_store.Record(Grid1->RowID(row));
    const qint64 newID = copy->ID;
    // The new row holds the defaults it was added with: those are what was read of it, so that
    // the save writes every field the copy differs in.
    const QVariantList read = copy->Read;
    *copy = source;
    copy->ID = newID;
    copy->Read = read;
    copy->DESCR = QStringLiteral("*") + source.DESCR;
    m_grid.SetRowMarks(row, false, true);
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
        const qint64 n = m_store.CountLinkedFiles(Grid1->RowID(row));
        if (n > 0 && AskConfirm(QStringLiteral("This item has ") + QString::number(n) +
                                    QStringLiteral(" documents and / or images linked to it!") +
                                    QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                                    QStringLiteral("Delete it and all linked items?"),
                                mrYes) != mrYes)
            return;
    }
    m_grid.SetRowMarks(row, !marked, Grid1->RowModified(row));
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    EnableControls();
    Q_EMIT CommandStatesChanged();
    UpdateMenu();
}
