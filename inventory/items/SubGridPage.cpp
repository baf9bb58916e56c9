#include "items/SubGridPage.h"

#include <sqlite3.h>

#include <QDate>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/DataGrid.h"
#include "controls/StoredColors.h"
#include "controls/CursorGuard.h"
#include "controls/ShortDate.h"
#include "items/GridEditors.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "shell/PageMessages.h"
#include "shell/Settings.h"
#include "storage/RecordCache.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kStepRow = 100;
constexpr int kStepDone = 101;
// A little room beyond the measured text, so that a text measured to the pixel is never cut.
constexpr int kSlack = 4;
constexpr int kMinCachedRecords = 16;

const QString kUnsavedQuestion =
    QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?");

const QDate kDayZero(1899, 12, 30);

}  // namespace

double TodayDate() {
    return static_cast<double>(kDayZero.daysTo(QDate::currentDate()));
}

QString SubGridDateText(double dateTime) {
    if (dateTime == 0 || !std::isfinite(dateTime))
        return QString();
    return DateToShortText(kDayZero.addDays(static_cast<qint64>(std::floor(dateTime))));
}

double SubGridTextToDate(const QString& text) {
    const QDate date = TypedTextToDate(text);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid date"));
    return static_cast<double>(kDayZero.daysTo(date));
}

TSubGridPage::TSubGridPage(QWidget* owner, void* params) : TItemSubPage(owner, params) {
    Grid1 = nullptr;
}

TSubGridPage::~TSubGridPage() {
    FreeStatements();
}

void TSubGridPage::CreateGrid(int colCount, bool rangeSelect) {
    Grid1 = new TDataGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->SetDfltFmtStr4Fmt(QStringLiteral("G"));
    Grid1->SetDfltFmtStr4FmtCurr(QStringLiteral("#,##0.00"));
    Grid1->SetDfltFmtStr4FmtDT(QStringLiteral("YYYY-MM-DD"));
    Grid1->SetDfltFmtStr4FmtFlt(QStringLiteral("0.000E+0000"));
    Grid1->SetFixedRows(1);
    Grid1->SetFixedCols(1);
    Grid1->SetColCount(colCount);
    TDataGridOptions options = goColSizing | goDrawFocusSelected | goEditing | goEnterMoves |
                            goFixedHorzLine | goFixedVertLine | goHorzLine | goIndicateHiddenCells |
                            goIndicateSelection | goMouseCanHideCells | goMouseOverCells |
                            goRowSorting | goThemes | goThemedCells | goVertLine | goVirtualGrid;
    if (rangeSelect)
        options |= goRangeSelect;
    Grid1->SetOptions(options);
    // Typing a letter or digit opens the cell editor here, whatever the preference says.
    Grid1->SetOptions2(go2AtoZEdits | go2ColorAlternateRows | go2ColorDeleteRow |
                       go2ColorModifiedRow | go2EnterWraps | go2FixedRCClickSelect |
                       go2TrimWhiteSpace | go2RowDeleteFontStyles | go2RowModifiedFontStyles |
                       go2FocusedRowArrow);
    Grid1->SetColWidths(0, 40);
    Grid1->AutoSizeRows();

    Grid1->OnCustomSortRows = [this](TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted) {
        Grid1CustomSortRows(col, mode, sorted);
    };
    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool forDisplay) {
        Grid1GetTextData(col, row, text, forDisplay);
    };
    Grid1->OnMouseClickCellFixed = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        Grid1MouseClickCellFixed(col, row);
    };
    Grid1->OnMouseClickCell = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        Grid1MouseClickCell(col, row);
    };
    Grid1->OnKeyUp = [this](TDataGrid*, QKeyEvent* key) { Grid1KeyUp(key); };
    Grid1->OnEditorCreate = [this](TDataGrid*, int col, int row, QWidget*& editor) {
        Grid1EditorCreate(col, row, editor);
    };
    Grid1->OnEditorDataFromGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                         bool& assignText) {
        assignText = false;
        Grid1EditorDataFromGrid(editor, col, row);
    };
    Grid1->OnEditorDataToGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                       bool& assignText) {
        // The page stores the value itself; the grid never keeps a text.
        assignText = false;
        Grid1EditorDataToGrid(editor, col, row);
    };
    Grid1->OnEditorDestroy = [this](TDataGrid*, QWidget*, int, int) { Grid1EditorDestroy(); };
    // An unreadable date is refused where it was typed: the editor keeps it.
    Grid1->OnEditorValidate = [](TDataGrid*, QWidget* editor, int, int, bool& accept) {
        accept = CellEditorValueReadable(editor);
    };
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
        bar[i]->setVisible(false);
        if (i > 0 && bar[i - 1]->isSeparator())
            bar[i - 1]->setVisible(false);
    }

    OnEnableControls = [this] { FormEnableControls(); };
    OnFormDataSave = [this] { FormFormDataSave(); };
    OnRefreshKGrid = [this] { FormRefreshKGrid(); };
    OnUpdateMenu = [this] { FormUpdateMenu(); };
    OnUpdateFormContents = [this] { FormUpdateFormContents(); };
    OnUpdateFormDisplay = [this] { FormUpdateFormDisplay(); };
    NoUnsavedChanges = true;
}

