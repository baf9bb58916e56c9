/*
 * Shows a table whose texts are fetched through callbacks when they are needed. Callers count the
 * header row and the fixed column as cells of the grid, while the model holds data cells only, so
 * m_fixedRows and m_fixedCols are added or taken off wherever the two meet. Clicks, keys and
 * closing editors move the current cell through FocusCell or the selection model, and
 * currentChanged then brings m_col up to date. While m_inReset is set, a newly asked-for cell is
 * only recorded, and ModelWasReset applies it at the end.
 */
#include "controls/KGrid.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "controls/KGridDelegate.h"
#include "controls/KGridHeader.h"
#include "controls/KGridModel.h"

namespace {

// Rows measured by AutoSizeCol while the grid has not been laid out yet: one screenful.
constexpr int kUnlaidScreenRows = 40;
// AutoSizeCol adds this width and one padding to a sorted column's header text, the same amount
// DefaultDrawCell takes from the text for the arrow. The two have to stay in step, or an autosized
// header is cut short.
constexpr int kSortArrowWidth = 8;
constexpr int kSortArrowHeight = 4;

}  // namespace

// The order matters here: the model's callbacks, then headers and delegate, then setModel, then
// the rewiring of signals, and last the columns and options, which use all of these.
TKGrid::TKGrid(QWidget* parent) : QTableView(parent) {
    m_model = new TKGridModel(this);
    // The model asks in its own coordinates. With one fixed row and one fixed column, its cell (0,
    // 0) is column 1, row 1 of the grid.
    m_model->TextSource = [this](int row, int col, bool forDisplay) {
        return CellText(col + m_fixedCols, row + m_fixedRows, forDisplay);
    };
    m_model->HeaderTextSource = [this](int section) {
        // Header texts are the cells of grid row 0. Without a fixed row that row holds data, so
        // the header gets an empty text.
        return m_fixedRows > 0 ? CellText(section + m_fixedCols, 0, true) : QString();
    };
    m_model->TextSink = [this](int row, int col, const QString& text) {
        if (OnSetTextData)
            OnSetTextData(this, col + m_fixedCols, row + m_fixedRows, text);
    };
    m_model->AlignmentSource = [this](int col) { return AlignmentOf(col + m_fixedCols); };

    m_hHeader = new TKGridHeader(Qt::Horizontal, this);
    m_vHeader = new TKGridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_hHeader);
    setVerticalHeader(m_vHeader);
    m_delegate = new TKGridDelegate(this);
    setItemDelegate(m_delegate);

    // Connected before setModel, so it runs ahead of whatever the view itself connects to this
    // signal, and ModelAboutToBeReset reads the current row while it still stands.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { ModelAboutToBeReset(); });
    setModel(m_model);
    // After setModel, so that the view has finished its own reset when the grid restores the
    // current cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ModelWasReset(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { RowsWereInserted(); });

    // QTableView selects whole columns and rows on header presses and sizes sections from
    // every row on a handle double-click; the grid has its own rules for both.
    for (QHeaderView* header :
         {static_cast<QHeaderView*>(m_hHeader), static_cast<QHeaderView*>(m_vHeader)}) {
        // A null receiver and slot drop every connection of the signal, so the grid's own
        // connections to these headers have to be made after this loop.
        disconnect(header, &QHeaderView::sectionPressed, nullptr, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, nullptr, nullptr);
        disconnect(header, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    }
    connect(m_hHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        HeaderClicked(section + m_fixedCols, m_hHeader->LastModifiers());
    });
    connect(m_vHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        FixedColClicked(section + m_fixedRows, m_vHeader->LastModifiers());
    });
    connect(m_hHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { AutoSizeCol(section + m_fixedCols); });

    // The corner button is found as a direct child of the view. Its own click, which selects all,
    // gives way to CornerClicked, and the event filter takes over its painting. If there is no
    // such button m_corner stays unset, which is why UpdateHeaders tests it.
    const auto buttons = findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    if (!buttons.isEmpty()) {
        m_corner = buttons.first();
        disconnect(m_corner, &QAbstractButton::clicked, nullptr, nullptr);
        connect(m_corner, &QAbstractButton::clicked, this, [this] { CornerClicked(); });
        m_corner->installEventFilter(this);
    }

    setShowGrid(false);  // lines are drawn per cell, horizontal and vertical independently
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    // Without this the style's minimum section size would widen columns that are meant to be very
    // narrow.
    m_hHeader->setMinimumSectionSize(0);
    m_hHeader->setDefaultSectionSize(m_defaultColWidth);
    m_hHeader->setStretchLastSection(false);
    m_hHeader->setSectionsMovable(false);
    m_vHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_vHeader->setMinimumSectionSize(1);
    m_vHeader->setDefaultSectionSize(m_rowHeight);

    // The count includes the fixed column: with one of those, the model gets 4 columns.
    SetColCount(5);
    m_col = m_fixedCols;
    ApplyOptions();
}

TKGrid::~TKGrid() = default;

// --- Rows and columns ---------------------------------------------------------------------

int TKGrid::RowCount() const {
    return m_fixedRows + m_model->RowCount();
}

void TKGrid::SetRowCount(int count) {
    // The count takes in the header row: with one, 10 gives 9 model rows. A count below
    // m_fixedRows leaves no data rows.
    m_model->SetRowCount(std::max(count, m_fixedRows) - m_fixedRows);
}

int TKGrid::ColCount() const {
    return static_cast<int>(m_cols.size());
}

// m_cols has one entry per grid column, the fixed one included. It changes before the model does,
// so anything the model sets off already sees the new ColCount(). New columns start with
// m_dfltFormats, and the count does not drop below m_fixedCols.
void TKGrid::SetColCount(int count) {
    count = std::max(count, m_fixedCols);
    while (ColCount() < count) {
        TColumn column;
        column.Formats = m_dfltFormats;
        m_cols.push_back(column);
    }
    if (ColCount() > count)
        m_cols.resize(static_cast<size_t>(count));
    m_model->SetColumnCount(count - m_fixedCols);
    // With one fixed column and the count cut to 3, a current column of 5 becomes 2. The inner max
    // keeps the clamp's bounds in order when no data column is left.
    if (!IsDataCol(m_col))
        m_col = std::clamp(m_col, m_fixedCols, std::max(m_fixedCols, count - 1));
}

void TKGrid::SetFixedRows(int count) {
    count = std::clamp(count, 0, 1);
    if (count == m_fixedRows)
        return;
    // The row count stays: row 0 turns from a data row into the header or back. Every cell
    // moves between grid and model coordinates, so this is one model reset.
    m_model->BeginUpdate();
    if (count > m_fixedRows) {
        m_model->RemoveRows(0, 1);
    } else {
        m_model->InsertRows(0, 1);
    }
    // The row remembered for the reset is a grid row, and since the total count is kept it still
    // names the same row under the new offset. If it was row 0 and that row is now the header,
    // ModelWasReset moves the focus to row 1.
    m_fixedRows = count;
    m_model->EndUpdate();
    m_hHeader->setVisible(m_fixedRows > 0);
    InvalidateGrid();
}

