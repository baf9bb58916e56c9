/*
 * Shows one code table as an editable grid and carries its edits between the cells, the cached
 * records and the store. Grid rows hold just IDs; the texts come from GetRowRecord by row ID, and
 * a closing editor writes into that same cached record and marks the row modified. Edits and
 * deletions wait as marks until a save, while a new row goes into the table at once. FormCreate
 * has to follow construction, since it does the first load. m_editorOpen and NoUnsavedChanges feed
 * the rules that enable the tool buttons.
 */
#include "reftables/CodeTablePage.h"

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <memory>
#include <vector>

#include "controls/CursorGuard.h"
#include "controls/DataGrid.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/MovedInventory.h"
#include "shell/ProgramIcon.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

namespace {

// Column 0 is the fixed column at the left; 1 is CODE and 2 is DESCR.
constexpr int kColCount = 3;
// Room for the bold style of a modified row beside the measured text.
constexpr int kSlack = 6;

// Codes are upper case whatever the user types.
class TUpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts it whatever it holds, so typing is never blocked:
    // "ab1" becomes "AB1". Codes that cannot be stored are caught later, in
    // Grid1EditorValueAccepted.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The record grid of a code table: the deletions are saved first, so that a code (or a rate's
// year) given up by one row can be taken by another in the same save; the marks are set before
// the record is pinned; a reload sorts by the column of the last header click.
TRecordGridOptions GridOptions() {
    TRecordGridOptions options;
    options.ReadBeforePin = false;
    options.DeletionsFirst = true;
    options.SortByCurrentColumn = false;
    return options;
}

}  // namespace

// No rows are loaded here: loading goes through the virtual ListFilter, Store and SortKey, and a
// call from this constructor would reach the versions of this class, not those of a derived page.
TCodeTablePage::TCodeTablePage(QWidget* owner, const TPageParams& params)
    : TPage(owner, params),
      m_codes(params.DB, params.TableName, params.ItemsIdCol, params.ValuesIdCol, params.DocsIdCol),
      m_grid(this, this, GridOptions()) {
    setObjectName(QStringLiteral("PgRefTbl"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    // Button is a reference to the page's own pointer member, so the assignment in the loop below
    // fills btnRowAdd and the others.
    const struct {
        QToolButton*& Button;
        const char* Name;
        int Tag;
        const char* Icon;  // the same drawings as the main window's commands
        const char* Hint;
    } buttons[] = {
        {btnRowAdd, "btnRowAdd", commandtag::RowAdd, "row-add", "Add / Insert Row (Ctrl+Ins)"},
        {btnRowDuplicate, "btnRowDuplicate", commandtag::RowDuplicate, "row-duplicate",
         "Duplicate Row (Ctrl+D)"},
        {btnRowDelete, "btnRowDelete", commandtag::RowDelete, "row-delete",
         "(Un)Mark for Deletion (Ctrl+Del)"},
        {btnEdit, "btnEdit", commandtag::RowEdit, "row-edit", "Edit Row"},
        {btnSaveChanges, "btnSaveChanges", commandtag::Save, "table-save", "Save Changes (Ctrl+S)"},
        {btnRefresh, "btnRefresh", commandtag::Refresh, "table-refresh", "Refresh display (F5)"},
        {btnSetFilter, "btnSetFilter", commandtag::SetFilter, "items-filter",
         "Set / Clear Items Filter (Ctrl+Alt+F)"},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setAutoRaise(true);
        // A click leaves the keyboard focus in the grid; RunCommand itself closes an open editor
        // where the command needs that.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(ProgramIcon(b.Icon));
        button->setToolTip(QString::fromLatin1(b.Hint));
        SetTag(button, b.Tag);
        // Copied into a local because the lambda outlives both the loop and the table.
        const int tag = b.Tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { RunCommand(tag); });
        b.Button = button;
        ToolBar1->addWidget(button);
    }
    // Only add, delete, save and refresh apply to a code table.
    for (QAction* action : ToolBar1->actions()) {
        // A tool bar shows its widgets through actions, so a button has to be hidden by way of its
        // action; hiding the widget itself would not last.
        QWidget* button = ToolBar1->widgetForAction(action);
        if (button == btnRowDuplicate || button == btnEdit || button == btnSetFilter)
            action->setVisible(false);
    }
    layout->addWidget(ToolBar1);

    Grid1 = m_grid.CreateGrid(this, kColCount);
    Grid1->SetOptions(goColSizing | goDrawFocusSelected | goEditing | goEnterMoves |
                      goFixedHorzLine | goFixedVertLine | goHorzLine | goIndicateSelection |
                      goRowSorting | goVertLine);
    Grid1->SetOptions2(Grid1->Options2() | go2FocusedRowArrow);
    Grid1->SetCellLinesColor(QivPrefs.GridLinesClr);
    layout->addWidget(Grid1, 1);
    Grid1->AutoSizeRows();

    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool forDisplay) {
        Grid1GetTextData(col, row, text, forDisplay);
    };
    Grid1->OnEditorCreate = [this](TDataGrid*, int col, int row, QWidget*& editor) {
        Grid1EditorCreate(col, row, editor);
        if (editor) {
            // Set only when an editor was really made: a cell that refuses editing must not leave
            // the buttons disabled.
            m_editorOpen = true;
            EnableControls();
        }
    };
    Grid1->OnEditorDataFromGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                         bool& assignText) {
        // The handler below fills the editor itself, so the grid is told not to assign the text as
        // well.
        assignText = false;
        Grid1EditorDataFromGrid(editor, col, row);
    };
    Grid1->OnEditorDataToGrid = [this](TDataGrid*, QWidget* editor, int col, int row,
                                       bool& assignText) {
        assignText = false;
        Grid1EditorDataToGrid(editor, col, row);
    };
    Grid1->OnEditorDestroy = [this](TDataGrid*, QWidget*, int col, int row) {
        Grid1EditorDestroy(col, row);
    };
    // A value that cannot be stored is refused where it was typed: the editor keeps it.
    Grid1->OnEditorValidate = [this](TDataGrid*, QWidget* editor, int col, int row, bool& accept) {
        accept = Grid1EditorValueAccepted(editor, col, row);
    };
    Grid1->OnCustomSortRows = [this](TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted) {
        // Sorting is a fresh query with the ORDER BY text of SortKey, not a shuffle of the grid's
        // rows, so it goes through the same confirmation as any other reload.
        m_grid.SortByReload(col, mode, sorted, [this] { RefreshKGrid(); });
    };
    Grid1->OnMouseClickCellFixed = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        m_grid.CornerClick(col, row, 1);
    };
    Grid1->OnMouseClickCell = [this](TDataGrid*, int, int, Qt::KeyboardModifiers) {
        EnableControls();
    };
    // Moving with the keyboard changes what Row Delete applies to.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { EnableControls(); });
}

