/*
 * Shows the rows of one item in a grid and edits them in its cells, while the grid itself holds
 * only row IDs and marks. The values live in records in the store's cache: painting reads them
 * through CellText, and a closing editor writes back through EditorDataToGrid, which marks the row
 * modified. Edits and deletions reach the database when SaveChanges has the marked rows passed to
 * SaveRow, whereas AddRow stores its row at once. NoUnsavedChanges decides whether Save is
 * offered, and m_loading keeps a reload from being taken for the user moving about. CreateGrid has
 * to run before anything uses Grid1.
 */
#include "items/SubGridPage.h"

#include <QDate>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "controls/CursorGuard.h"
#include "controls/DataGrid.h"
#include "controls/ShortDate.h"
#include "items/GridEditors.h"
#include "platform/EConvertError.h"
#include "shell/CodesChangedNotice.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/ItemRowsStore.h"
#include "storage/RecordCache.h"

namespace {

// A little room beyond the measured text, so that a text measured to the pixel is never cut.
constexpr int kSlack = 4;
constexpr int kMinCachedRecords = 16;

// Day 0 of the day counts: 31 December 1899 is 1 and 1 January 1900 is 2.
const QDate kDayZero(1899, 12, 30);

}  // namespace

double TodayDate() {
    return static_cast<double>(kDayZero.daysTo(QDate::currentDate()));
}

QString SubGridDateText(double dateTime) {
    // 0 stands for "no date". NaN and infinity have to stop here too, because converting them to
    // qint64 below is undefined.
    if (dateTime == 0 || !std::isfinite(dateTime))
        return QString();
    // Rounding down drops the time of day: 2.75 gives day 2, 1 January 1900. Below zero it still
    // moves to the earlier day, so -0.5 gives day -1, where a bare cast would give 0.
    return DateToShortText(kDayZero.addDays(static_cast<qint64>(std::floor(dateTime))));
}

// The result is a whole number, so a typed date never carries a time of day. The exception is
// raised before a caller has a value to store, and EditorDataToGrid turns it into an Error box.
double SubGridTextToDate(const QString& text) {
    const QDate date = TypedTextToDate(text);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid date"));
    return static_cast<double>(kDayZero.daysTo(date));
}

// The grid is not created here: its callbacks rely on Store, HeaderText and other functions that
// are pure virtual in this class. The derived page calls CreateGrid from its own constructor, once
// its store exists.
TSubGridPage::TSubGridPage(QWidget* owner, const TPageParams& params)
    : TItemSubPage(owner, params), Grid1(nullptr), m_grid(this, this) {}

TSubGridPage::~TSubGridPage() = default;