// Works as SetFixedRows does: the total stays and m_cols is not touched, so column 0 keeps its
// alignment, formats and sort mode when it turns fixed or back.
void TKGrid::SetFixedCols(int count) {
    count = std::clamp(count, 0, 1);
    if (count == m_fixedCols)
        return;
    m_model->BeginUpdate();
    if (count > m_fixedCols) {
        m_model->RemoveColumns(0, 1);
    } else {
        m_model->InsertColumns(0, 1);
    }
    m_fixedCols = count;
    m_model->EndUpdate();
    m_vHeader->setVisible(m_fixedCols > 0);
    // The current column must be a data column, which column 0 no longer is once it is fixed.
    if (!IsDataCol(m_col))
        m_col = m_fixedCols;
    updateGeometries();
    InvalidateGrid();
}

void TKGrid::InsertRow(int at) {
    InsertRows(at, 1);
}

void TKGrid::InsertRows(int at, int count) {
    // A position in the header moves to the first data row and one past the end moves to the end,
    // so InsertRows(0, 1) under a header row inserts at grid row 1.
    at = std::clamp(at, m_fixedRows, RowCount());
    m_model->InsertRows(at - m_fixedRows, count);
}

void TKGrid::DeleteRow(int at) {
    DeleteRows(at, 1);
}

void TKGrid::DeleteRows(int at, int count) {
    if (!IsDataRow(at))
        return;
    m_model->RemoveRows(at - m_fixedRows, count);
}

// Returns the new row's grid number: with a header and 3 data rows, the row goes to model row 3
// and the result is 4. The ID is written after the insertion, so code that runs on rowsInserted
// does not see it yet.
int TKGrid::AppendRow(qint64 id) {
    m_model->InsertRows(m_model->RowCount(), 1);
    const int row = RowCount() - 1;
    m_model->Row(row - m_fixedRows).ID = id;
    return row;
}

void TKGrid::ClearRows() {
    SetRowCount(m_fixedRows);
}

bool TKGrid::IsDataRow(int row) const {
    return row >= m_fixedRows && row < RowCount();
}

bool TKGrid::IsDataCol(int col) const {
    return col >= m_fixedCols && col < ColCount();
}

const TKGridRow* TKGrid::RowData(int row) const {
    // Null for the header row and for rows out of range. The row getters and setters below test
    // the pointer instead of the range.
    return IsDataRow(row) ? &m_model->Row(row - m_fixedRows) : nullptr;
}

TKGridRow* TKGrid::RowData(int row) {
    return IsDataRow(row) ? &m_model->Row(row - m_fixedRows) : nullptr;
}

qint64 TKGrid::RowID(int row) const {
    const TKGridRow* data = RowData(row);
    // 0 is also the answer for a row that does not exist, so it cannot be told from a row whose ID
    // is 0.
    return data ? data->ID : 0;
}

void TKGrid::SetRowID(int row, qint64 id) {
    if (TKGridRow* data = RowData(row))
        data->ID = id;
}

bool TKGrid::RowDeleted(int row) const {
    const TKGridRow* data = RowData(row);
    return data && data->Deleted;
}

void TKGrid::SetRowDeleted(int row, bool deleted) {
    if (TKGridRow* data = RowData(row)) {
        data->Deleted = deleted;
        InvalidateRow(row);
    }
}

bool TKGrid::RowModified(int row) const {
    const TKGridRow* data = RowData(row);
    return data && data->Modified;
}

void TKGrid::SetRowModified(int row, bool modified) {
    if (TKGridRow* data = RowData(row)) {
        data->Modified = modified;
        InvalidateRow(row);
    }
}

// Turns grid coordinates into a model index: with one fixed row and one fixed column, column 2,
// row 3 becomes model row 2, column 1. It checks no range itself, so it has to be given a data
// cell.
QModelIndex TKGrid::IndexOf(int col, int row) const {
    return m_model->index(row - m_fixedRows, col - m_fixedCols);
}

// --- Current cell, selection, scrolling ---------------------------------------------------

int TKGrid::Col() const {
    // During a reset, a column already asked for through FocusCell or SelectRow counts as the
    // current one.
    if (m_inReset && m_pendingCol >= 0)
        return m_pendingCol;
    return m_col;
}

int TKGrid::Row() const {
    // During a reset the recorded rows answer instead of the view's current index: the row asked
    // for since, else the one from before. That row may lie past the rows now left, and then the
    // result is -1.
    if (m_inReset) {
        const int row = m_pendingRow >= 0 ? m_pendingRow : m_resetRow;
        return IsDataRow(row) ? row : -1;
    }
    const QModelIndex current = currentIndex();
    return current.isValid() ? GridRow(current) : -1;
}

// Makes a data cell current and selects it alone, or its whole row with goRowSelect. False means
// the position is no data cell. True during a reset means that the cell was recorded, not that it
// is current yet.
bool TKGrid::FocusCell(int col, int row) {
    if (!IsDataCol(col) || !IsDataRow(row))
        return false;
    if (m_inReset) {
        // The view is between a model reset's begin and end; the cell is applied at its end.
        m_pendingCol = col;
        m_pendingRow = row;
        return true;
    }
    const QModelIndex index = IndexOf(col, row);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_options & goRowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    // currentChanged also sets m_col, but it is not called when the index was current already, so
    // the column is set here too.
    m_col = col;
    scrollTo(index);
    return true;
}