TCodeTablePage::~TCodeTablePage() = default;

void TCodeTablePage::FormCreate() {
    // Set before the load because RefreshKGrid sets it only when the reload goes through.
    NoUnsavedChanges = true;
    RefreshKGrid();
}

QWidget* TCodeTablePage::MainControl() {
    return Grid1;
}

void TCodeTablePage::ReleaseChild() {
    // Saving comes first: it needs the store and the cached records that the next lines free.
    // Store() is m_codes on this page, but a derived page may return a store of its own, and then
    // both have to be freed.
    m_grid.SaveBeforeClose();
    Store().Free();
    m_codes.Free();
    TPage::ReleaseChild();
}

// The first switch sorts out the commands this page handles and closes the editor for them, so
// that the text being typed reaches its record before a save, reload, insert or mark. Any other
// command goes to TPage with the editor left alone.
bool TCodeTablePage::RunCommand(int tag) {
    switch (tag) {
        case commandtag::RowAdd:
        case commandtag::RowDelete:
        case commandtag::Refresh:
        case commandtag::Save:
            // A command from the keyboard may come while a cell is being edited: that edit
            // belongs to what the command works on.
            Grid1->SetEditorMode(false);
            break;
        default:
            return TPage::RunCommand(tag);
    }
    switch (tag) {
        case commandtag::RowAdd:
            AddRow();
            break;
        case commandtag::RowDelete:
            ToggleDeletionMark(Grid1->Row());
            break;
        case commandtag::Refresh:
            RefreshKGrid();
            // The rows are fresh now; a request still pending would make UpdateFormContents load
            // them a second time.
            NeedsContents = false;
            break;
        case commandtag::Save:
            SaveChanges(false);
            break;
        default:
            break;
    }
    return true;
}

void TCodeTablePage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FocusGrid();
}

void TCodeTablePage::resizeEvent(QResizeEvent* event) {
    TPage::resizeEvent(event);
    FitDescrColumn();
}