void TSubGridPage::FreeStatements() {
    for (TPreparedStatement* s : {&m_deleteStmt, &m_insertStmt, &m_selectStmt, &m_updateStmt})
        s->Free();
}

void TSubGridPage::ReleaseChild() {
    if (QivPrefs.SaveChangesOnClose && !NoUnsavedChanges) {
        // The page is going whatever happens: a failure is shown, not passed on.
        try {
            SaveChanges(true);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    FreeStatements();
    TItemSubPage::ReleaseChild();
}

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

void TSubGridPage::QivMessage(TPageMessage& m) {
    switch (m.Msg) {
        case qivmsg::RowAdd:
            AddRow();
            break;
        case qivmsg::RowDelete:
            ToggleDeleteMark(Grid1->Row());
            EnableControls();
            break;
        case qivmsg::Refresh:
            RefreshKGrid();
            NeedsDisplay = true;
            UpdateFormDisplay();
            break;
        case qivmsg::Save:
            FormDataSave();
            break;
        default:
            TItemSubPage::QivMessage(m);
            return;
    }
    m.Result = 1;
}

// ---- Marks and pins --------------------------------------------------------------------------

void TSubGridPage::SetRowMarks(int row, bool deleted, bool modified) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    // A record with unsaved edits stays in the bounded cache until it is saved.
    if (deleted || modified) {
        LoadRecord(id);
        Cache().SetPinned(id, true);
    } else {
        Cache().SetPinned(id, false);
    }
    Grid1->SetRowDeleted(row, deleted);
    Grid1->SetRowModified(row, modified);
}

void TSubGridPage::MarkModified(int row) {
    SetRowMarks(row, Grid1->RowDeleted(row), true);
    NoUnsavedChanges = false;
}

// ---- Loading ---------------------------------------------------------------------------------

void TSubGridPage::FormRefreshKGrid() {
    m_listLoaded = false;
    TSQLite3Database* db = DB();
    if (!db || !db->IsConnected())
        return;
    if (!NoUnsavedChanges && Grid1->RowCount() > 1) {
        const int answer = AskVerify(kUnsavedQuestion, mrYes);
        if (answer != mrYes && answer != mrNo)
            return;
        if (answer == mrYes) {
            SaveChanges(QuietSaveBeforeLoad());
            // Rows the save could not write would be lost by the reload: keep them.
            if (!NoUnsavedChanges)
                return;
        }
    }
    BeforeLoad();
    m_loading = true;
    Grid1->BeginUpdate();
    try {
        Grid1->ClearRows();
        Cache().Clear();
        QString sql = ListQuery();
        m_sort.SetColumn(Grid1->Col());
        const int col = m_sort.Column();
        if (col >= 1 && col < Grid1->ColCount())
            sql += m_sort.OrderBy(SortKey(col));
        sql += QStringLiteral(";");
        m_lastListQuery = sql;
        const std::unique_ptr<TSQLite3Statement> list(db->Prepare(sql));
        std::vector<TDataGridRow> rows;
        while (list->Step() == kStepRow) rows.push_back(TDataGridRow{list->ColumnInt64(0)});
        Grid1->SetRows(std::move(rows));
        NoUnsavedChanges = true;
        m_listLoaded = true;
    } catch (...) {
        Grid1->EndUpdate();
        m_loading = false;
        EnableControls();
        throw;
    }
    Grid1->EndUpdate();
    m_loading = false;
    if (!m_sort.Requested())
        Grid1->ClearSortMode();
    AutoSizeColumns();
    ShowTopLeft();
    UpdateMenu();
    EnableControls();
}

void TSubGridPage::FormUpdateFormContents() {
    RefreshKGrid();
}

void TSubGridPage::Grid1CustomSortRows(int col, TDataGridSortMode& mode, bool& sorted) {
    m_sort.Sort(col, mode, sorted, [this] {
        RefreshKGrid();
        return m_listLoaded;
    });
}

void TSubGridPage::Grid1MouseClickCellFixed(int col, int row) {
    if (col != 0 || row != 0)
        return;
    Grid1->ClearSortMode();
    if (Grid1->RowCount() > Grid1->FixedRows())
        Grid1->SelectRow(Grid1->FixedRows());
}

void TSubGridPage::Grid1MouseClickCell(int, int) {
    EnableControls();
}

void TSubGridPage::Grid1KeyUp(QKeyEvent* key) {
    if (!Editing() && key->key() != Qt::Key_F2)
        EnableControls();
}

// ---- Cells -----------------------------------------------------------------------------------

void TSubGridPage::Grid1GetTextData(int col, int row, QString& text, bool forDisplay) {
    text.clear();
    if (col < 0 || col >= Grid1->ColCount())
        return;
    if (row < Grid1->FixedRows()) {
        text = HeaderText(col);
        return;
    }
    if (col == 0)
        return;
    FitCacheToScreen();
    try {
        text = DataText(col, Grid1->RowID(row), forDisplay);
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank, and the commands
        // on the row report the failure when they read the record.
        text.clear();
    }
}

void TSubGridPage::FitCacheToScreen() {
    // Sixteen records, or as many as there are rows on screen: a screen of rows larger than the
    // cache would reload every record at every repaint.
    const int wanted = qMax(kMinCachedRecords, Grid1->VisibleRowCount() + 2);
    if (Cache().MaxCount() != wanted)
        Cache().SetMaxCount(wanted);
}

void TSubGridPage::Grid1EditorCreate(int col, int row, QWidget*& editor) {
    editor = nullptr;
    if (col < 1 || !Grid1->IsDataRow(row) || Grid1->RowDeleted(row))
        return;
    editor = CreateCellEditor(col);
    // The commands follow once the editor is open.
    if (editor)
        QMetaObject::invokeMethod(
            this, [this] { UpdateMenu(); }, Qt::QueuedConnection);
}

void TSubGridPage::Grid1EditorDataFromGrid(QWidget* editor, int col, int row) {
    if (Grid1->IsDataRow(row))
        EditorFromRecord(editor, col, Grid1->RowID(row));
}

void TSubGridPage::Grid1EditorDataToGrid(QWidget* editor, int col, int row) {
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
        QMetaObject::invokeMethod(
            this, [message] { ShowError(message); }, Qt::QueuedConnection);
    }
}