void TKGrid::SelectRow(int row) {
    if (!IsDataRow(row))
        return;
    // The current column is kept, so selecting a row does not move the focus sideways. With no
    // visible column there is no cell to make current, and nothing happens.
    const int col = IsDataCol(Col()) ? Col() : FirstVisibleCol();
    if (col < 0)
        return;
    // Only the cell is recorded here. ModelWasReset applies it through FocusCell, where
    // goRowSelect decides whether the whole row is selected.
    if (m_inReset) {
        m_pendingCol = col;
        m_pendingRow = row;
        return;
    }
    const QModelIndex index = IndexOf(col, row);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool TKGrid::IsCellSelected(int col, int row) const {
    if (!IsDataCol(col) || !IsDataRow(row) || m_inReset)
        return false;
    return selectionModel()->isSelected(IndexOf(col, row));
}

void TKGrid::ScrollToCell(int col, int row) {
    if (IsDataCol(col) && IsDataRow(row) && !m_inReset)
        scrollTo(IndexOf(col, row));
}

int TKGrid::TopRow() const {
    if (m_model->RowCount() == 0)
        return -1;
    // rowAt gives -1 when no row lies at the top edge; the first row is taken then.
    const int row = rowAt(0);
    return (row < 0 ? 0 : row) + m_fixedRows;
}

int TKGrid::VisibleRowCount() const {
    // Counts whole rows: a height of 205 with rows of 20 gives 10, and the part of an eleventh row
    // is left out. The max guards the division.
    return viewport()->height() / std::max(1, m_rowHeight);
}

// --- Sizes and alignment ------------------------------------------------------------------

int TKGrid::ColWidths(int col) const {
    if (!ValidCol(col))
        return 0;
    if (col < m_fixedCols)
        return m_fixedColWidth;
    const int section = col - m_fixedCols;
    return isColumnHidden(section) ? 0 : columnWidth(section);
}

void TKGrid::SetColWidths(int col, int width) {
    if (!ValidCol(col))
        return;
    width = std::max(0, width);
    if (col < m_fixedCols) {
        m_fixedColWidth = width;
        updateGeometries();
        InvalidateGrid();
        return;
    }
    const int section = col - m_fixedCols;
    // Width 0 is kept as a hidden section, and ColWidths reports it as 0 again. A later positive
    // width shows the column first and then sizes it.
    if (width == 0) {
        setColumnHidden(section, true);
        return;
    }
    if (isColumnHidden(section))
        setColumnHidden(section, false);
    setColumnWidth(section, width);
}

void TKGrid::SetDefaultColWidth(int width) {
    m_defaultColWidth = std::max(1, width);
    m_hHeader->setDefaultSectionSize(m_defaultColWidth);
}

bool TKGrid::ColHidden(int col) const {
    // A fixed column and an invalid one both count as not hidden, so a caller that needs a real
    // column has to check that as well.
    if (!IsDataCol(col))
        return false;
    const int section = col - m_fixedCols;
    return isColumnHidden(section) || columnWidth(section) == 0;
}

TKHAlign TKGrid::ColAlignment(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Align : halLeft;
}

void TKGrid::SetColAlignment(int col, TKHAlign align) {
    if (!ValidCol(col))
        return;
    m_cols[static_cast<size_t>(col)].Align = align;
    InvalidateGrid();
}

Qt::Alignment TKGrid::AlignmentOf(int col) const {
    switch (ColAlignment(col)) {
        case halCenter:
            return Qt::AlignHCenter;
        case halRight:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// Gives the range of model rows on screen, not grid rows. An empty grid gives 0 and -1, so a loop
// from first to last does not run. A height of 205 with rows of 20 gives 205 / 20 + 1 = 11 rows,
// the last one partly shown; from row 5 that is 5 to 15, if there are that many.
void TKGrid::VisibleDataRows(int& first, int& last) const {
    const int count = m_model->RowCount();
    first = 0;
    last = -1;
    if (count == 0)
        return;
    first = std::max(0, rowAt(0));
    const int rows =
        isVisible() ? viewport()->height() / std::max(1, m_rowHeight) + 1 : kUnlaidScreenRows;
    last = std::min(count - 1, first + rows - 1);
}

// Fits a column to its header text and to the rows now on screen, so the cost does not grow with
// the row count. Wider texts further down are not looked at. A hidden column is left alone,
// because setting a width would show it.
void TKGrid::AutoSizeCol(int col) {
    if (!ValidCol(col) || ColHidden(col))
        return;
    auto shown = [this](QString text) {
        if (m_options2 & go2TrimWhiteSpace)
            text = text.trimmed();
        return text;
    };
    int width = 0;
    const QFontMetrics plain(font());
    for (int row = 0; row < m_fixedRows; ++row) {
        int w = plain.horizontalAdvance(shown(CellText(col, row)));
        if (IsDataCol(col) && m_cols[static_cast<size_t>(col)].Sort != smNone)
            w += kSortArrowWidth + m_hPadding;
        width = std::max(width, w);
    }
    int first = 0;
    int last = -1;
    VisibleDataRows(first, last);
    for (int r = first; r <= last; ++r) {
        const int row = r + m_fixedRows;
        // The cell's real state is not used: ResolveStyle returns early for a focused cell,
        // without its row's font, and a bold marked row would then be measured in the plain font.
        const TKGridDrawState state = col < m_fixedCols ? TKGridDrawState(gdFixed) : 0;
        // Room for the modified style too, so a row edited later is not cut short.
        TKGridFontStyles style = ResolveStyle(col, row, state).FontStyle;
        if (col >= m_fixedCols && (m_options2 & go2RowModifiedFontStyles))
            style |= RowModifiedFontStyle();
        const QFontMetrics fm(StyledFont(style));
        width = std::max(width, fm.horizontalAdvance(shown(CellText(col, row))));
    }
    // DefaultDrawCell draws the arrow half as wide as it is high. The + 1 rounds up: a row height
    // of 20 with a padding of 1 gives (18 + 1) / 2 = 9, and an arrow height of 17 gives 9 for 8.5.
    if (col < m_fixedCols && (m_options2 & go2FocusedRowArrow))
        width = std::max(width, (m_rowHeight - 2 * m_vPadding + 1) / 2);
    // DefaultDrawCell takes a padding off both sides and one pixel for the vertical line, and the
    // same is added here. With a padding of 2, a text of 50 gives 55, and an empty column still
    // gets 8.
    SetColWidths(col, std::max(width + 2 * m_hPadding + 1, 2 * m_hPadding + 4));
}

void TKGrid::SetDefaultRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    UpdateRowHeights();
}

void TKGrid::UpdateRowHeights() {
    // Rows share one height, kept as the vertical header's default section size, so a change
    // reaches them all without a loop.
    m_vHeader->setDefaultSectionSize(m_rowHeight);
    updateGeometries();
    InvalidateGrid();
}

int TKGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? m_rowHeight : 0;
}

void TKGrid::AutoSizeRows() {
    // Texts are painted on one line, so the height depends only on the fonts in use.
    int height = QFontMetrics(font()).height();
    // Both row styles are measured whether or not their options are on, so switching them on later
    // needs no new row height.
    height = std::max(height, QFontMetrics(StyledFont(m_rowDeleteFontStyle)).height());
    height = std::max(height, QFontMetrics(StyledFont(m_rowModifiedFontStyle)).height());
    SetDefaultRowHeight(height + 2 * m_vPadding);
}

int TKGrid::ClientWidth() const {
    // The viewport does not include the vertical header, so the fixed column's width is added.
    return viewport()->width() + (m_fixedCols > 0 ? m_fixedColWidth : 0);
}

// The rectangle is in the grid widget's coordinates, not the viewport's, which is why the
// positions of the viewport and headers are added. Fixed cells take their place from the header
// widgets. An invalid position, a hidden column or a running reset gives an empty rectangle, while
// a cell scrolled out of view gets one outside the visible area.
QRect TKGrid::CellRect(int col, int row) const {
    if (!ValidCol(col) || row < 0 || row >= RowCount() || m_inReset)
        return QRect();
    int x = 0;
    int w = 0;
    int y = 0;
    int h = 0;
    if (col < m_fixedCols) {
        x = m_vHeader->x();
        w = m_vHeader->width();
    } else {
        const int section = col - m_fixedCols;
        if (isColumnHidden(section))
            return QRect();
        x = viewport()->x() + columnViewportPosition(section);
        w = columnWidth(section);
    }
    if (row < m_fixedRows) {
        y = m_hHeader->y();
        h = m_hHeader->height();
    } else {
        const int section = row - m_fixedRows;
        y = viewport()->y() + rowViewportPosition(section);
        h = rowHeight(section);
    }
    return QRect(x, y, w, h);
}

// --- Options ------------------------------------------------------------------------------

void TKGrid::SetOptions(TKGridOptions options) {
    // The focused-row arrow is a way of indicating the selection in the fixed cells.
    if (!(options & goIndicateSelection))
        m_options2 &= ~TKGridOptions2(go2FocusedRowArrow);
    m_options = options;
    ApplyOptions();
}

void TKGrid::SetOption(TKGridOption option, bool on) {
    // Goes through SetOptions, so that its rule about the focused-row arrow holds for a single
    // option too.
    TKGridOptions options = m_options;
    options.setFlag(option, on);
    SetOptions(options);
}

void TKGrid::SetOptions2(TKGridOptions2 options) {
    // Appending and wrapping exclude each other at the last row. Appending wins, so asking for
    // both drops the wrap bit.
    if (options & go2EnterAppendsRow)
        options &= ~TKGridOptions2(go2EnterWraps);
    if (options & go2TabAppendsRow)
        options &= ~TKGridOptions2(go2TabWraps);
    // The other half of the rule in SetOptions: there, losing goIndicateSelection drops the arrow,
    // and here, asking for the arrow brings goIndicateSelection along. The arrow is thus not left
    // on without it.
    if (options & go2FocusedRowArrow)
        m_options |= goIndicateSelection;
    m_options2 = options;
    ApplyOptions();
}

void TKGrid::SetOption2(TKGridOption2 option, bool on) {
    TKGridOptions2 options = m_options2;
    options.setFlag(option, on);
    SetOptions2(options);
}

// Carries both option sets over to the view, the model and the headers. It is called after every
// change of them, and since it sets each property from scratch, calling it again does no harm.
void TKGrid::ApplyOptions() {
    const bool rowSelect = m_options & goRowSelect;
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
    setSelectionMode((m_options & goRangeSelect) ? ExtendedSelection : SingleSelection);
    EditTriggers triggers = NoEditTriggers;
    // keyPressEvent passes EditKeyPressed for F2 and AnyKeyPressed for typed characters, and the
    // view opens an editor only for a trigger that is listed here.
    if (m_options & goEditing) {
        triggers = DoubleClicked | EditKeyPressed;
        if (m_options2 & go2AtoZEdits)
            triggers |= AnyKeyPressed;
    }
    setEditTriggers(triggers);
    m_model->Editable = m_options & goEditing;
    m_hHeader->setSectionResizeMode((m_options & goColSizing) ? QHeaderView::Interactive
                                                              : QHeaderView::Fixed);
    // Changing the selection behaviour leaves the present selection as it is, so when goRowSelect
    // is on, a single selected cell is widened to its row here.
    if (!m_inReset && rowSelect && currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    InvalidateGrid();
}

// --- Colours, fonts, formats --------------------------------------------------------------

void TKGrid::SetColors(const TKGridColors& colors) {
    m_colors = colors;
    InvalidateGrid();
}

void TKGrid::SetCellLinesColor(int32_t colour) {
    m_colors.CellLines = colour;
    InvalidateGrid();
}

void TKGrid::SetRowAlternateColors(int32_t colour1, int32_t colour2) {
    m_colors.RowAlternate1BkGnd = colour1;
    m_colors.RowAlternate2BkGnd = colour2;
    InvalidateGrid();
}

void TKGrid::SetRowDeleteFontStyle(TKGridFontStyles style) {
    m_rowDeleteFontStyle = style;
    InvalidateGrid();
}

void TKGrid::SetRowModifiedFontStyle(TKGridFontStyles style) {
    m_rowModifiedFontStyle = style;
    InvalidateGrid();
}

TKGridColFormats TKGrid::ColFormats(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Formats : TKGridColFormats();
}

void TKGrid::SetColFormats(int col, const TKGridColFormats& formats) {
    if (ValidCol(col))
        m_cols[static_cast<size_t>(col)].Formats = formats;
}

// --- Sorting ------------------------------------------------------------------------------

TKGridSortMode TKGrid::SortMode(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Sort : smNone;
}

// Sets the mark that the header shows and sorts nothing itself. The other columns are cleared
// first, so at most one column carries a mark; smNone clears them all, and an invalid column
// changes nothing.
void TKGrid::SetSortMode(int col, TKGridSortMode mode) {
    if (!IsDataCol(col))
        return;
    for (TColumn& column : m_cols) column.Sort = smNone;
    m_cols[static_cast<size_t>(col)].Sort = mode;
    UpdateHeaders();
}

void TKGrid::ClearSortMode() {
    for (TColumn& column : m_cols) column.Sort = smNone;
    UpdateHeaders();
}

// --- Editing ------------------------------------------------------------------------------

bool TKGrid::EditorMode() const {
    return state() == EditingState;
}

QWidget* TKGrid::Editor() const {
    if (!EditorMode())
        return nullptr;
    // indexWidget also finds the editor that the delegate opened for the index, and an open editor
    // is taken to be on the current cell.
    return indexWidget(currentIndex());
}

void TKGrid::SetEditorMode(bool open) {
    if (open) {
        if (!EditorMode() && currentIndex().isValid() && (m_options & goEditing))
            edit(currentIndex());
        return;
    }
    if (QWidget* editor = Editor()) {
        // The text is committed before the editor goes away, or the typed change would be lost.
        // NoHint keeps closeEditor from moving to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// --- Painting -----------------------------------------------------------------------------

QString TKGrid::CellText(int col, int row, bool forDisplay) const {
    QString text;
    if (OnGetTextData && ValidCol(col) && row >= 0 && row < RowCount())
        OnGetTextData(const_cast<TKGrid*>(this), col, row, text, forDisplay);
    return text;
}

TKGridDrawState TKGrid::CellDrawState(int col, int row) const {
    // Fixed cells are settled before the reset check, since their state does not depend on the
    // view's indexes.
    if (col < m_fixedCols || row < m_fixedRows)
        return gdFixed;
    if (m_inReset || !IsDataCol(col) || !IsDataRow(row))
        return 0;
    const QModelIndex index = IndexOf(col, row);
    const QModelIndex current = currentIndex();
    // With goRowSelect each cell of the current row counts as the current cell, whatever its
    // column.
    const bool isCurrent = current.isValid() && current.row() == index.row() &&
                           ((m_options & goRowSelect) || current.column() == index.column());
    TKGridDrawState state = 0;
    if (isCurrent && (hasFocus() || (m_options & goDrawFocusSelected)))
        state |= gdFocused;
    if (selectionModel()->isSelected(index)) {
        state |= gdSelected;
        // gdSelBase marks the current cell when it is selected but not drawn as focused. In a grid
        // without the focus and without goDrawFocusSelected, the current cell gets gdSelected and
        // gdSelBase, and the rest of the range gets gdSelected alone.
        if (isCurrent && !(state & gdFocused))
            state |= gdSelBase;
    }
    return state;
}

// Tells whether a row's fixed cell or a column's header is highlighted, because the current cell
// or part of the selection lies there. Headers are left out with goRowSelect, where a selected row
// would light up every column. The corner is neither kind and gives false.
bool TKGrid::FixedCellIndicated(int col, int row) const {
    if (!(m_options & goIndicateSelection) || m_inReset)
        return false;
    const QModelIndex current = currentIndex();
    if (col < m_fixedCols && IsDataRow(row)) {
        const int r = row - m_fixedRows;
        return (current.isValid() && current.row() == r) ||
               selectionModel()->rowIntersectsSelection(r, QModelIndex());
    }
    if (row < m_fixedRows && IsDataCol(col) && !(m_options & goRowSelect)) {
        const int c = col - m_fixedCols;
        return (current.isValid() && current.column() == c) ||
               selectionModel()->columnIntersectsSelection(c, QModelIndex());
    }
    return false;
}

// Settles colours and font by rank. Fixed and focused cells return at once; for the others the
// selection or the alternating colours are chosen first, and the row's deleted or modified
// colours, if switched on, then replace them, even on selected cells.
TKGridCellStyle TKGrid::ResolveStyle(int col, int row, TKGridDrawState state) const {
    TKGridCellStyle style;
    style.State = state;
    if (state & gdFixed) {
        style.BkGnd =
            FixedCellIndicated(col, row) ? m_colors.FixedCellIndication : m_colors.FixedCellBkGnd;
        style.Text = m_colors.FixedCellText;
        return style;
    }
    // The focused cell keeps its own look whatever its row's marks.
    if (state & gdFocused) {
        style.BkGnd = m_colors.FocusedCellBkGnd;
        style.Text = m_colors.FocusedCellText;
        return style;
    }
    if (state & gdSelected) {
        const bool base = state & gdSelBase;
        style.BkGnd = base ? m_colors.SelectedCellBkGnd : m_colors.SelectedRangeBkGnd;
        style.Text = base ? m_colors.SelectedCellText : m_colors.SelectedRangeText;
    } else if (m_options2 & go2ColorAlternateRows) {
        // Counts grid rows, the header included. With a header the first data row is 1 and takes
        // RowAlternate1BkGnd, the next is 2 and takes RowAlternate2BkGnd; without a header the
        // first row is 0 and the order turns round.
        style.BkGnd = (row % 2 == 1) ? m_colors.RowAlternate1BkGnd : m_colors.RowAlternate2BkGnd;
        style.Text = m_colors.CellText;
    } else {
        style.BkGnd = m_colors.CellBkGnd;
        style.Text = m_colors.CellText;
    }
    const TKGridRow* data = RowData(row);
    if (!data)
        return style;
    // The deleted mark wins over the modified mark, for the font and for the colours.
    if (data->Deleted) {
        if (m_options2 & go2RowDeleteFontStyles)
            style.FontStyle = m_rowDeleteFontStyle;
        if (m_options2 & go2ColorDeleteRow) {
            style.BkGnd = m_colors.RowDeleteBkGnd;
            style.Text = m_colors.RowDeleteText;
        }
    } else if (data->Modified) {
        if (m_options2 & go2RowModifiedFontStyles)
            style.FontStyle = m_rowModifiedFontStyle;
        if (m_options2 & go2ColorModifiedRow) {
            style.BkGnd = m_colors.RowModifiedBkGnd;
            style.Text = m_colors.RowModifiedText;
        }
    }
    return style;
}

TKGridCellStyle TKGrid::CellStyle(int col, int row) const {
    return ResolveStyle(col, row, CellDrawState(col, row));
}

QFont TKGrid::StyledFont(TKGridFontStyles style) const {
    QFont f = font();
    if (style & fsBold)
        f.setBold(true);
    if (style & fsItalic)
        f.setItalic(true);
    if (style & fsUnderline)
        f.setUnderline(true);
    if (style & fsStrikeOut)
        f.setStrikeOut(true);
    return f;
}

void TKGrid::PaintCell(QPainter* painter, const QRect& rect, int col, int row) const {
    const TKGridDrawState state = CellDrawState(col, row);
    // The clip holds a handler's drawing inside the cell, and the save and restore keep its pen,
    // font or clip from reaching the next cell.
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    // A handler replaces the default drawing altogether; it gets the standard look by calling
    // DefaultDrawCell with a text of its own choice.
    if (OnDrawCell)
        OnDrawCell(const_cast<TKGrid*>(this), col, row, painter, rect, state);
    else
        DefaultDrawCell(col, row, painter, rect, state, CellText(col, row, true));
    painter->restore();
}

// Draws background, lines, then an arrow if there is one, and the text last. It saves the painter
// itself, because a draw handler may call it and go on painting afterwards.
void TKGrid::DefaultDrawCell(int col, int row, QPainter* painter, const QRect& rect,
                             TKGridDrawState state, const QString& text) const {
    const TKGridCellStyle style = ResolveStyle(col, row, state);
    const bool fixed = state & gdFixed;
    painter->save();
    painter->fillRect(rect, kors::ToQColor(style.BkGnd));

    const bool vertLine = fixed ? (m_options & goFixedVertLine) : (m_options & goVertLine);
    const bool horzLine = fixed ? (m_options & goFixedHorzLine) : (m_options & goHorzLine);
    painter->setPen(kors::ToQColor(fixed ? m_colors.FixedCellLines : m_colors.CellLines));
    // Lines run along the right and bottom edges only, so two neighbouring cells do not draw the
    // same border twice.
    if (vertLine)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (horzLine)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // Keeps the text off the pixel row and column that the lines occupy. With a padding of 2 and
    // both lines drawn, a cell 60 wide and 20 high leaves a text area of 55 by 19.
    QRect textRect =
        rect.adjusted(m_hPadding, 0, -m_hPadding - (vertLine ? 1 : 0), horzLine ? -1 : 0);

    if (fixed && col < m_fixedCols && IsDataRow(row) && (m_options2 & go2FocusedRowArrow) &&
        row == Row()) {
        // The focused-row arrow replaces the fixed cell's text.
        const qreal h = std::max(3, rect.height() - 2 * m_vPadding);
        const qreal w = h / 2.0;
        const QPointF c = QRectF(rect).center();
        const QPolygonF arrow({QPointF(c.x() - w / 2, c.y() - h / 2),
                               QPointF(c.x() - w / 2, c.y() + h / 2),
                               QPointF(c.x() + w / 2, c.y())});
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kors::ToQColor(style.Text));
        painter->drawPolygon(arrow);
        painter->restore();
        return;
    }

    // Only a header cell can show a sort arrow; a column's mark has no effect on its data cells.
    const TKGridSortMode sort = fixed && row < m_fixedRows ? SortMode(col) : smNone;
    if (sort != smNone) {
        // The arrow stands at the right end of the text area, centred on the cell. With a centre
        // of 10 it reaches from 8 to 12, pointing down for smDown and up for the other mode.
        const qreal right = textRect.right();
        const qreal cy = QRectF(rect).center().y();
        const qreal top = cy - kSortArrowHeight / 2.0;
        const qreal bottom = cy + kSortArrowHeight / 2.0;
        QPolygonF arrow;
        if (sort == smDown)
            arrow << QPointF(right - kSortArrowWidth, top) << QPointF(right, top)
                  << QPointF(right - kSortArrowWidth / 2.0, bottom);
        else
            arrow << QPointF(right - kSortArrowWidth, bottom) << QPointF(right, bottom)
                  << QPointF(right - kSortArrowWidth / 2.0, top);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kors::ToQColor(style.Text));
        painter->drawPolygon(arrow);
        // The text gives up the arrow's width and one padding, so a right-aligned header does not
        // run into the arrow.
        textRect.setRight(textRect.right() - kSortArrowWidth - m_hPadding);
    }

    QString shown = text;
    if (m_options2 & go2TrimWhiteSpace)
        shown = shown.trimmed();
    if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r'))) {
        // The pair goes first; replaced one by one, "\r\n" would leave two spaces instead of one.
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    // Taking off the paddings and the arrow can leave a narrow column no width at all, and then no
    // text is drawn.
    if (!shown.isEmpty() && textRect.width() > 0) {
        const QFont f = StyledFont(style.FontStyle);
        painter->setFont(f);
        painter->setPen(kors::ToQColor(style.Text));
        const QString elided = QFontMetrics(f).elidedText(shown, Qt::ElideRight, textRect.width());
        painter->drawText(
            textRect, static_cast<int>(AlignmentOf(col) | Qt::AlignVCenter) | Qt::TextSingleLine,
            elided);
    }
    painter->restore();
}

void TKGrid::InvalidateRow(int row) {
    // The header row is painted by the header widgets and has no place in the viewport.
    if (row >= 0 && row < m_fixedRows) {
        UpdateHeaders();
        return;
    }
    if (!IsDataRow(row) || m_inReset)
        return;
    const int section = row - m_fixedRows;
    // The band covers the full viewport width, since a row mark changes all the row's cells. The
    // same band is used for the fixed cell, because the vertical header scrolls together with the
    // rows.
    const QRect band(0, rowViewportPosition(section), viewport()->width(), rowHeight(section));
    viewport()->update(band);
    m_vHeader->viewport()->update(QRect(0, band.y(), m_vHeader->width(), band.height()));
}

void TKGrid::InvalidateCell(int col, int row) {
    // Anything that is no data cell, and any cell during a reset, falls to the headers, which are
    // repainted whole.
    if (IsDataCol(col) && IsDataRow(row) && !m_inReset)
        viewport()->update(visualRect(IndexOf(col, row)));
    else
        UpdateHeaders();
}

void TKGrid::InvalidateGrid() {
    viewport()->update();
    UpdateHeaders();
}

void TKGrid::UpdateHeaders() {
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
    if (m_corner)
        m_corner->update();
}

// Calls may nest, and each needs its own EndUpdate. Painting is switched off by the outermost one,
// while the model is told of every level and keeps its own count with those made by SetFixedRows
// and SetFixedCols.
void TKGrid::BeginUpdate() {
    if (m_updateLock++ == 0)
        setUpdatesEnabled(false);
    m_model->BeginUpdate();
}

void TKGrid::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot fall below zero.
    if (m_updateLock == 0)
        return;
    // The model finishes first, while painting is still off, so what it sets off is done before
    // the grid is drawn again.
    m_model->EndUpdate();
    if (--m_updateLock == 0) {
        setUpdatesEnabled(true);
        InvalidateGrid();
    }
}

void TKGrid::ModelAboutToBeReset() {
    // Row() has to be read before m_inReset is set, because afterwards it answers from m_resetRow,
    // the very field being filled.
    m_resetRow = Row();
    m_pendingCol = -1;
    m_pendingRow = -1;
    m_inReset = true;
}

void TKGrid::ModelWasReset() {
    // Cleared first; otherwise FocusCell below would record the cell once more instead of making
    // it current.
    m_inReset = false;
    // A cell asked for during the reset goes before the one from before it. Column and row are
    // taken separately, and the pending values are then dropped so that they do not act again at
    // the next reset.
    int col = m_pendingCol >= 0 ? m_pendingCol : m_col;
    int row = m_pendingRow >= 0 ? m_pendingRow : m_resetRow;
    m_pendingCol = -1;
    m_pendingRow = -1;
    // A column that is gone or hidden gives way to the first visible one. If none is visible,
    // m_col still keeps a usable number for later.
    if (!IsDataCol(col) || ColHidden(col))
        col = FirstVisibleCol();
    if (col < 0)
        col = IsDataCol(m_col) ? m_col : m_fixedCols;
    m_col = col;
    // This has to come before the clamp: without data rows its upper bound would lie below its
    // lower one.
    if (m_model->RowCount() == 0 || !IsDataCol(col))
        return;
    // The focus stays on the same row index, as far as the new rows reach.
    row = std::clamp(row, m_fixedRows, RowCount() - 1);
    // With a header and 4 data rows left, an old row 8 becomes row 4. An old row of -1, from a
    // grid that had no current cell, becomes row 1, so a filled grid gets a current cell.
    FocusCell(col, row);
}

void TKGrid::RowsWereInserted() {
    // Rows put into a grid that has no current cell make its first data row current. If there is
    // one already, it stays, and so does the selection.
    if (m_inReset || currentIndex().isValid())
        return;
    const int col = IsDataCol(m_col) ? m_col : FirstVisibleCol();
    if (col < 0)
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_options & goRowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(IndexOf(col, m_fixedRows), flags);
}

// --- Fixed-cell clicks and sorting --------------------------------------------------------

void TKGrid::MakeColCurrent(int col) {
    // Moves within the current row. Without a current cell only the column is remembered, and
    // RowsWereInserted or ModelWasReset uses it later.
    if (!m_inReset && currentIndex().isValid()) {
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_options & goRowSelect)
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(IndexOf(col, Row()), flags);
    }
    m_col = col;
}