void TCodeTablePage::FocusGrid() {
    Grid1->setFocus();
    // A cursor already on an ordinary row is left where it is, and with no data rows there is
    // nothing to move to.
    if ((Grid1->Row() >= 0 && !IsReservedRow(Grid1->Row())) ||
        Grid1->RowCount() <= Grid1->FixedRows())
        return;
    // The cursor starts on the first row whose code the user may change, not on the reserved
    // row, where the first keys typed would otherwise be lost.
    int row = Grid1->FixedRows();
    while (row + 1 < Grid1->RowCount() && IsReservedRow(row)) ++row;
    // With one fixed row and the reserved row at 1, the cursor goes to row 2. If the reserved row
    // is the only one, the loop stops at once and the cursor lands on it after all.
    Grid1->FocusCell(1, row);
}

bool TCodeTablePage::IsReservedRow(int row) const {
    return Grid1->IsDataRow(row) && Grid1->RowID(row) == kReservedCodeID;
}

// ---- Loading ---------------------------------------------------------------------------------

QString TCodeTablePage::SortKey(int col) const {
    // The text starts with a space because it is joined to a query. Other columns give no ORDER BY
    // at all.
    switch (col) {
        case 1:
            return QStringLiteral(" ORDER BY CODE");
        case 2:
            return QStringLiteral(" ORDER BY DESCR");
        default:
            return QString();
    }
}

void TCodeTablePage::RefreshKGrid() {
    // A cancelled or failed reload leaves this method before FinishReload, which is reached only
    // once the new rows are in place.
    m_grid.BeginReload();
    if (!m_grid.ConfirmReload(false))
        return;
    // Read first: a query that fails leaves the grid and its marks as they were.
    const std::vector<qint64> ids =
        Store().List(ListFilter(), m_grid.OrderBy([this](int col) { return SortKey(col); }));
    Grid1->BeginUpdate();
    Grid1->ClearRows();
    // The cache goes together with the rows, so the records are read anew on demand and changes
    // made by other programs show up. Unsaved edits live in these records, which is why
    // ConfirmReload has to come before this.
    Store().Cache().Clear();
    const int first = Grid1->FixedRows();
    // Three IDs under one fixed row make four grid rows, with the IDs on rows 1 to 3.
    Grid1->SetRowCount(first + static_cast<int>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) Grid1->SetRowID(first + static_cast<int>(i), ids[i]);
    Grid1->EndUpdate();
    m_grid.FinishReload();
    NoUnsavedChanges = true;
    EnableControls();
}

void TCodeTablePage::UpdateFormContents() {
    if (NeedsContents)
        RefreshKGrid();
    TPage::UpdateFormContents();
}

// ---- Records and texts -----------------------------------------------------------------------

void TCodeTablePage::Grid1GetTextData(int col, int row, QString& text, bool) {
    text.clear();
    if (row < Grid1->FixedRows()) {
        if (col == 1)
            text = QStringLiteral("CODE");
        else if (col == 2)
            text = QStringLiteral("DESCR");
        return;
    }
    if (col < 1 || col > 2)
        return;
    try {
        // The first request for a row reads its record into the cache, so a database error can
        // surface here, in the middle of painting.
        const TCodeTableData* r = GetRowRecord(Grid1->RowID(row));
        text = col == 1 ? r->CODE : r->DESCR;
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank.
    }
}

// ---- Editing ---------------------------------------------------------------------------------

void TCodeTablePage::Grid1EditorCreate(int col, int row, QWidget*& editor) {
    // An editor left null makes the cell read-only. That holds for rows marked for deletion and
    // for the code of the reserved row, whose description can still be edited.
    editor = nullptr;
    if (!Grid1->IsDataRow(row) || Grid1->RowDeleted(row) || (col != 1 && col != 2))
        return;
    if (col == 1 && IsReservedRow(row))
        return;
    // Created without a parent and handed over through the reference; the validator is a child of
    // the editor and goes with it.
    auto* edit = new QLineEdit;
    edit->setObjectName(col == 1 ? QStringLiteral("edtCode") : QStringLiteral("edtDescr"));
    if (col == 1)
        edit->setValidator(new TUpperCaseValidator(edit));
    editor = edit;
}

void TCodeTablePage::Grid1EditorDataFromGrid(QWidget* editor, int col, int row) {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(Grid1->CellText(col, row, false));
}

