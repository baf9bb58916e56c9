// TDataGrid: rows and columns, the per-row ID and marks, batched updates and model reloads.
#include <algorithm>

#include "controls/DataGrid.h"
#include "controls/DataGridHeader.h"
#include "controls/DataGridModel.h"

// --- Rows and columns ---------------------------------------------------------------------

int TDataGrid::RowCount() const {
    // Grid counts include the fixed row, model counts do not; the methods below convert between
    // them by adding or subtracting m_fixedRows.
    return m_fixedRows + m_model->RowCount();
}

void TDataGrid::SetRowCount(int count) {
    // With a header, a count of 11 leaves 10 data rows. Anything below the fixed rows leaves none.
    m_model->SetRowCount(std::max(count, m_fixedRows) - m_fixedRows);
}

int TDataGrid::ColCount() const {
    return static_cast<int>(m_cols.size());
}

void TDataGrid::SetColCount(int count) {
    count = std::max(count, m_fixedCols);
    // m_cols reaches its new size before the model is told, so code reacting to the model's
    // notification finds both in step.
    while (ColCount() < count) {
        TColumn column;
        column.Formats = m_dfltFormats;
        m_cols.push_back(column);
    }
    if (ColCount() > count)
        m_cols.resize(static_cast<size_t>(count));
    m_model->SetColumnCount(count - m_fixedCols);
    // With one fixed column and 4 columns in all, a current column of 6 becomes 3. The inner max
    // keeps the clamp bounds in order when only fixed columns remain.
    if (!IsDataCol(m_col))
        m_col = std::clamp(m_col, m_fixedCols, std::max(m_fixedCols, count - 1));
}

void TDataGrid::SetFixedRows(int count) {
    count = std::clamp(count, 0, 1);
    if (count == m_fixedRows)
        return;
    // The row count stays: row 0 turns from a data row into the header or back. Every cell
    // moves between grid and model coordinates, so this is one model reset.
    m_model->BeginUpdate();
    // Turning the header on drops the first data row together with its ID and marks; turning it
    // off inserts an empty one. With 10 rows in all, the model goes from 10 to 9 or from 9 to 10.
    if (count > m_fixedRows) {
        m_model->RemoveRows(0, 1);
    } else {
        m_model->InsertRows(0, 1);
    }
    // Set before EndUpdate, because code reacting to the end of the reset converts coordinates
    // with it.
    m_fixedRows = count;
    m_model->EndUpdate();
    m_hHeader->setVisible(m_fixedRows > 0);
    InvalidateGrid();
}

void TDataGrid::SetFixedCols(int count) {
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
    // Column 0 has just become fixed, so a current column of 0 moves to 1.
    if (!IsDataCol(m_col))
        m_col = m_fixedCols;
    updateGeometries();
    InvalidateGrid();
}

void TDataGrid::InsertRow(int at) {
    InsertRows(at, 1);
}

void TDataGrid::InsertRows(int at, int count) {
    // A position at or past the end appends, and one inside the header goes to the first data row.
    at = std::clamp(at, m_fixedRows, RowCount());
    m_model->InsertRows(at - m_fixedRows, count);
}

void TDataGrid::DeleteRow(int at) {
    DeleteRows(at, 1);
}

void TDataGrid::DeleteRows(int at, int count) {
    if (!IsDataRow(at))
        return;
    m_model->RemoveRows(at - m_fixedRows, count);
}

int TDataGrid::AppendRow(qint64 id) {
    // Outside an update the insertion is announced before the ID is set, so code reacting to it
    // does not see the ID yet.
    m_model->InsertRows(m_model->RowCount(), 1);
    const int row = RowCount() - 1;
    m_model->Row(row - m_fixedRows).ID = id;
    return row;
}

void TDataGrid::ClearRows() {
    SetRowCount(m_fixedRows);
}

void TDataGrid::SetRows(std::vector<TDataGridRow> rows) {
    m_model->ReplaceRows(std::move(rows));
}