void TKGrid::FocusFromFixedClick() {
    // The fixed cells are header widgets that never take the focus themselves.
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

// Handles a header click in a fixed order: focus, selection, the click handler, then sorting. The
// handler therefore sees the new current column but still the old sort mark.
void TKGrid::HeaderClicked(int col, Qt::KeyboardModifiers mods) {
    if (!IsDataCol(col))
        return;
    FocusFromFixedClick();
    const bool shift = mods & Qt::ShiftModifier;
    if (m_options2 & go2FixedRCClickSelect) {
        if ((m_options & goRangeSelect) && !(m_options & goRowSelect) && m_model->RowCount() > 0 &&
            !m_inReset) {
            // A Shift click extends from the current column, which stays where it is. With column
            // 2 current, Shift on 5 selects 2 to 5, and Shift on 1 after that selects 1 to 2.
            const int from = (shift && currentIndex().isValid()) ? Col() : col;
            if (!shift || !currentIndex().isValid()) {
                const int row = Row() >= 0 ? Row() : m_fixedRows;
                // NoUpdate moves the current cell without touching the selection, which is set
                // below in one step for whole columns.
                selectionModel()->setCurrentIndex(IndexOf(col, row), QItemSelectionModel::NoUpdate);
            }
            const QItemSelection columns(IndexOf(std::min(from, col), m_fixedRows),
                                         IndexOf(std::max(from, col), RowCount() - 1));
            selectionModel()->select(columns, QItemSelectionModel::ClearAndSelect);
        } else {
            // Without range selection, or with whole-row selection, columns cannot be selected, so
            // the click just changes the current column.
            MakeColCurrent(col);
        }
    } else if (m_options & goRowSorting) {
        MakeColCurrent(col);
    }
    if (OnMouseClickCellFixed)
        OnMouseClickCellFixed(this, col, 0, mods);
    if (m_options & goRowSorting)
        SortByClick(col);
}

// Leads a column through none, down, up and back to none. The handler does the actual sorting; the
// mark changes only if it reports success through sorted, so the arrow does not show an order the
// rows do not have. Another column starts at down, because its own mark is smNone.
void TKGrid::SortByClick(int col) {
    if (!IsDataCol(col))
        return;
    // The column becomes current before the handler runs, so a handler that reads Col() gets the
    // clicked one. The selection is left as it was.
    if (Col() != col) {
        if (!m_inReset && currentIndex().isValid())
            selectionModel()->setCurrentIndex(IndexOf(col, Row()), QItemSelectionModel::NoUpdate);
        m_col = col;
    }
    const TKGridSortMode current = SortMode(col);
    TKGridSortMode mode = current == smNone ? smDown : current == smDown ? smUp : smNone;
    bool sorted = false;
    if (OnCustomSortRows)
        OnCustomSortRows(this, col, mode, sorted);
    if (sorted)
        SetSortMode(col, mode);
}

// The counterpart of HeaderClicked for the fixed column: it selects whole rows and sorts nothing.
// Here the current column is kept and the row changes.
void TKGrid::FixedColClicked(int row, Qt::KeyboardModifiers mods) {
    if (!IsDataRow(row))
        return;
    FocusFromFixedClick();
    if ((m_options2 & go2FixedRCClickSelect) && IsDataCol(Col()) && !m_inReset) {
        if (m_options & goRangeSelect) {
            const bool shift = mods & Qt::ShiftModifier;
            // As in HeaderClicked, Shift extends from the current row: with row 3 current, Shift
            // on 6 selects rows 3 to 6, and row 3 stays current.
            const int from = (shift && currentIndex().isValid()) ? Row() : row;
            if (!shift || !currentIndex().isValid())
                selectionModel()->setCurrentIndex(IndexOf(Col(), row),
                                                  QItemSelectionModel::NoUpdate);
            const QItemSelection rows(IndexOf(m_fixedCols, std::min(from, row)),
                                      IndexOf(ColCount() - 1, std::max(from, row)));
            selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        } else {
            FocusCell(Col(), row);
        }
    }
    if (OnMouseClickCellFixed)
        OnMouseClickCellFixed(this, 0, row, mods);
}

void TKGrid::CornerClicked() {
    // The button's clicked signal carries no modifiers, so they are asked for here.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    FocusFromFixedClick();
    if ((m_options2 & go2FixedRCClickSelect) && (m_options & goRangeSelect) &&
        m_model->RowCount() > 0 && m_model->ColumnCount() > 0 && !m_inReset) {
        // The corner is a switch: the first click selects everything, the next one goes back to
        // the current cell or its row. A selection change in between clears m_allSelected, and the
        // click then selects everything again.
        if (m_allSelected) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_options & goRowSelect)
                flags |= QItemSelectionModel::Rows;
            if (currentIndex().isValid())
                selectionModel()->select(currentIndex(), flags);
            else
                selectionModel()->clearSelection();
        } else {
            // selectAll() calls selectionChanged, which leaves m_allSelected alone while this flag
            // is set.
            m_selectingAll = true;
            selectAll();
            m_selectingAll = false;
            m_allSelected = true;
        }
    }
    if (OnMouseClickCellFixed)
        OnMouseClickCellFixed(this, 0, 0, mods);
}

