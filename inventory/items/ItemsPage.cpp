#include "items/ItemsPage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "controls/CursorGuard.h"
#include "controls/DataGrid.h"
#include "controls/StoredColors.h"
#include "items/FindText.h"
#include "shell/CodesChangedNotice.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

std::function<bool()> ItemsFilterDialog;

void ReloadItemsPages() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TItemsPage* page : top->findChildren<TItemsPage*>()) {
            try {
                page->RefreshKGrid();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        }
}

namespace {

constexpr int kColCount = 8;
// Room around a cell's text (the grid's padding and line), and a little more so that a text
// measured to the pixel is never cut short.
constexpr int kCellPadding = 2 * 3 + 1;
constexpr int kSlack = 4;
// How long the find box waits after a key before it lists: longer than the gap between a
// scanner's keys or a fast typist's, short enough not to be noticed.
constexpr int kFindPauseMs = 15;

const char* const kHeaders[kColCount] = {
    "", "ID", "DESCR", "CATEGORY", "SUB_CATEGORY", "LOCATION", "OWNER", "ValEscType"};
const char* const kSortKeys[kColCount] = {
    "",
    " ORDER BY A.ID",
    " ORDER BY A.DESCR",
    " ORDER BY B.CODE",
    " ORDER BY C.CODE",
    " ORDER BY D.CODE",
    " ORDER BY E.CODE",
    " ORDER BY F.CODE",
};

// The reference list whose codes a code column shows (columns 3 to 7).
const TCodeList* CodeListOfColumn(int col) {
    switch (col) {
        case 3:
            return &CategoriesList();
        case 4:
            return &SubCategoriesList();
        case 5:
            return &LocationsList();
        case 6:
            return &OwnersList();
        default:
            return &ValEscTypesList();
    }
}

TRecordGridOptions GridOptions() {
    TRecordGridOptions options;
    options.NotSavedHeading = QStringLiteral("These items were not saved:");
    return options;
}

}  // namespace

TItemsPage::TItemsPage(QWidget* owner, const TPageParams& params)
    : TCommandPage(owner, params),
      m_store(params.DB, params.TableName),
      m_grid(this, this, GridOptions()) {
    setObjectName(QStringLiteral("PgItems"));
    m_findPause.setSingleShot(true);
    m_findPause.setInterval(kFindPauseMs);
    connect(&m_findPause, &QTimer::timeout, this, &TItemsPage::StartFindList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    CreateRowCommandBar(this);
    lblItemCount = new QLabel(this);
    lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    top->addWidget(ToolBar1);
    top->addSpacing(12);
    top->addWidget(lblItemCount);
    top->addStretch(1);
    CreateFindBox(top);
    layout->addLayout(top);
    CreateGrid();
    layout->addWidget(Grid1, 1);
    // The row height for the font the page starts with, while there are no rows to resize.
    Grid1->AutoSizeRows();

    connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged, this,
            &TItemsPage::ReloadCodes);

    NoUnsavedChanges = true;
    // The list itself is loaded by the first update once the page sits in its tab.
    EnableControls();
}

TItemsPage::~TItemsPage() {
    // The page goes with its tab or with the inventory: its choice is no longer there.
    SelectedItemIDs.clear();
    m_store.Free();
}

