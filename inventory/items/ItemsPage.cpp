#include "items/ItemsPage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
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

void TItemsPage::RefreshKGrid() {
    m_grid.BeginReload();
    if (!m_grid.ConfirmReload(false))
        return;
    TSQLite3Database* db = m_store.DB();
    QString listError;
    m_listComplete = true;
    m_listNarrowed = !ItemsFilterCondition.isEmpty() || !m_findText.isEmpty();
    SelectedItemIDs.clear();
    Grid1->BeginUpdate();
    try {
        Grid1->ClearRows();
        m_store.Cache().Clear();
        if (db && db->IsConnected()) {
            TItemsListQuery query;
            query.FilterCondition = ItemsFilterCondition;
            query.FindCondition = FindItemsCondition(db, m_findText);
            if (!m_findText.isEmpty())
                query.FindParameter = FindItemsParameter(m_findText);
            query.FindID = FindItemsID(m_findText);
            query.OrderBy =
                m_grid.OrderBy([](int col) { return QString::fromLatin1(kSortKeys[col]); });
            // The rows are built as the IDs come and handed to the grid in one go: a hundred
            // thousand single appends, or a second pass over the IDs, cost more than the query.
            std::vector<TDataGridRow> rows;
            rows.reserve(1024);
            m_minID = 0;
            m_maxID = 0;
            m_listComplete = m_store.List(
                query,
                [&](qint64 id) {
                    rows.push_back(TDataGridRow{id});
                    NoteWidestID(id);
                },
                listError);
            Grid1->SetRows(std::move(rows));
        }
        NoUnsavedChanges = true;
    } catch (...) {
        Grid1->EndUpdate();
        // The rows are gone: the count says so.
        EnableControls();
        throw;
    }
    Grid1->EndUpdate();
    m_grid.FinishReload();
    SizeColumns();  // codes may have been added or renamed since the last load
    EnableControls();
    // What was read is shown, and said to be only part of the list.
    if (!m_listComplete)
        ShowError(QStringLiteral("The items list could not be read to the end:") +
                  QStringLiteral("\r\n\r\n") + listError + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Only the first %1 items are listed.").arg(Grid1->RowCount() - 1));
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