void TSubGridPage::Grid1EditorDestroy() {
    NoUnsavedChanges = false;
    PostToMainWindow(qivmsg::UpdateMenu);
    UpdateMenu();
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
    AutoSizeColumns();
    EnableControls();
}

// ---- Adding and marking ----------------------------------------------------------------------

void TSubGridPage::AddRow() {
    const int current = Grid1->Row();
    const int row = Grid1->IsDataRow(current) ? current : Grid1->RowCount();
    Grid1->InsertRow(row);
    m_notSaved.clear();
    try {
        InsertDataRow(row);
    } catch (...) {
        Grid1->DeleteRow(row);
        throw;
    }
    if (DropFailedInsert(row))
        return;
    try {
        LoadRecord(Grid1->RowID(row));
    } catch (const ESQLite3Error& e) {
        ShowError(e.Message());
    }
    Grid1->SelectRow(row);
    Grid1->InvalidateRow(row);
    if (AddSetsUnsaved())
        NoUnsavedChanges = false;
    AutoSizeColumns();
    PostToMainWindow(qivmsg::UpdateMenu);
    UpdateMenu();
    EnableControls();
}

bool TSubGridPage::DropFailedInsert(int row) {
    if (Grid1->RowID(row) != 0)
        return false;
    // A row that is not in the database would show empty and vanish at the next load.
    Grid1->DeleteRow(row);
    const QString reason = m_notSaved.isEmpty() ? QString() : m_notSaved.takeLast();
    m_notSaved.clear();
    ShowError(QStringLiteral("The new row could not be added to the inventory:") +
              QStringLiteral("\r\n\r\n") + reason);
    UpdateMenu();
    EnableControls();
    return true;
}