// Creates the grid and answers its questions through callbacks. Call it once per page, since
// another call would connect the signals a second time.
void TSubGridPage::CreateGrid(int colCount, bool rangeSelect) {
    Grid1 = m_grid.CreateGrid(this, colCount);
    TDataGridOptions options = goColSizing | goDrawFocusSelected | goEditing | goEnterMoves |
                               goFixedHorzLine | goFixedVertLine | goHorzLine |
                               goIndicateSelection | goRowSorting | goVertLine;
    if (rangeSelect)
        options |= goRangeSelect;
    Grid1->SetOptions(options);
    // Typing a letter or digit opens the cell editor here, whatever the preference says.
    Grid1->SetOptions2(go2AtoZEdits | go2ColorAlternateRows | go2ColorDeleteRow |
                       go2ColorModifiedRow | go2EnterWraps | go2FixedRCClickSelect |
                       go2TrimWhiteSpace | go2RowDeleteFontStyles | go2RowModifiedFontStyles |
                       go2FocusedRowArrow);
    Grid1->AutoSizeRows();
    // Renamed codes show at once; the rows, their marks and unsaved edits stay.
    connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged, this, [this] {
        for (int row = Grid1->FixedRows(); row < Grid1->RowCount(); ++row)
            RenewCodes(Grid1->RowID(row));
        // A renamed code can be longer than the old one, so the widths are measured again before
        // the repaint.
        AutoSizeColumns();
        Grid1->InvalidateGrid();
    });

    // The grid does not reorder its rows itself. The chosen column becomes an ORDER BY and the
    // list is read again, so sorting passes through the same unsaved-changes check as any reload.
    Grid1->OnCustomSortRows = [this](TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted) {
        m_grid.SortByReload(col, mode, sorted, [this] { RefreshKGrid(); });
    };
    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool forDisplay) {
        text = CellText(col, row, forDisplay);
    };
    Grid1->OnMouseClickCellFixed = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        m_grid.CornerClick(col, row);
    };
    Grid1->OnMouseClickCell = [this](TDataGrid*, int, int, Qt::KeyboardModifiers) {
        EnableControls();
    };
    // Keys typed into an open editor, and the release of F2, leave the command states alone; other
    // keys may have moved to a row with different commands.
    Grid1->OnKeyUp = [this](TDataGrid*, QKeyEvent* key) {
        if (!Editing() && key->key() != Qt::Key_F2)
            EnableControls();
    };
    Grid1->OnEditorCreate = [this](TDataGrid*, int col, int row, QWidget*& editor) {
        editor = nullptr;
        // No editor opens in column 0, in the header, or on a row marked for deletion. Such a row
        // can be edited again once its mark is withdrawn.
        if (col < 1 || !Grid1->IsDataRow(row) || Grid1->RowDeleted(row))
            return;
        editor = CreateCellEditor(col);
        // The commands follow once the editor is open.
        if (editor)
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT CommandStatesChanged(); }, Qt::QueuedConnection);
    };
    Grid1->OnEditorDataFromGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                         bool& assignText) {
        // The editor is filled from the record and not from the painted text, which may be rounded
        // for display.
        assignText = false;
        if (Grid1->IsDataRow(row))
            EditorFromRecord(editor, col, Grid1->RowID(row));
    };
    Grid1->OnEditorDataToGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                       bool& assignText) {
        // The page stores the value itself; the grid never keeps a text.
        assignText = false;
        EditorDataToGrid(editor, col, row);
    };
    Grid1->OnEditorDestroy = [this](TDataGrid*, QWidget*, int, int) { EditorClosed(); };
    // An unreadable date is refused where it was typed: the editor keeps it.
    Grid1->OnEditorValidate = [](TDataGrid*, QWidget* editor, int, int, bool& accept) {
        accept = CellEditorValueReadable(editor);
    };
    // Clearing and refilling the rows can move the current cell as well. m_loading holds those
    // moves back, so CurrentRowChanged does not run against a half-filled grid.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_loading)
            CurrentRowChanged();
    });

    // Duplicate, edit and filter never apply to these rows: their buttons (each with the
    // separator before it) leave the toolbar.
    const QList<QAction*> bar = ToolBar1->actions();
    for (int i = 0; i < bar.size(); ++i) {
        QWidget* button = ToolBar1->widgetForAction(bar[i]);
        if (button != btnRowDuplicate && button != btnRowEdit && button != btnSetFilter)
            continue;
        // A widget in a QToolBar is hidden through the action that holds it; hiding the button
        // itself has no lasting effect. Of the bar AddRowCommandButtons builds, Add, Delete, Save
        // and Refresh remain, with one separator between neighbours.
        bar[i]->setVisible(false);
        if (i > 0 && bar[i - 1]->isSeparator())
            bar[i - 1]->setVisible(false);
    }
    NoUnsavedChanges = true;
}

// Saving comes first because writing the marked rows still needs the store and its records.
void TSubGridPage::ReleaseChild() {
    m_grid.SaveBeforeClose();
    Store().Free();
    TItemSubPage::ReleaseChild();
}

// Gives 0 when the current row is no data row, for instance in an empty grid.
qint64 TSubGridPage::CurrentRecordID() const {
    const int row = Grid1->Row();
    return Grid1->IsDataRow(row) ? Grid1->RowID(row) : 0;
}

QWidget* TSubGridPage::MainControl() {
    return Grid1;
}

bool TSubGridPage::Editing() const {
    return Grid1->EditorMode();
}

TRecordCacheBase& TSubGridPage::RowCache() {
    return Store().Cache();
}

void TSubGridPage::LoadRecord(qint64 id) {
    Store().Load(id);
}

// True means the tag belongs to this page, not that the command succeeded. Tags not listed here go
// to the base page.
bool TSubGridPage::RunCommand(int tag) {
    switch (tag) {
        case commandtag::RowAdd:
            AddRow();
            break;
        case commandtag::RowDelete:
            ToggleDeleteMark(Grid1->Row());
            EnableControls();
            break;
        case commandtag::Refresh:
            RefreshKGrid();
            NeedsDisplay = true;
            RefreshDisplay();
            break;
        case commandtag::Save:
            FormDataSave();
            break;
        default:
            return TItemSubPage::RunCommand(tag);
    }
    return true;
}

