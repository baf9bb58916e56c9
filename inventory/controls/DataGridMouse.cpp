// TDataGrid: clicks on the fixed cells (header row, fixed column, corner) with the selection and
// sorting they start; clicks and double-clicks on data cells; focus and selection changes.
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>

#include "controls/DataGrid.h"
#include "controls/DataGridHeader.h"
#include "controls/DataGridModel.h"

// --- Sort modes ---------------------------------------------------------------------------

TDataGridSortMode TDataGrid::SortMode(int col) const {
    return ValidCol(col) ? m_cols[static_cast<size_t>(col)].Sort : smNone;
}

void TDataGrid::SetSortMode(int col, TDataGridSortMode mode) {
    if (!IsDataCol(col))
        return;
    // At most one column carries a sort mode, so the others are cleared before the new one is set.
    for (TColumn& column : m_cols) column.Sort = smNone;
    m_cols[static_cast<size_t>(col)].Sort = mode;
    // The arrow takes room from the caption: the column widens rather than cut it short.
    if (mode != smNone && !ColHidden(col))
        SetColWidths(col, std::max(ColWidths(col), m_hHeader->CaptionAndArrowWidth(col)));
    UpdateHeaders();
}

void TDataGrid::ClearSortMode() {
    for (TColumn& column : m_cols) column.Sort = smNone;
    UpdateHeaders();
}

// --- Fixed-cell clicks and sorting --------------------------------------------------------

void TDataGrid::MakeColCurrent(int col) {
    // Without a valid current cell, or during a reset, the selection model is left alone and only
    // m_col remembers the column; ModelWasReset and RowsWereInserted pick it up from there.
    if (!m_inReset && currentIndex().isValid()) {
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_options & goRowSelect)
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(IndexOf(col, Row()), flags);
    }
    m_col = col;
}