// Only the code of an ordinary row is checked. " BOOKS" typed as a code brings up the Error box
// and keeps the editor open; the same text as a description passes.
bool TCodeTablePage::Grid1EditorValueAccepted(QWidget* editor, int col, int row) {
    const auto* edit = qobject_cast<const QLineEdit*>(editor);
    if (!edit || col != 1 || !Grid1->IsDataRow(row) || IsReservedRow(row) ||
        CodeTextRefusal(edit->text()).isEmpty())
        return true;
    ShowError(RefusedCodeMessage(QStringLiteral("CODE"), edit->text()));
    return false;
}

void TCodeTablePage::Grid1EditorDataToGrid(QWidget* editor, int col, int row) {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !Grid1->IsDataRow(row))
        return;
    if (col == 1 && IsReservedRow(row))
        return;
    TCodeTableData* r = GetRowRecord(Grid1->RowID(row));
    // A reference into the cached record, so the assignment below changes the very record that a
    // later save writes.
    QString& field = col == 1 ? r->CODE : r->DESCR;
    // Closing an editor without changing the text leaves the row unmarked, and a save then skips
    // it.
    if (edit->text() != field) {
        field = edit->text();
        NoteEdited(row);
    }
    Grid1->InvalidateRow(row);
}

void TCodeTablePage::Grid1EditorDestroy(int, int row) {
    // Cleared before EnableControls below, whose rules read it.
    m_editorOpen = false;
    NoUnsavedChanges = false;
    if (Grid1->IsDataRow(row))
        Grid1->InvalidateRow(row);
    WidenColumns();
    EnableControls();
}

void TCodeTablePage::WidenColumns() {
    // A longer text just typed is shown whole; columns never shrink while the user edits.
    for (int col = 1; col <= (m_fillDescr ? 1 : 2); ++col) {
        // The old width is kept because AutoSizeCol may also shrink the column. From a width of
        // 80, a measured 60 stays at 80 (60 + 6 is less), while a measured 90 gives 96.
        const int width = Grid1->ColWidths(col);
        Grid1->AutoSizeCol(col);
        Grid1->SetColWidths(col, qMax(width, Grid1->ColWidths(col) + kSlack));
    }
    FitDescrColumn();
}

void TCodeTablePage::NoteEdited(int row) {
    // SetRowMarks sets both marks together, so the present deletion mark is passed along;
    // otherwise an edit would clear it.
    SetRowMarks(row, Grid1->RowDeleted(row), true);
    NoUnsavedChanges = false;
}

void TCodeTablePage::ReportLater(const QString& message) {
    // The editor is closing while the grid hands its data over; the box waits until it has.
    const QPointer<TCodeTablePage> alive(this);
    // The lambda runs later from the event loop, when the page may already be gone; the guarded
    // pointer is null then and nothing is shown. The message is captured by value for the same
    // reason.
    QMetaObject::invokeMethod(
        this,
        [alive, message] {
            if (alive)
                ShowError(message);
        },
        Qt::QueuedConnection);
}

// ---- Adding and marking ----------------------------------------------------------------------

void TCodeTablePage::StoreNewRow(int row) {
    // ID 0 stands for a row the database does not have yet. A failed insert leaves it at 0 and
    // puts the reason in m_lastError, and AddRow looks at both.
    if (Grid1->RowID(row) == 0) {
        qint64 id = 0;
        const TWriteResult result = m_codes.InsertPlaceholder(id);
        if (result.Done()) {
            Grid1->SetRowID(row, id);
            SetRowMarks(row, false, false);
        } else {
            m_lastError = result.Reason;
        }
    }
    // Reads the new record into the cache now, so that a failed read is raised to the caller
    // instead of just leaving the cells blank during painting.
    if (Grid1->RowID(row) != 0)
        GetRowRecord(Grid1->RowID(row));
    Grid1->InvalidateRow(row);
}