void TSubGridPage::ToggleDeleteMark(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    SetRowMarks(row, !Grid1->RowDeleted(row), Grid1->RowModified(row));
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    PostToMainWindow(qivmsg::UpdateMenu);
    UpdateMenu();
    EnableControls();
}

// ---- Saving ----------------------------------------------------------------------------------

QString TSubGridPage::RowCaption(qint64 id) const {
    return QStringLiteral("ID ") + QString::number(id);
}

void TSubGridPage::NoteNotSaved(qint64 id, const QString& reason) {
    m_notSaved << (id != 0 ? RowCaption(id) + QStringLiteral(": ") : QString()) + reason;
}

void TSubGridPage::ReportNotSaved() {
    if (m_notSaved.isEmpty())
        return;
    const QStringList lines = m_notSaved;
    m_notSaved.clear();
    ShowError(QStringLiteral("These rows were not saved:") + QStringLiteral("\r\n\r\n") +
              lines.join(QStringLiteral("\r\n")));
}

bool TSubGridPage::IsNewRow(int row) const {
    return Grid1->IsDataRow(row) && Grid1->RowID(row) == 0;
}

qint64 TSubGridPage::ItemForWrite(qint64 recordItemID, qint64 id) {
    const qint64 item = recordItemID != 0 ? recordItemID : CurrentItemID;
    if (item == 0)
        NoteNotSaved(id, QStringLiteral("No item is selected; a row must belong to an item."));
    return item;
}

void TSubGridPage::StoreInsertedRow(int row, TSQLite3Statement* insert) {
    if (!StepWrite(insert, 0))
        return;
    Grid1->SetRowID(row, DB()->LastInsertRowId());
    SetRowMarks(row, false, false);
}

bool TSubGridPage::StepWrite(TSQLite3Statement* statement, qint64 id) {
    const int rc = statement->Step();
    if (rc == kStepDone) {
        statement->Reset();
        return true;
    }
    const QString reason = LastErrorMessage(DB());
    statement->Reset();
    NoteNotSaved(id, reason);
    return false;
}

bool TSubGridPage::StoreUpdatedRow(int row, TSQLite3Statement* update, qint64 id,
                                 const QString& what) {
    if (!StepWrite(update, id))
        return false;
    if (sqlite3_changes(DB()->Handle()) == 0) {
        NoteNotSaved(id, what + QStringLiteral(" no longer exists in the inventory"));
        return false;
    }
    SetRowMarks(row, false, false);
    return true;
}

void TSubGridPage::DeleteStmtPrepare() {
    m_deleteStmt.Get(DB(), QStringLiteral("DELETE FROM ") + m_tableName +
                               QStringLiteral(" WHERE ID = ?") + QStringLiteral(";"));
}

bool TSubGridPage::DeleteDataRow(int row) {
    if (!Grid1->IsDataRow(row))
        return false;
    const qint64 id = Grid1->RowID(row);
    DeleteStmtPrepare();
    m_deleteStmt->BindInt64(1, id);
    if (!StepWrite(m_deleteStmt.Statement(), id))
        return false;
    DataRowDeleted(id);
    Cache().DeleteItem(id);
    Grid1->DeleteRow(row);
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
    return true;
}

bool TSubGridPage::SaveRow(int row) {
    if (Grid1->RowDeleted(row))
        return DeleteDataRow(row);
    if (Grid1->RowModified(row))
        UpdateDataRow(row);
    return true;
}

bool TSubGridPage::AnyMarks() const {
    for (int row = Grid1->FixedRows(); row < Grid1->RowCount(); ++row)
        if (Grid1->RowDeleted(row) || Grid1->RowModified(row))
            return true;
    return false;
}