// --- Keyboard -----------------------------------------------------------------------------

int TKGrid::NextVisibleCol(int col, int step) const {
    for (int c = col + step; c >= m_fixedCols && c < ColCount(); c += step)
        if (!ColHidden(c))
            return c;
    return -1;
}

int TKGrid::FirstVisibleCol() const {
    // Starts just before the first data column: with no fixed column that is -1, and the first one
    // tried is 0.
    return NextVisibleCol(m_fixedCols - 1, 1);
}

int TKGrid::LastVisibleCol() const {
    return NextVisibleCol(ColCount(), -1);
}

// Moves the current cell as in reading: along the visible columns, then on to the next row. With
// columns 1 to 3 and rows 1 to 4, forward from column 3, row 2 leads to column 1, row 3. From
// column 3, row 4 it leads to a new row 5, back to column 1, row 1, or nowhere, as appends and
// wraps say.
void TKGrid::MoveInRowOrder(bool forward, bool appends, bool wraps) {
    const int firstCol = FirstVisibleCol();
    // A grid without rows stays as it is, even when appending is on.
    if (m_model->RowCount() == 0 || firstCol < 0)
        return;
    const int row = Row();
    const int col = IsDataCol(Col()) ? Col() : firstCol;
    const int firstRow = m_fixedRows;
    const int lastRow = RowCount() - 1;
    // With rows but no current cell, either direction starts at the first cell.
    if (row < 0) {
        FocusCell(firstCol, firstRow);
        return;
    }
    if (m_options & goRowSelect) {
        // With whole-row selection the next cell is the next row.
        if (forward) {
            if (row < lastRow)
                FocusCell(col, row + 1);
            else if (appends)
                FocusCell(col, AppendRow());
            else if (wraps)
                FocusCell(col, firstRow);
        } else {
            if (row > firstRow)
                FocusCell(col, row - 1);
            else if (wraps)
                FocusCell(col, lastRow);
        }
        return;
    }
    // Appending is tried before wrapping, so it wins if both are passed. Backwards there is no
    // appending.
    if (forward) {
        const int next = NextVisibleCol(col, 1);
        if (next >= 0)
            FocusCell(next, row);
        else if (row < lastRow)
            FocusCell(firstCol, row + 1);
        else if (appends)
            FocusCell(firstCol, AppendRow());
        else if (wraps)
            FocusCell(firstCol, firstRow);
    } else {
        const int prev = NextVisibleCol(col, -1);
        if (prev >= 0)
            FocusCell(prev, row);
        else if (row > firstRow)
            FocusCell(LastVisibleCol(), row - 1);
        else if (wraps)
            FocusCell(LastVisibleCol(), lastRow);
    }
}

