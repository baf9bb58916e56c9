// TDataGrid: the current cell, selection and scrolling; column widths, row heights, alignment.
#include <algorithm>

#include "controls/DataGrid.h"
#include "controls/DataGridHeader.h"
#include "controls/DataGridModel.h"

// --- Current cell, selection, scrolling ---------------------------------------------------

int TDataGrid::Col() const {
    // During a model reset, a cell asked for through FocusCell or SelectRow already counts as the
    // current one; with none pending, the old column stands.
    if (m_inReset && m_pendingCol >= 0)
        return m_pendingCol;
    return m_col;
}

int TDataGrid::Row() const {
    // The view's current index is not consulted during a reset: a pending row wins over
    // m_resetRow, and whichever is taken becomes -1 if IsDataRow rejects it.
    if (m_inReset) {
        const int row = m_pendingRow >= 0 ? m_pendingRow : m_resetRow;
        return IsDataRow(row) ? row : -1;
    }
    const QModelIndex current = currentIndex();
    return current.isValid() ? GridRow(current) : -1;
}

// Returns false for a cell outside the data area. During a reset, true means only that the cell
// was stored; nothing is selected or scrolled yet.
bool TDataGrid::FocusCell(int col, int row) {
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
    m_col = col;
    scrollTo(index);
    return true;
}

void TDataGrid::SelectRow(int row) {
    if (!IsDataRow(row))
        return;
    // Keeps the current column so that the selection does not move sideways; with no data column
    // visible to fall back on, nothing happens.
    const int col = IsDataCol(Col()) ? Col() : FirstVisibleCol();
    if (col < 0)
        return;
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

bool TDataGrid::IsCellSelected(int col, int row) const {
    if (!IsDataCol(col) || !IsDataRow(row) || m_inReset)
        return false;
    return selectionModel()->isSelected(IndexOf(col, row));
}

void TDataGrid::ScrollToCell(int col, int row) {
    if (IsDataCol(col) && IsDataRow(row) && !m_inReset)
        scrollTo(IndexOf(col, row));
}

int TDataGrid::TopRow() const {
    if (m_model->RowCount() == 0)
        return -1;
    // rowAt counts model rows and gives -1 when no row lies at the viewport's top edge. With one
    // fixed row, model row 7 is returned as grid row 8.
    const int row = rowAt(0);
    return (row < 0 ? 0 : row) + m_fixedRows;
}

// Counts the whole rows that fit, not the rows that exist: a height of 205 with rows of 20 gives
// 10, even for an empty model.
int TDataGrid::VisibleRowCount() const {
    return viewport()->height() / std::max(1, m_rowHeight);
}

// --- Sizes and alignment ------------------------------------------------------------------

int TDataGrid::ColWidths(int col) const {
    if (!ValidCol(col))
        return 0;
    // Fixed columns share one width; data columns are the view's sections, numbered from 0 after
    // them.
    if (col < m_fixedCols)
        return m_fixedColWidth;
    const int section = col - m_fixedCols;
    return isColumnHidden(section) ? 0 : columnWidth(section);
}

void TDataGrid::SetColWidths(int col, int width) {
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
    // Zero hides the section, and ColWidths then reports 0; a later positive width shows it again.
    if (width == 0) {
        setColumnHidden(section, true);
        return;
    }
    if (isColumnHidden(section))
        setColumnHidden(section, false);
    setColumnWidth(section, width);
}

void TDataGrid::SetDefaultColWidth(int width) {
    m_defaultColWidth = std::max(1, width);
    m_hHeader->setDefaultSectionSize(m_defaultColWidth);
}

// A data column of zero width counts as hidden too, so NextVisibleCol skips it.
bool TDataGrid::ColHidden(int col) const {
    if (!IsDataCol(col))
        return false;
    const int section = col - m_fixedCols;
    return isColumnHidden(section) || columnWidth(section) == 0;
}

TKHAlign TDataGrid::ColAlignment(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Align : halLeft;
}

void TDataGrid::SetColAlignment(int col, TKHAlign align) {
    if (!ValidCol(col))
        return;
    m_cols[static_cast<size_t>(col)].Align = align;
    InvalidateGrid();
}

Qt::Alignment TDataGrid::AlignmentOf(int col) const {
    switch (ColAlignment(col)) {
        case halCenter:
            return Qt::AlignHCenter;
        case halRight:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// Gives an inclusive range of model rows, not grid rows. An empty model yields 0 to -1, so a loop
// from first to last does not run.
void TDataGrid::VisibleDataRows(int& first, int& last) const {
    const int count = m_model->RowCount();
    first = 0;
    last = -1;
    if (count == 0)
        return;
    first = std::max(0, rowAt(0));
    // The extra row covers one cut off at the bottom: height 205, rows of 20 and first 5 give 11
    // rows, so last is 15 unless the data ends sooner. A grid not yet visible uses a fixed count
    // instead of its viewport height.
    const int rows =
        isVisible() ? viewport()->height() / std::max(1, m_rowHeight) + 1 : kUnlaidScreenRows;
    last = std::min(count - 1, first + rows - 1);
}

// Measures the fixed rows and only the data rows on screen, so the cost does not grow with the row
// count, but longer texts further down may be cut. A hidden column is left alone, because the
// positive width set at the end would show it.
void TDataGrid::AutoSizeCol(int col) {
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
        const TDataGridDrawState state = col < m_fixedCols ? TDataGridDrawState(gdFixed) : 0;
        // Room for the modified style too, so a row edited later is not cut short.
        TDataGridFontStyles style = ResolveStyle(col, row, state).FontStyle;
        if (col >= m_fixedCols && (m_options2 & go2RowModifiedFontStyles))
            style |= RowModifiedFontStyle();
        const QFontMetrics fm(StyledFont(style));
        width = std::max(width, fm.horizontalAdvance(shown(CellText(col, row))));
    }
    // The arrow needs half the row's inner height, rounded up: a row of 20 with vertical padding 2
    // gives 8.
    if (col < m_fixedCols && (m_options2 & go2FocusedRowArrow))
        width = std::max(width, (m_rowHeight - 2 * m_vPadding + 1) / 2);
    // With padding 3, a text of 50 gives 57, while an empty column gives 10 rather than 7. The
    // minimum also keeps the width from reaching 0, which would hide the column.
    SetColWidths(col, std::max(width + 2 * m_hPadding + 1, 2 * m_hPadding + 4));
}

void TDataGrid::SetDefaultRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    UpdateRowHeights();
}

void TDataGrid::UpdateRowHeights() {
    m_vHeader->setDefaultSectionSize(m_rowHeight);
    // The horizontal header takes its height from m_rowHeight through sizeHint, so the layout must
    // be redone as well.
    updateGeometries();
    InvalidateGrid();
}

int TDataGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? m_rowHeight : 0;
}

void TDataGrid::AutoSizeRows() {
    // Texts are painted on one line, so the height depends only on the fonts in use.
    int height = QFontMetrics(font()).height();
    height = std::max(height, QFontMetrics(StyledFont(m_rowDeleteFontStyle)).height());
    height = std::max(height, QFontMetrics(StyledFont(m_rowModifiedFontStyle)).height());
    SetDefaultRowHeight(height + 2 * m_vPadding);
}

int TDataGrid::ClientWidth() const {
    return viewport()->width() + (m_fixedCols > 0 ? m_fixedColWidth : 0);
}

// The rectangle is in the grid widget's own coordinates, not the viewport's. It is null for a bad
// cell, a hidden column or during a reset; a cell scrolled out of view still gets one, lying
// outside the visible area.
QRect TDataGrid::CellRect(int col, int row) const {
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