// SetRowMarks sets both marks at once, so the current delete mark is handed back unchanged.
void TSubGridPage::MarkModified(int row) {
    m_grid.SetRowMarks(row, Grid1->RowDeleted(row), true);
    NoUnsavedChanges = false;
}

// ---- Loading ---------------------------------------------------------------------------------

void TSubGridPage::RefreshKGrid() {
    m_grid.BeginReload();
    TSQLite3Database* db = Store().DB();
    if (!db || !db->IsConnected())
        return;
    // A reload throws away the rows with their marks and edited records, so the question comes
    // before anything is cleared. A refusal leaves the grid as it was.
    if (!m_grid.ConfirmReload(QuietSaveBeforeLoad()))
        return;
    BeforeLoad();
    m_loading = true;
    Grid1->BeginUpdate();
    try {
        Grid1->ClearRows();
        // Dropping the cached records along with the rows makes the cells show what the database
        // holds now. Only IDs are listed below; the records are read as cells ask for their texts.
        Store().Cache().Clear();
        const QString orderBy = m_grid.OrderBy([this](int col) { return SortKey(col); });
        std::vector<TDataGridRow> rows;
        for (qint64 id : Store().List(CurrentItemID, orderBy, m_lastListQuery))
            rows.push_back(TDataGridRow{id});
        Grid1->SetRows(std::move(rows));
        NoUnsavedChanges = true;
    } catch (...) {
        // Without these two resets a failed query would leave the grid's update open and
        // CurrentRowChanged silenced for good. The exception then goes on to the caller.
        Grid1->EndUpdate();
        m_loading = false;
        EnableControls();
        throw;
    }
    Grid1->EndUpdate();
    m_loading = false;
    m_grid.FinishReload();
    // Measuring and scrolling need the new rows in place, so both wait until the update has ended.
    AutoSizeColumns();
    ShowTopLeft();
    UpdateMenu();
    EnableControls();
}

void TSubGridPage::UpdateFormContents() {
    if (NeedsContents)
        RefreshKGrid();
    TItemSubPage::UpdateFormContents();
}

// ---- Cells -----------------------------------------------------------------------------------

QString TSubGridPage::CellText(int col, int row, bool forDisplay) {
    if (col < 0 || col >= Grid1->ColCount())
        return QString();
    if (row < Grid1->FixedRows())
        return HeaderText(col);
    if (col == 0)
        return QString();
    // The capacity is adjusted before the record is read, so it already suits the screen when the
    // first cell of a repaint asks.
    FitCacheToScreen();
    try {
        return DataText(col, Grid1->RowID(row), forDisplay);
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank, and the commands
        // on the row report the failure when they read the record.
        return QString();
    }
}

// With 40 visible rows the capacity becomes 42; with 10 it stays at the minimum of 16.
void TSubGridPage::FitCacheToScreen() {
    // Sixteen records, or as many as there are rows on screen: a screen of rows larger than the
    // cache would reload every record at every repaint.
    const int wanted = qMax(kMinCachedRecords, Grid1->VisibleRowCount() + 2);
    TRecordCacheBase& cache = Store().Cache();
    // This runs for each data cell painted, so the cache is touched only when the wanted size has
    // changed.
    if (cache.MaxCount() != wanted)
        cache.SetMaxCount(wanted);
}

// Puts an edited value into the cached record. EditorToRecord reports whether the value differs
// from the old one, so closing an editor without a change does not mark the row modified.
void TSubGridPage::EditorDataToGrid(QWidget* editor, int col, int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    try {
        // The record may have left the cache while the editor was open.
        LoadRecord(id);
        if (EditorToRecord(editor, col, id))
            MarkModified(row);
    } catch (const std::exception& e) {
        // Raised inside the grid's editor handling, where nothing may pass: the Error box comes
        // once the editor has closed. The record keeps its value.
        const QString message = QString::fromUtf8(e.what());
        // The message is copied into the call because the exception is gone by the time it runs.
        // With the page as context, the call is dropped if the page is destroyed first.
        QMetaObject::invokeMethod(
            this, [message] { ShowError(message); }, Qt::QueuedConnection);
    }
}