bool TDataGrid::IsDataRow(int row) const {
    return row >= m_fixedRows && row < RowCount();
}

bool TDataGrid::IsDataCol(int col) const {
    return col >= m_fixedCols && col < ColCount();
}

const TDataGridRow* TDataGrid::RowData(int row) const {
    // The pointer leads into the model's row vector; do not keep it across an insertion, removal
    // or replacement of rows.
    return IsDataRow(row) ? &m_model->Row(row - m_fixedRows) : nullptr;
}

TDataGridRow* TDataGrid::RowData(int row) {
    return IsDataRow(row) ? &m_model->Row(row - m_fixedRows) : nullptr;
}

qint64 TDataGrid::RowID(int row) const {
    const TDataGridRow* data = RowData(row);
    // 0 also stands for a row that does not exist.
    return data ? data->ID : 0;
}

void TDataGrid::SetRowID(int row, qint64 id) {
    if (TDataGridRow* data = RowData(row))
        data->ID = id;
}

bool TDataGrid::RowDeleted(int row) const {
    const TDataGridRow* data = RowData(row);
    return data && data->Deleted;
}

void TDataGrid::SetRowDeleted(int row, bool deleted) {
    if (TDataGridRow* data = RowData(row)) {
        data->Deleted = deleted;
        InvalidateRow(row);
    }
}

bool TDataGrid::RowModified(int row) const {
    const TDataGridRow* data = RowData(row);
    return data && data->Modified;
}

void TDataGrid::SetRowModified(int row, bool modified) {
    if (TDataGridRow* data = RowData(row)) {
        data->Modified = modified;
        InvalidateRow(row);
    }
}

QModelIndex TDataGrid::IndexOf(int col, int row) const {
    // Fixed cells and cells out of range give an invalid index: with one fixed column, column 0
    // becomes -1.
    return m_model->index(row - m_fixedRows, col - m_fixedCols);
}

// --- Batched updates and reloads ----------------------------------------------------------

void TDataGrid::BeginUpdate() {
    if (m_updateLock++ == 0)
        setUpdatesEnabled(false);
    m_model->BeginUpdate();
}

void TDataGrid::EndUpdate() {
    if (m_updateLock == 0)
        return;
    // The model finishes first, so a reset and the focus restored after it happen while painting
    // is still off.
    m_model->EndUpdate();
    if (--m_updateLock == 0) {
        setUpdatesEnabled(true);
        InvalidateGrid();
    }
}

void TDataGrid::ModelAboutToBeReset() {
    // Read while the old rows are still there, since the reset drops the current cell. Clearing
    // the pending cell means only one set during this reset counts afterwards.
    m_resetRow = Row();
    m_pendingCol = -1;
    m_pendingRow = -1;
    m_inReset = true;
}

void TDataGrid::ModelWasReset() {
    m_inReset = false;
    // A cell requested during the reset wins over the one held before it.
    int col = m_pendingCol >= 0 ? m_pendingCol : m_col;
    int row = m_pendingRow >= 0 ? m_pendingRow : m_resetRow;
    m_pendingCol = -1;
    m_pendingRow = -1;
    if (!IsDataCol(col) || ColHidden(col))
        col = FirstVisibleCol();
    // With no visible column, the old column is kept if it still exists.
    if (col < 0)
        col = IsDataCol(m_col) ? m_col : m_fixedCols;
    m_col = col;
    if (m_model->RowCount() == 0 || !IsDataCol(col))
        return;
    // The focus stays on the same row index, as far as the new rows reach.
    row = std::clamp(row, m_fixedRows, RowCount() - 1);
    // With a header and 20 new rows, a focus that was on row 40 lands on row 20.
    FocusCell(col, row);
}

void TDataGrid::RowsWereInserted() {
    // Rows arriving in a grid without a current cell make the first data row current. During a
    // reset ModelWasReset takes care of this.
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