void TSubGridPage::SaveChanges(bool quiet) {
    // An open editor hands its value over first: it belongs to this save. A value it refused
    // stops the save, and the editor keeps it.
    if (Editing() && !Grid1->SetEditorMode(false))
        return;
    m_notSaved.clear();
    auto finish = [this, quiet] {
        // Saved means nothing is left marked: rows that could not be written keep their marks.
        NoUnsavedChanges = !AnyMarks();
        // The records pinned until now count against the capacity again.
        Cache().SetMaxCount(Cache().MaxCount());
        if (!quiet) {
            Grid1->setFocus();
            PostToMainWindow(qivmsg::UpdateMenu);
            UpdateMenu();
            EnableControls();
        }
        ReportNotSaved();
    };
    try {
        TCursorGuard wait(TBusyCursor::SqlWait);
        // From the bottom up, so that deleting a row leaves the rows still to visit in place.
        for (int row = Grid1->RowCount() - 1; row >= Grid1->FixedRows(); --row) SaveRow(row);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TSubGridPage::FormFormDataSave() {
    SaveChanges(false);
    Grid1->InvalidateGrid();
}

// ---- State shown -----------------------------------------------------------------------------

void TSubGridPage::AutoSizeColumns() {
    for (int col : AutoSizedColumns()) {
        Grid1->AutoSizeCol(col);
        Grid1->SetColWidths(col, Grid1->ColWidths(col) + kSlack);
    }
}

void TSubGridPage::ApplyGridPrefs() {
    if (Grid1->CellLinesColor() != QivPrefs.GridLinesClr)
        Grid1->SetCellLinesColor(QivPrefs.GridLinesClr);
    if (bool(Grid1->Options() & goHorzLine) != QivPrefs.GridLinesHorizontalShow)
        Grid1->SetOption(goHorzLine, QivPrefs.GridLinesHorizontalShow);
    if (bool(Grid1->Options() & goVertLine) != QivPrefs.GridLinesVerticalShow)
        Grid1->SetOption(goVertLine, QivPrefs.GridLinesVerticalShow);
}

void TSubGridPage::ShowTopLeft() {
    Grid1->AutoSizeRows();
    if (Grid1->RowCount() > Grid1->FixedRows())
        Grid1->ScrollToCell(Grid1->FixedCols(), Grid1->FixedRows());
    if (Grid1->IsDataRow(Grid1->Row()))
        Grid1->InvalidateRow(Grid1->Row());
}

void TSubGridPage::FormEnableControls() {
    TItemSubPage::FormEnableControls();
    ApplyGridPrefs();
}

void TSubGridPage::FormUpdateFormDisplay() {
    RefreshItemInfo();
    ApplyGridPrefs();
    if (QivPrefs.AlternateRowClrs) {
        Grid1->SetOption2(go2ColorAlternateRows, true);
        Grid1->SetRowAlternateColors(QivPrefs.AlternateRowClr1, QivPrefs.AlternateRowClr2);
    } else {
        Grid1->SetOption2(go2ColorAlternateRows, false);
    }
    EnableControls();
}

void TSubGridPage::FormUpdateMenu() {
    const bool editing = Editing();
    const int rows = Grid1->RowCount();
    const struct {
        int Tag;
        QToolButton* Button;
        bool Enabled;
    } commands[] = {
        // A new row belongs to the current item: without one there is nothing to add to.
        {qivmsg::RowAdd, btnRowAdd, !editing && CurrentItemID != 0},
        {qivmsg::RowDelete, btnRowDelete, !editing && rows >= 2},
        {qivmsg::Refresh, btnRefresh, !editing && rows >= 2},
        {qivmsg::Save, btnSaveChanges, !editing && rows > 0 && !NoUnsavedChanges},
    };
    for (const auto& c : commands) {
        EnableCommand(c.Tag, c.Enabled);
        // A plain button (no main window) keeps its own state.
        if (!IsBoundToAction(c.Button))
            c.Button->setEnabled(c.Enabled);
    }
    for (const auto& [tag, button] : {std::pair{int(qivmsg::RowDuplicate), btnRowDuplicate},
                                      std::pair{int(qivmsg::RowEdit), btnRowEdit},
                                      std::pair{int(qivmsg::SetFilter), btnSetFilter}}) {
        ShowCommand(tag, false);
        EnableCommand(tag, false);
        if (!IsBoundToAction(button)) {
            button->setEnabled(false);
            button->setVisible(false);
        }
    }
}