void TSubGridPage::EditorClosed() {
    NoUnsavedChanges = false;
    Q_EMIT CommandStatesChanged();
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
    // The value was handed over before the editor was destroyed, so the width is measured on the
    // new text.
    AutoSizeColumns();
    EnableControls();
}

// ---- Adding and marking ----------------------------------------------------------------------

void TSubGridPage::AddRow() {
    const int row = m_grid.InsertionRow();
    // InsertDataRow runs inside this call, so on success the row is already in the database and
    // carries its ID.
    const std::optional<QString> failure =
        m_grid.InsertStoredRow(row, [this, row] { InsertDataRow(row); });
    // A missing value means success. An empty text is a failure without a reason to show, so no
    // box appears; any other text is the reason.
    if (failure) {
        if (!failure->isEmpty())
            ShowError(QStringLiteral("The new row could not be added to the inventory:") +
                      QStringLiteral("\r\n\r\n") + *failure);
        UpdateMenu();
        EnableControls();
        return;
    }
    try {
        // A failure here does not undo the addition: the row is stored, so the error is shown and
        // the row stays in the grid.
        LoadRecord(Grid1->RowID(row));
    } catch (const ESQLite3Error& e) {
        ShowError(e.Message());
    }
    Grid1->SelectRow(row);
    Grid1->InvalidateRow(row);
    if (AddSetsUnsaved())
        NoUnsavedChanges = false;
    AutoSizeColumns();
    Q_EMIT CommandStatesChanged();
    EnableControls();
}

// Only flips the mark; the database row goes when the page is saved. A second call withdraws the
// mark, and because the modified mark is passed through, earlier edits of the row are still saved.
void TSubGridPage::ToggleDeleteMark(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    m_grid.SetRowMarks(row, !Grid1->RowDeleted(row), Grid1->RowModified(row));
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    Q_EMIT CommandStatesChanged();
    EnableControls();
}

// ---- Writing ---------------------------------------------------------------------------------

qint64 TSubGridPage::ItemForWrite(qint64 recordItemID, qint64 id) {
    const qint64 item = recordItemID != 0 ? recordItemID : CurrentItemID;
    if (item == 0)
        m_grid.NoteNotSaved(id,
                            QStringLiteral("No item is selected; a row must belong to an item."));
    return item;
}

// ID 0 identifies a grid row that has no database row yet. A row with an ID is left alone, so
// calling this twice cannot store it twice. On failure the reason is noted and the ID stays 0.
void TSubGridPage::InsertDataRow(int row) {
    if (!Grid1->IsDataRow(row) || Grid1->RowID(row) != 0)
        return;
    const qint64 item = ItemForWrite(0, 0);
    if (item == 0)
        return;
    qint64 id = 0;
    const TWriteResult result = Store().Insert(item, TodayDate(), id);
    if (result.Outcome == TWriteResult::Missing) {
        m_grid.NoteNotSaved(0, QStringLiteral("The item no longer exists in the inventory (another "
                                              "program deleted it)."));
        return;
    }
    if (!result.Done()) {
        m_grid.NoteNotSaved(0, result.Reason);
        return;
    }
    Grid1->SetRowID(row, id);
    m_grid.SetRowMarks(row, false, false);
}

void TSubGridPage::UpdateDataRow(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    TItemRowsStore& store = Store();
    // The three actions are writing the record, settling a conflict in favour of either side, and
    // storing the record as a new row. WriteEditedRow chooses among them; the page only supplies
    // the SQL side.
    const TWriteResult result = m_grid.WriteEditedRow(
        row, {[&store, id] { return store.Update(id); },
              [&store, id](const TWriteResult& conflict, bool keepMine) {
                  store.ResolveConflict(id, conflict, keepMine);
              },
              [&store, id](qint64& newID) { return store.InsertAsNew(id, newID); }});
    // The ID is read from the grid again because InsertAsNew may have given the row a new one, and
    // the row may have left the grid altogether. Outcomes other than Failed and Done get no note
    // here.
    if (result.Outcome == TWriteResult::Failed)
        m_grid.NoteNotSaved(id, result.Reason);
    else if (result.Done() && Grid1->IsDataRow(row) && Grid1->RowID(row) != 0)
        DataRowWritten(Grid1->RowID(row));
}

// Gives the store's noun followed by, for example, " ID 12".
QString TSubGridPage::RowCaption(qint64 id) {
    return Store().RowNoun() + QStringLiteral(" ID ") + QString::number(id);
}