void TCodeTablePage::AddRow() {
    // A new row is stored at once: not into a file that is no longer where it was opened.
    if (!EnsureInventoryInPlace())
        return;
    const int current = Grid1->Row();
    // The new row takes the place of the current one, which moves down. Without a current data row
    // it goes to the end, which in an empty grid is the first data row.
    const int row = Grid1->IsDataRow(current) ? current : Grid1->RowCount();
    Grid1->InsertRow(row);
    // Emptied so that the message below cannot show the reason of an earlier failure.
    m_lastError.clear();
    try {
        StoreNewRow(row);
    } catch (...) {
        // Only a row that was never stored is taken out again. If the insert worked and the read
        // after it failed, the database row exists and its grid row stays.
        if (Grid1->RowID(row) == 0)
            Grid1->DeleteRow(row);
        throw;
    }
    if (Grid1->RowID(row) == 0) {
        // Nothing was stored: a row that can never be saved would only take the user's typing.
        Grid1->DeleteRow(row);
        EnableControls();
        ShowError(QStringLiteral("The new row could not be stored.") + QStringLiteral("\r\n\r\n") +
                  m_lastError);
        return;
    }
    // Keeps the cursor off the fixed column 0, where nothing can be typed.
    Grid1->FocusCell(qMax(1, Grid1->Col()), row);
    Grid1->InvalidateRow(row);
    UpdateMenu();
    EnableControls();
}

// The usage counts are queried one after the other and the first that is not zero ends the search,
// so the message names one kind of use: a code used by 3 items and 2 documents is reported as used
// by 3 items. Nothing is deleted here; DeleteStoredRow does that during a save.
void TCodeTablePage::ToggleDeletionMark(int row) {
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    const QString used = QStringLiteral("This code is used by ");
    QString refusal;
    qint64 n = 0;
    if (id == kReservedCodeID) {
        refusal = QStringLiteral("This code cannot be deleted.");
    } else if ((n = CountItemsUsing(id)) > 0) {
        refusal = used + QString::number(n) + QStringLiteral(" items and cannot be deleted.");
    } else if ((n = CountValuesUsing(id)) > 0) {
        refusal = used + QString::number(n) + QStringLiteral(" Values and cannot be deleted.");
    } else if ((n = CountDocsUsing(id)) > 0) {
        refusal = used + QString::number(n) + QStringLiteral(" Documents and cannot be deleted.");
    } else if (TableName().toUpper() == QStringLiteral("TBLVALESCTYPES") &&
               (n = CountRatesUsing(id)) > 0) {
        // Rates hang on escalation types alone, so this count is asked for that table only. The
        // table name is compared in upper case because RefTables writes it in mixed case.
        refusal = QStringLiteral("This ValEscType has ") + QString::number(n) +
                  QStringLiteral(" ValEscRate(s) associated with it.") +
                  QStringLiteral("\r\n\r\n") + QStringLiteral("It cannot be deleted.");
    }
    if (!refusal.isEmpty()) {
        ShowInformation(refusal);
        return;
    }
    // The modified mark is carried over: a row that was edited, marked and then unmarked still has
    // its edit saved.
    SetRowMarks(row, !Grid1->RowDeleted(row), Grid1->RowModified(row));
    NoUnsavedChanges = false;
    Grid1->InvalidateRow(row);
    EnableControls();
}

// ---- Saving ----------------------------------------------------------------------------------

QString TCodeTablePage::RowName(int row) {
    return QStringLiteral("CODE '") + GetRowRecord(Grid1->RowID(row))->CODE + QStringLiteral("'");
}

bool TCodeTablePage::DeleteStoredRow(int row) {
    // A row with ID 0 exists only in the grid, so it skips the database and is simply removed.
    const qint64 id = Grid1->RowID(row);
    if (id != 0) {
        // The store reports use at the time of the deletion, since the counts taken when the row
        // was marked may be out of date by now.
        bool inUse = false;
        const TWriteResult result = Store().DeleteRow(id, inUse);
        if (!result.Done()) {
            // The row stays, marked, so that a later save can finish the deletion.
            ShowError(RowName(row) + QStringLiteral(" was not deleted.") +
                      QStringLiteral("\r\n\r\n") + result.Reason);
            return false;
        }
        if (inUse) {
            // Another program started using the code after it was marked: it stays, unmarked.
            ShowError(RowName(row) +
                      QStringLiteral(" was not deleted: another program has started using it "
                                     "since it was marked for deletion."));
            // Only the deletion mark is taken off; an edit made to the row stays marked and can
            // still be saved.
            SetRowMarks(row, false, Grid1->RowModified(row));
            Grid1->InvalidateRow(row);
            return false;
        }
    }
    // Reached only when the database row is gone or never existed, so the grid does not lose a row
    // that is still stored.
    Grid1->DeleteRow(row);
    return true;
}