void TItemsPage::CreateFindBox(QHBoxLayout* top) {
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
    edtFind->setToolTip(
        QStringLiteral("Lists the items whose description, serial number, barcode, manufacturer, "
                       "model or notes contain this text, or whose category, location, owner or "
                       "sub-category does (its code or description). Enter on a barcode or a "
                       "label's QIV-ITEM:<id> opens its item; Esc clears."));
    edtFind->setClearButtonEnabled(true);
    edtFind->setMinimumWidth(220);
    edtFind->installEventFilter(this);
    top->addWidget(edtFind);
    top->addSpacing(4);
    connect(edtFind, &QLineEdit::textChanged, this,
            [this](const QString& text) { edtFindTextChanged(text); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { FindBarcode(); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        edtFind->setFocus(Qt::ShortcutFocusReason);
        edtFind->selectAll();
    });
}

void TItemsPage::CreateGrid() {
    Grid1 = m_grid.CreateGrid(this, kColCount);
    for (int col = 0; col < kColCount; ++col)
        Grid1->SetColFormats(col, {Grid1->DfltFmtStr4Fmt(), Grid1->DfltFmtStr4FmtCurr(),
                                   Grid1->DfltFmtStr4FmtDT(), Grid1->DfltFmtStr4FmtFlt()});
    Grid1->SetOptions(goColSizing | goDrawFocusSelected | goEnterMoves | goFixedHorzLine |
                      goFixedVertLine | goHorzLine | goIndicateSelection | goRangeSelect |
                      goRowSelect | goRowSorting | goVertLine);
    Grid1->SetOptions2(go2ColorAlternateRows | go2ColorDeleteRow | go2ColorModifiedRow |
                       go2EnterWraps | go2FixedRCClickSelect | go2TrimWhiteSpace |
                       go2RowDeleteFontStyles | go2RowModifiedFontStyles | go2FocusedRowArrow);
    Grid1->SetRowModifiedFontStyle(fsBold | fsItalic);
    // A medium grey until the settings give theirs.
    Grid1->SetCellLinesColor(kors::clMedGray);
    Grid1->SetDefaultRowHeight(21);
    Grid1->SetColAlignment(1, halRight);
    Grid1->SetColWidths(2, 256);

    Grid1->OnCustomSortRows = [this](TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted) {
        m_grid.SortByReload(col, mode, sorted, [this] { RefreshKGrid(); });
    };
    Grid1->OnDblClick = [this](TDataGrid*) {
        if (Grid1->IsDataRow(Grid1->Row()))
            EditCurrentItem();
    };
    Grid1->OnDrawCell = [this](TDataGrid*, int col, int row, QPainter* painter, const QRect& rect,
                               TDataGridDrawState state) {
        Grid1->DefaultDrawCell(col, row, painter, rect, state, Grid1->CellText(col, row, true));
    };
    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool) {
        text = CellText(col, row);
    };
    Grid1->OnKeyDown = [this](TDataGrid*, QKeyEvent* key, bool& handled) {
        GridKeyDown(key, handled);
    };
    Grid1->OnMouseClickCellFixed = [this](TDataGrid*, int col, int row, Qt::KeyboardModifiers) {
        m_grid.CornerClick(col, row);
    };
    connect(Grid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { PublishSelection(); });
}

void TItemsPage::PublishSelection() {
    QVector<qint64> ids;
    if (QItemSelectionModel* selection = Grid1->selectionModel()) {
        // The ranges, not selectedRows(): a whole list chosen is one range, and asking every
        // cell of a hundred thousand rows would take a while on each click.
        std::vector<bool> chosen;
        for (const QItemSelectionRange& range : selection->selection()) {
            const int last = range.bottom() + Grid1->FixedRows();
            if (last >= static_cast<int>(chosen.size()))
                chosen.resize(static_cast<size_t>(last) + 1, false);
            for (int row = range.top() + Grid1->FixedRows(); row <= last; ++row)
                chosen[static_cast<size_t>(row)] = true;
        }
        for (int row = 0; row < static_cast<int>(chosen.size()); ++row)
            if (chosen[static_cast<size_t>(row)] && Grid1->IsDataRow(row))
                ids << Grid1->RowID(row);
    }
    if (ids.size() < 2)
        ids.clear();
    SelectedItemIDs = ids;
}

void TItemsPage::ReloadCodes() {
    for (int row = Grid1->FixedRows(); row < Grid1->RowCount(); ++row)
        m_store.RenewCodes(Grid1->RowID(row));
    SizeColumns();
    Grid1->InvalidateGrid();
}

void TItemsPage::NoteWidestID(qint64 id) {
    m_minID = qMin(m_minID, id);
    m_maxID = qMax(m_maxID, id);
}