// The order matters: DataRowDeleted may still need the cached record, so the cache entry goes
// after it and the grid row last. If the statement fails, the reason is noted and nothing is
// removed.
bool TSubGridPage::DeleteDataRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    const TWriteResult result = Store().Delete(id);
    if (!result.Done()) {
        m_grid.NoteNotSaved(id, result.Reason);
        return false;
    }
    DataRowDeleted(id);
    Store().Cache().DeleteItem(id);
    // The rows below move up by one: after row 3 is deleted, the former row 4 is row 3. A loop
    // that deletes rows therefore has to run from the last row up.
    Grid1->DeleteRow(row);
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
    return true;
}

// The delete mark is tested first, so a row that was edited and then marked for deletion is
// deleted without writing its edits.
void TSubGridPage::SaveRow(int row) {
    if (Grid1->RowDeleted(row))
        DeleteDataRow(row);
    else if (Grid1->RowModified(row))
        UpdateDataRow(row);
}

void TSubGridPage::SaveChanges(bool quiet) {
    // An open editor hands its value over first: it belongs to this save. A value it refused
    // stops the save, and the editor keeps it.
    if (Editing() && !Grid1->SetEditorMode(false))
        return;
    m_grid.SaveMarkedRows(quiet);
}

void TSubGridPage::SaveFinished(bool quiet) {
    // The records pinned until now count against the capacity again.
    TRecordCacheBase& cache = Store().Cache();
    cache.SetMaxCount(cache.MaxCount());
    // A quiet save leaves the focus and the command states as they are.
    if (quiet)
        return;
    Grid1->setFocus();
    Q_EMIT CommandStatesChanged();
    EnableControls();
}

void TSubGridPage::SaveData() {
    TCursorGuard busy;
    SaveChanges(false);
    // A save can clear the marks of many rows, so the whole grid is repainted.
    Grid1->InvalidateGrid();
}

// ---- State shown -----------------------------------------------------------------------------

void TSubGridPage::AutoSizeColumns() {
    // Each pass measures the text afresh before adding the slack, so repeated calls do not widen a
    // column: 80 becomes 84, and 84 again next time.
    for (int col : AutoSizedColumns()) {
        Grid1->AutoSizeCol(col);
        Grid1->SetColWidths(col, Grid1->ColWidths(col) + kSlack);
    }
}

void TSubGridPage::ShowTopLeft() {
    Grid1->AutoSizeRows();
    // The first data row has the index FixedRows, so there is a cell to scroll to only when the
    // row count exceeds it.
    if (Grid1->RowCount() > Grid1->FixedRows())
        Grid1->ScrollToCell(Grid1->FixedCols(), Grid1->FixedRows());
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
}

void TSubGridPage::ApplyEnableRules() {
    TItemSubPage::ApplyEnableRules();
    m_grid.ApplyGridLinePrefs();
}

void TSubGridPage::UpdateFormDisplay() {
    RefreshItemInfo();
    m_grid.ApplyGridLinePrefs();
    m_grid.ApplyAlternateRowPrefs();
    EnableControls();
}

void TSubGridPage::UpdateMenu() {
    const bool editing = Editing();
    // The count includes the header: with one header row, 2 means there is at least one data row.
    // While an editor is open the four commands below are disabled, as its value is not in the
    // record yet.
    const int rows = Grid1->RowCount();
    TRecordGrid::ApplyCommandStates({
        // A new row belongs to the current item: without one there is nothing to add to.
        {commandtag::RowAdd, btnRowAdd, !editing && CurrentItemID != 0},
        {commandtag::RowDelete, btnRowDelete, !editing && rows >= 2},
        {commandtag::Refresh, btnRefresh, !editing && rows >= 2},
        {commandtag::Save, btnSaveChanges, !editing && rows > 0 && !NoUnsavedChanges},
    });
    for (const auto& [tag, button] : {std::pair{int(commandtag::RowDuplicate), btnRowDuplicate},
                                      std::pair{int(commandtag::RowEdit), btnRowEdit},
                                      std::pair{int(commandtag::SetFilter), btnSetFilter}}) {
        ShowCommand(tag, false);
        EnableCommand(tag, false);
        // A bound button takes its state from the action set above; only a button without an
        // action has to be switched off by hand.
        if (!IsBoundToAction(button)) {
            button->setEnabled(false);
            button->setVisible(false);
        }
    }
}