QString TCodeTablePage::RowCaption(qint64 id) {
    const int row = m_grid.RowOf(id);
    // An ID that is no longer in the grid has no row to name, so the base class supplies the
    // caption.
    return row >= 0 ? RowName(row) : TRecordGridRows::RowCaption(id);
}

bool TCodeTablePage::WriteStoredRow(int row) {
    const qint64 id = Grid1->RowID(row);
    TReferenceTableStore& store = Store();
    // The record grid runs the write and gets three steps to choose from: update the row, settle a
    // conflict by keeping either version, or insert the record under a new ID when its row has
    // been deleted.
    const TWriteResult result = m_grid.WriteEditedRow(
        row, {[&store, id] { return store.Update(id); },
              [&store, id](const TWriteResult& conflict, bool keepMine) {
                  store.ResolveConflict(id, conflict, keepMine);
              },
              [&store, id](qint64& newID) { return store.InsertAsNew(id, newID); }});
    // Only a real failure leaves a text. Other outcomes that are not done return false with
    // m_lastError unchanged, so UpdateStoredRow, which empties it first, shows no box for them.
    if (result.Outcome == TWriteResult::Failed)
        m_lastError = result.Reason;
    return result.Done();
}

bool TCodeTablePage::UpdateStoredRow(int row) {
    const qint64 id = Grid1->RowID(row);
    if (id == 0)
        return false;
    // A copy, so that the message names the code as the user typed it even if the write changes
    // the cached record.
    const TCodeTableData record = *GetRowRecord(id);
    m_lastError.clear();
    const bool done = WriteStoredRow(row);
    if (!done && !m_lastError.isEmpty())
        ShowError(QStringLiteral("Duplicate CODE: '") + record.CODE + QStringLiteral("'.") +
                  QStringLiteral("\r\n\r\n") + QStringLiteral("Update not saved."));
    Grid1->InvalidateGrid();
    EnableControls();
    return done;
}

void TCodeTablePage::SaveRow(int row) {
    // Deletion is tested first: a row both edited and marked is deleted without its edit being
    // written.
    if (Grid1->RowDeleted(row))
        DeleteStoredRow(row);
    else if (Grid1->RowModified(row))
        UpdateStoredRow(row);
}

void TCodeTablePage::SaveChanges(bool silent) {
    // The record grid finds the marked rows and hands them back to SaveRow. Deletions run from the
    // last row up, so removing one does not shift the rows still to be handled.
    m_grid.SaveMarkedRows(silent);
}

void TCodeTablePage::SaveFinished(bool silent) {
    if (silent)
        return;
    EnableControls();
    UpdateMenu();
    Grid1->InvalidateGrid();
}

void TCodeTablePage::SaveData() {
    TCursorGuard busy;
    SaveChanges(true);
}

// ---- State shown -----------------------------------------------------------------------------

void TCodeTablePage::ApplyEnableRules() {
    m_grid.ApplyGridLinePrefs();
    // Both are asked because m_editorOpen is set and cleared by the editor events, while
    // EditorMode is the grid's own state. While either holds, all four buttons are off.
    const bool editing = m_editorOpen || Grid1->EditorMode();
    btnRowAdd->setEnabled(!editing);
    btnRowDelete->setEnabled(!editing && Grid1->IsDataRow(Grid1->Row()));
    btnRefresh->setEnabled(!editing && Grid1->RowCount() > Grid1->FixedRows());
    btnSaveChanges->setEnabled(!editing && !NoUnsavedChanges);
}

void TCodeTablePage::FitDescrColumn() {
    if (!m_fillDescr)
        return;
    // A further 24 pixels are kept back. At a grid width of 400 with columns of 20 and 80, DESCR
    // gets 276; at a width of 150 the sum leaves 26, and the minimum of 64 applies.
    const int width = Grid1->width() - 24 - Grid1->ColWidths(0) - Grid1->ColWidths(1);
    Grid1->SetColWidths(2, qMax(64, width));
}

void TCodeTablePage::UpdateFormDisplay() {
    m_grid.ApplyAlternateRowPrefs();
    Grid1->AutoSizeRows();
    // Measures the codes afresh, so unlike in WidenColumns the column may shrink here.
    // FitDescrColumn has to come after it, because it shares out what column 1 leaves.
    Grid1->AutoSizeCol(1);
    Grid1->SetColWidths(1, Grid1->ColWidths(1) + kSlack);
    FitDescrColumn();
    Grid1->InvalidateGrid();
    NeedsDisplay = false;
}