void TItemsPage::ReleaseChild() {
    CancelFindList();
    m_grid.SaveBeforeClose();
    m_store.Free();
    TCommandPage::ReleaseChild();
}

qint64 TItemsPage::CurrentRecordID() const {
    const int row = Grid1->Row();
    return Grid1->IsDataRow(row) ? Grid1->RowID(row) : 0;
}

QWidget* TItemsPage::MainControl() {
    return Grid1;
}

void TItemsPage::showEvent(QShowEvent* event) {
    TCommandPage::showEvent(event);
    Grid1->setFocus();
}

bool TItemsPage::RunCommand(int tag) {
    switch (tag) {
        case commandtag::RowAdd:
            AddItemRow();
            break;
        case commandtag::RowDelete:
            ToggleItemDeleteMark(Grid1->Row());
            break;
        case commandtag::RowDuplicate:
            DuplicateItemRow();
            break;
        case commandtag::RowEdit:
            EditCurrentItem();
            break;
        case commandtag::SetFilter:
            if (btnSetFilter->isEnabled())
                btnSetFilterClick();
            break;
        case commandtag::Refresh:
            RefreshKGrid();
            break;
        case commandtag::Save:
            FormDataSave();
            break;
        default:
            return TCommandPage::RunCommand(tag);
    }
    return true;
}

// ---- Loading ---------------------------------------------------------------------------------

TItemsListQuery TItemsPage::ListQuery(TSQLite3Database* db, const QString& findText) {
    TItemsListQuery query;
    query.FilterCondition = ItemsFilterCondition;
    query.FindCondition = FindItemsCondition(db, findText);
    if (!findText.isEmpty()) {
        query.FindParameter = FindItemsParameter(findText);
        query.BarcodeKeys = BarcodeKeys(findText);
    }
    query.FindID = FindItemsID(findText);
    query.OrderBy = m_grid.OrderBy([](int col) { return QString::fromLatin1(kSortKeys[col]); });
    return query;
}

void TItemsPage::RefreshKGrid() {
    // A reload lists the box's text as it is now: a list still to come for it is not needed.
    CancelFindList();
    const QString listed = m_findText;
    m_findText = m_typedFind;
    auto refused = [this, &listed] {
        m_findText = listed;
        RestoreFindText();
    };
    m_grid.BeginReload();
    try {
        if (!m_grid.ConfirmReload(false)) {
            refused();
            return;
        }
    } catch (...) {
        refused();
        throw;
    }
    TSQLite3Database* db = m_store.DB();
    std::vector<qint64> ids;
    QString listError;
    bool complete = true;
    if (db && db->IsConnected()) {
        try {
            ids.reserve(1024);
            complete = m_store.ListIDs(ListQuery(db, m_findText), ids, listError);
        } catch (...) {
            // What was listed may no longer be: the rows go, and the count says so.
            SelectedItemIDs.clear();
            Grid1->BeginUpdate();
            Grid1->ClearRows();
            m_store.Cache().Clear();
            Grid1->EndUpdate();
            EnableControls();
            refused();
            throw;
        }
    }
    ShowListedRows(std::move(ids), complete, listError);
}