void TDataGrid::FocusFromFixedClick() {
    // The fixed cells are header widgets that never take the focus themselves.
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TDataGrid::HeaderClicked(int col, Qt::KeyboardModifiers mods) {
    if (!IsDataCol(col))
        return;
    FocusFromFixedClick();
    const bool shift = mods & Qt::ShiftModifier;
    if (m_options2 & go2FixedRCClickSelect) {
        if ((m_options & goRangeSelect) && !(m_options & goRowSelect) && m_model->RowCount() > 0 &&
            !m_inReset) {
            // Shift extends from the current column: with the current cell in column 2, a
            // Shift-click on column 5 selects columns 2 to 5. A plain click starts and ends at the
            // clicked column.
            const int from = (shift && currentIndex().isValid()) ? Col() : col;
            if (!shift || !currentIndex().isValid()) {
                // When no row is current yet, the first data row is taken.
                const int row = Row() >= 0 ? Row() : m_fixedRows;
                // NoUpdate moves the current cell without touching the selection, which the
                // whole-column range below then replaces in one step.
                selectionModel()->setCurrentIndex(IndexOf(col, row), QItemSelectionModel::NoUpdate);
            }
            // The clicked column may lie left of the starting one, hence the min and max. The row
            // bounds are grid rows, and the check for model rows above guarantees that the last
            // one is a data row.
            const QItemSelection columns(IndexOf(std::min(from, col), m_fixedRows),
                                         IndexOf(std::max(from, col), RowCount() - 1));
            selectionModel()->select(columns, QItemSelectionModel::ClearAndSelect);
        } else {
            MakeColCurrent(col);
        }
    } else if (m_options & goRowSorting) {
        // With sorting but no click selection, the clicked column still becomes current.
        MakeColCurrent(col);
    }
    // The handler runs after the selection has changed and before any sorting. Row 0 stands for
    // the header.
    if (OnMouseClickCellFixed)
        OnMouseClickCellFixed(this, col, 0, mods);
    if (m_options & goRowSorting)
        SortByClick(col);
}

void TDataGrid::SortByClick(int col) {
    if (!IsDataCol(col))
        return;
    // The sorted column becomes current, but the selection stays as it is.
    if (Col() != col) {
        if (!m_inReset && currentIndex().isValid())
            selectionModel()->setCurrentIndex(IndexOf(col, Row()), QItemSelectionModel::NoUpdate);
        m_col = col;
    }
    const TDataGridSortMode current = SortMode(col);
    // Successive clicks on one column go from smNone to smDown, then smUp, then back to smNone.
    TDataGridSortMode mode = current == smNone ? smDown : current == smDown ? smUp : smNone;
    bool sorted = false;
    if (OnCustomSortRows)
        OnCustomSortRows(this, col, mode, sorted);
    // The column's mode and its arrow change only when the handler reports that it sorted. Without
    // a handler a click leaves them alone.
    if (sorted)
        SetSortMode(col, mode);
}

void TDataGrid::FixedColClicked(int row, Qt::KeyboardModifiers mods) {
    if (!IsDataRow(row))
        return;
    FocusFromFixedClick();
    if ((m_options2 & go2FixedRCClickSelect) && IsDataCol(Col()) && !m_inReset) {
        if (m_options & goRangeSelect) {
            const bool shift = mods & Qt::ShiftModifier;
            // Works like HeaderClicked turned on its side: Shift extends from the current row, and
            // the range covers all data columns.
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

void TDataGrid::CornerClicked() {
    // The click arrives here without modifiers, so they are read from the application.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    FocusFromFixedClick();
    if ((m_options2 & go2FixedRCClickSelect) && (m_options & goRangeSelect) &&
        m_model->RowCount() > 0 && m_model->ColumnCount() > 0 && !m_inReset) {
        // A click while everything is selected goes back to the current cell, or to its whole row
        // in row-select mode.
        if (m_allSelected) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_options & goRowSelect)
                flags |= QItemSelectionModel::Rows;
            if (currentIndex().isValid())
                selectionModel()->select(currentIndex(), flags);
            else
                selectionModel()->clearSelection();
        } else {
            // The flag keeps selectionChanged from clearing m_allSelected while selectAll runs.
            // Any later selection change clears it, so the next corner click selects everything
            // again.
            m_selectingAll = true;
            selectAll();
            m_selectingAll = false;
            m_allSelected = true;
        }
    }
    if (OnMouseClickCellFixed)
        OnMouseClickCellFixed(this, 0, 0, mods);
}

// --- Mouse, focus, selection --------------------------------------------------------------

void TDataGrid::mousePressEvent(QMouseEvent* e) {
    // An editor whose value was refused stays where it is: the click does not move the cell.
    if (StillRefused(m_refusedEditor)) {
        e->accept();
        return;
    }
    // Taken before the base class handles the press, which may scroll or move the current cell.
    // Being persistent, the index follows its row if rows are inserted before the release.
    m_pressIndex = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
}

void TDataGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    // A click needs the left button and the same cell at press and release; dragging to another
    // cell reports nothing.
    const bool click = index.isValid() && index == m_pressIndex && e->button() == Qt::LeftButton;
    // Emptied before the handler runs, so a handler that processes further mouse events starts
    // with no press pending.
    m_pressIndex = QPersistentModelIndex();
    if (click && OnMouseClickCell)
        OnMouseClickCell(this, GridCol(index), GridRow(index), e->modifiers());
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TDataGrid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // CellDrawState depends on hasFocus(), so the current cell changes its look when the focus
    // comes or goes.
    viewport()->update();
}

void TDataGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    viewport()->update();
}

void TDataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // An invalid current cell leaves m_col alone, so the last column survives a reset or the
    // removal of all rows.
    if (current.isValid())
        m_col = GridCol(current);
    // In row-select mode every cell of the current row counts as current, so both the row left and
    // the row entered are repainted in full.
    if (m_options & goRowSelect) {
        if (previous.isValid())
            InvalidateRow(GridRow(previous));
        if (current.isValid())
            InvalidateRow(GridRow(current));
    }
    // The fixed cells can show the current row and column, so they follow each move.
    UpdateHeaders();
}

void TDataGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (!m_selectingAll)
        m_allSelected = false;
    UpdateHeaders();
}