bool TKGrid::event(QEvent* e) {
    // Tab would move the focus to the next widget before keyPressEvent sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // With Ctrl or Alt held, the key takes the view's normal way instead.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(e);
}

void TKGrid::keyPressEvent(QKeyEvent* e) {
    // Keys an open editor did not use come up here; they are not the grid's.
    if (state() == EditingState && !hasFocus()) {
        e->ignore();
        return;
    }
    bool handled = false;
    // The handler sees a key before the grid does, and setting handled stops everything below,
    // moving and editing included.
    if (OnKeyDown)
        OnKeyDown(this, e, handled);
    if (handled) {
        e->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Shift+Tab may arrive as Backtab or as Tab with Shift, so both count as going back.
            const bool back = e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            if ((m_options & goTabs) && !(mods & Qt::AltModifier)) {
                MoveInRowOrder(!back, !back && (m_options2 & go2TabAppendsRow),
                               m_options2 & go2TabWraps);
                e->accept();
            } else if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
                // Without goTabs the grid behaves like a plain field. The focus has to be moved
                // here, because event() has kept the key from Qt's own Tab handling.
                focusNextPrevChild(!back);
                e->accept();
            } else {
                e->ignore();
            }
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Moving goes before editing when both options are on. If neither applies the key is
            // ignored, so a dialog around the grid can press its default button.
            if (m_options & goEnterMoves) {
                MoveInRowOrder(true, m_options2 & go2EnterAppendsRow, m_options2 & go2EnterWraps);
            } else if ((m_options & goEditing) && currentIndex().isValid()) {
                edit(currentIndex());
            } else {
                e->ignore();
                return;
            }
            e->accept();
            return;
        case Qt::Key_F2:
            if ((m_options & goEditing) && currentIndex().isValid()) {
                // The event is passed along, as the view hands it to the editor being opened.
                edit(currentIndex(), EditKeyPressed, e);
                e->accept();
            } else {
                e->ignore();
            }
            return;
        default:
            break;
    }
    const QString text = e->text();
    // A printable character without Ctrl, Alt or Meta ends here whether or not it opens an editor,
    // so the space bar does not reach QTableView either.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Typing never searches; a letter or digit may start the editor.
        const QChar ch = text.at(0);
        // Only plain ASCII letters and digits count; a minus sign or an accented letter does not
        // open the editor.
        const bool atoz = (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
                          (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                          (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
        if (atoz && (m_options & goEditing) && (m_options2 & go2AtoZEdits) &&
            currentIndex().isValid()) {
            edit(currentIndex(), AnyKeyPressed, e);
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    // What is left, such as the arrow and paging keys, is moved by QTableView, and m_col follows
    // through currentChanged.
    QTableView::keyPressEvent(e);
}

void TKGrid::keyReleaseEvent(QKeyEvent* e) {
    // The same test as in keyPressEvent: keys that come up from an open editor are not reported.
    if (OnKeyUp && !(state() == EditingState && !hasFocus()))
        OnKeyUp(this, e);
    QTableView::keyReleaseEvent(e);
}

// Left empty to switch off the view's search by typed characters.
void TKGrid::keyboardSearch(const QString&) {}

void TKGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Qt's own hints would move and reopen editors by its rules; the grid's rules apply.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The move comes after the editor is closed and its options are the same as for the keys in
    // the grid. The cell reached becomes current but is not opened for editing. Other hints leave
    // the current cell where it is.
    switch (hint) {
        case QAbstractItemDelegate::EditNextItem:
            if (m_options & goTabs)
                MoveInRowOrder(true, m_options2 & go2TabAppendsRow, m_options2 & go2TabWraps);
            break;
        case QAbstractItemDelegate::EditPreviousItem:
            if (m_options & goTabs)
                MoveInRowOrder(false, false, m_options2 & go2TabWraps);
            break;
        case QAbstractItemDelegate::SubmitModelCache:
            // Moves as Enter does in the grid, and stays on the cell without goEnterMoves.
            if (m_options & goEnterMoves)
                MoveInRowOrder(true, m_options2 & go2EnterAppendsRow, m_options2 & go2EnterWraps);
            break;
        default:
            break;
    }
}

// --- Mouse, focus, selection --------------------------------------------------------------

void TKGrid::mousePressEvent(QMouseEvent* e) {
    // Taken before the view handles the press, which may change the current cell or scroll. The
    // index is persistent, so it stays with its cell if rows are inserted or removed before the
    // release.
    m_pressIndex = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
}

void TKGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    // A click needs press and release on the same cell, so dragging out a range is not reported as
    // one.
    const bool click = index.isValid() && index == m_pressIndex && e->button() == Qt::LeftButton;
    // Dropped before the handler runs, so an old press cannot match a later release.
    m_pressIndex = QPersistentModelIndex();
    if (click && OnMouseClickCell)
        OnMouseClickCell(this, GridCol(index), GridRow(index), e->modifiers());
}

void TKGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    // Runs after the view's own handling, so with goEditing on an editor may already be open.
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TKGrid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // CellDrawState depends on hasFocus(), so the current cell or row changes its look when the
    // focus comes or goes.
    viewport()->update();
}

void TKGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    viewport()->update();
}

void TKGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // An invalid index leaves m_col alone, so the column is remembered while the grid has no rows.
    if (current.isValid())
        m_col = GridCol(current);
    // With goRowSelect the whole current row is drawn as current, so the old and the new row are
    // repainted over their full width, not just the two cells.
    if (m_options & goRowSelect) {
        if (previous.isValid())
            InvalidateRow(GridRow(previous));
        if (current.isValid())
            InvalidateRow(GridRow(current));
    }
    UpdateHeaders();
}

void TKGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // A selection change that CornerClicked did not make itself ends the state in which the next
    // corner click goes back.
    if (!m_selectingAll)
        m_allSelected = false;
    UpdateHeaders();
}

bool TKGrid::eventFilter(QObject* watched, QEvent* e) {
    // The corner is drawn as grid cell (0, 0), through the same path as the other fixed cells.
    // Returning true keeps the button from painting its own face over it.
    if (watched == m_corner && e->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        PaintCell(&painter, m_corner->rect(), 0, 0);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}