void TItemsPage::ShowListedRows(std::vector<qint64>&& ids, bool complete, const QString& error) {
    m_listComplete = complete;
    m_listNarrowed = !ItemsFilterCondition.isEmpty() || !m_findText.isEmpty();
    SelectedItemIDs.clear();
    std::vector<TDataGridRow> rows;
    rows.reserve(ids.size());
    m_minID = 0;
    m_maxID = 0;
    for (const qint64 id : ids) {
        rows.push_back(TDataGridRow{id});
        NoteWidestID(id);
    }
    ids = std::vector<qint64>();
    Grid1->BeginUpdate();
    Grid1->ClearRows();
    m_store.Cache().Clear();
    Grid1->SetRows(std::move(rows));
    NoUnsavedChanges = true;
    Grid1->EndUpdate();
    m_grid.FinishReload();
    SizeColumns();  // codes may have been added or renamed since the last load
    EnableControls();
    // What was read is shown, and said to be only part of the list.
    if (!complete)
        ShowError(QStringLiteral("The items list could not be read to the end:") +
                  QStringLiteral("\r\n\r\n") + error + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Only the first %1 items are listed.").arg(Grid1->RowCount() - 1));
}

// ---- Find as you type ------------------------------------------------------------------------

void TItemsPage::edtFindTextChanged(const QString& text) {
    m_typedFind = text;
    // Whatever is being read is for an older text now.
    m_findReader.Cancel();
    if (text == m_findText && !m_findReader.Running()) {
        m_findPause.stop();
        return;
    }
    // Restarted by every key: keys that come at once start no list until they stop.
    m_findPause.start();
}

bool TItemsPage::FindPending() const {
    return m_findPause.isActive() || m_findReader.Running() || m_typedFind != m_findText;
}

void TItemsPage::CancelFindList() {
    m_findPause.stop();
    m_findReader.Cancel();
}

void TItemsPage::RestoreFindText() {
    m_typedFind = m_findText;
    if (edtFind->text() != m_findText) {
        const QSignalBlocker quiet(edtFind);
        edtFind->setText(m_findText);
    }
}

void TItemsPage::StartFindList() {
    if (m_findReader.Running() || m_findPause.isActive())
        return;  // its end or the pause's starts the next
    if (m_typedFind == m_findText)
        return;
    TSQLite3Database* db = m_store.DB();
    const QString file = CurrentInventoryFile();
    if (!db || !db->IsConnected() || file.isEmpty()) {
        RefreshKGrid();
        return;
    }
    // Asked before the read, so that the answer is about the list the user sees.
    m_grid.BeginReload();
    try {
        if (!m_grid.ConfirmReload(false)) {
            RestoreFindText();
            return;
        }
    } catch (...) {
        RestoreFindText();
        throw;
    }
    const QString text = m_typedFind;
    m_findReader.Start(file, ListQuery(nullptr, text), &RegisterFindFunctions,
                       [this, text](TItemsListRead& read) {
                           if (read.Cancelled || text != m_typedFind) {
                               StartFindList();
                               return;
                           }
                           FindListRead(read);
                       });
}

void TItemsPage::FindListRead(TItemsListRead& read) {
    if (!read.Complete && read.IDs.empty()) {
        // Not read at all (the file away, a statement refused): the list is read the usual
        // way, which reports the failure.
        RefreshKGrid();
        return;
    }
    // Rows marked or edited while the list was read: asked again.
    if (!m_grid.ConfirmReload(false)) {
        RestoreFindText();
        return;
    }
    m_findText = m_typedFind;
    ShowListedRows(std::move(read.IDs), read.Complete, read.Error);
}

void TItemsPage::UpdateFormContents() {
    // The refresh sets "no unsaved changes" itself, and only when it reloaded: a cancelled
    // question keeps the edits and their state.
    if (NeedsContents)
        RefreshKGrid();
    TCommandPage::UpdateFormContents();
}

// ---- Cells -----------------------------------------------------------------------------------

QString TItemsPage::CellText(int col, int row) {
    if (col < 0 || col >= kColCount)
        return QString();
    if (row < Grid1->FixedRows())
        return QString::fromLatin1(kHeaders[col]);
    if (col == 0)
        return QString();
    const TItemsData* r = nullptr;
    try {
        r = m_store.Record(Grid1->RowID(row));
    } catch (const ESQLite3Error&) {
        // Asked while painting, where nothing may pass: the cell stays blank, and the commands
        // on the row report the failure when they read the record.
        return QString();
    }
    switch (col) {
        case 1:
            return QString::number(r->ID);
        case 2:
            return r->DESCR;
        case 3:
            return r->CategoryCode;
        case 4:
            return r->SubCategoryCode;
        case 5:
            return r->LocationCode;
        case 6:
            return r->OwnerCode;
        default:
            return r->ValEscTypeCode;
    }
}

// ---- Filter ----------------------------------------------------------------------------------

void TItemsPage::btnSetFilterClick() {
    if (!ItemsFilterDialog || !ItemsFilterDialog())
        return;
    RefreshKGrid();
    Grid1->setFocus();
    NeedsDisplay = true;
    RefreshDisplay();
}

// ---- State shown -----------------------------------------------------------------------------

void TItemsPage::ApplyEnableRules() {
    QFont bold = lblItemCount->font();
    bold.setBold(true);
    lblItemCount->setFont(bold);
    const int count = Grid1->RowCount() - 1;
    lblItemCount->setText(
        QString::number(count) +
        (count == 1 ? QStringLiteral(" Item in ") : QStringLiteral(" Items in ")) +
        (m_listNarrowed ? QStringLiteral("(filtered) list") : QStringLiteral("list")) +
        (m_listComplete ? QString() : QStringLiteral(" (incomplete)")));
    m_grid.ApplyGridLinePrefs();
}

void TItemsPage::SizeColumns() {
    Grid1->AutoSizeRows();
    // The grid measures the rows on screen; the widest ID of all rows is known without loading
    // a record. Measured in the widest style a row may take.
    Grid1->AutoSizeCol(1);
    // The longest text is that of the smallest or the largest ID; digits share one width.
    const QString low = QString::number(m_minID);
    const QString high = QString::number(m_maxID);
    const QString idText = low.size() > high.size() ? low : high;
    QFont styled = Grid1->font();
    styled.setBold(true);
    styled.setItalic(true);
    const int idWidth = QFontMetrics(styled).horizontalAdvance(idText) + kCellPadding;
    Grid1->SetColWidths(1, qMax(Grid1->ColWidths(1), idWidth) + kSlack);
    // A code column is as wide as the widest code of its list (the header counts too), so that
    // no row further down is cut; the lists are short and already in memory.
    const QFontMetrics styledMetrics(styled);
    for (int col = 3; col < kColCount; ++col) {
        Grid1->AutoSizeCol(col);
        int widest = 0;
        for (const TCodeEntry& entry : *CodeListOfColumn(col))
            widest = qMax(widest, styledMetrics.horizontalAdvance(entry.Code));
        Grid1->SetColWidths(col, qMax(Grid1->ColWidths(col), widest + kCellPadding) + kSlack);
    }
}

void TItemsPage::changeEvent(QEvent* event) {
    TCommandPage::changeEvent(event);
    // Fonts change on every tab change and from the Options menu: the widths measured with the
    // old font would cut the texts.
    if (event->type() == QEvent::FontChange)
        SizeColumns();
}

void TItemsPage::UpdateFormDisplay() {
    if (NeedsDisplay) {
        m_grid.ApplyAlternateRowPrefs();
        SizeColumns();
        EnableControls();
    }
    TCommandPage::UpdateFormDisplay();
}

void TItemsPage::UpdateMenu() {
    const bool editing = Grid1->EditorMode();
    const int rows = Grid1->RowCount();
    TRecordGrid::ApplyCommandStates({
        {commandtag::RowAdd, btnRowAdd, !editing},
        {commandtag::RowDelete, btnRowDelete, !editing && rows > 1},
        {commandtag::RowDuplicate, btnRowDuplicate, !editing && rows > 1, true},
        {commandtag::RowEdit, btnRowEdit, !editing && rows > 0, true},
        {commandtag::SetFilter, btnSetFilter, !editing, true},
        {commandtag::Refresh, btnRefresh, !editing && rows > 1},
        {commandtag::Save, btnSaveChanges, !editing && rows > 0 && !NoUnsavedChanges},
    });
}

void TItemsPage::SaveData() {
    TCursorGuard busy;
    SaveChanges(false);
    Grid1->InvalidateGrid();
}
