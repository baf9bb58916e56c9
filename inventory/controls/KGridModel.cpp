/*
 * Serves grid cells to Qt views, with text, alignment and header captions coming from callbacks,
 * while the model itself keeps the rows and a column count. Each structural change is announced to
 * the views in one of two ways. Outside an update it sends its own insert, remove or reset
 * signals; between BeginUpdate and EndUpdate all changes share a single model reset, opened by the
 * first change and closed by the outermost EndUpdate.
 */
#include "controls/KGridModel.h"

#include <algorithm>

TKGridModel::TKGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TKGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int TKGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant TKGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The third argument tells the callback whether the text is for display (true) or for
            // an editor (false), so the two can differ.
            return TextSource ? TextSource(index.row(), index.column(), role == Qt::DisplayRole)
                              : QString();
        case Qt::TextAlignmentRole:
            // The callback gives only the horizontal part; vertical centring is added here for
            // every column.
            if (AlignmentSource)
                return QVariant::fromValue(
                    static_cast<int>(AlignmentSource(index.column()) | Qt::AlignVCenter));
            return QVariant();
        default:
            return QVariant();
    }
}

bool TKGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Without a sink the value goes nowhere, yet the edit still counts as accepted.
    if (TextSink)
        TextSink(index.row(), index.column(), value.toString());
    return true;
}

QVariant TKGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers have no text of their own: the fixed column is painted by the grid, and
    // answering here would make the header measure rows nobody looks at.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns)
        return QVariant();
    return HeaderTextSource ? HeaderTextSource(section) : QString();
}

Qt::ItemFlags TKGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// Must run before the data changes, since Qt expects beginResetModel while the old contents are
// still in place. The flag keeps later changes in the same update from opening a second reset.
void TKGridModel::StartReset() {
    if (!m_resetting) {
        beginResetModel();
        m_resetting = true;
    }
}

void TKGridModel::BeginUpdate() {
    ++m_lock;
}

// Calls nest, and only the one that brings the lock back to zero ends the reset. An update that
// changed nothing sends no signal, and a surplus call is ignored.
void TKGridModel::EndUpdate() {
    if (m_lock == 0)
        return;
    if (--m_lock == 0 && m_resetting) {
        m_resetting = false;
        endResetModel();
    }
}

void TKGridModel::SetRowCount(int count) {
    count = std::max(0, count);
    if (count > RowCount())
        InsertRows(RowCount(), count - RowCount());
    else if (count < RowCount())
        RemoveRows(count, RowCount() - count);
}

void TKGridModel::InsertRows(int at, int count) {
    if (count <= 0)
        return;
    // A position out of range is moved to the nearest end, whereas RemoveRows ignores a start that
    // is out of range.
    at = std::clamp(at, 0, RowCount());
    if (m_lock > 0) {
        StartReset();
        m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), TKGridRow());
        return;
    }
    // Qt wants the last index inclusive: two rows inserted at 3 are announced as 3 to 4.
    beginInsertRows(QModelIndex(), at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), TKGridRow());
    endInsertRows();
}

void TKGridModel::RemoveRows(int at, int count) {
    if (at < 0 || at >= RowCount() || count <= 0)
        return;
    // Cuts the count at the last row: with 10 rows, removing 5 from row 8 removes 2.
    count = std::min(count, RowCount() - at);
    if (m_lock > 0) {
        StartReset();
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
        return;
    }
    beginRemoveRows(QModelIndex(), at, at + count - 1);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    endRemoveRows();
}

void TKGridModel::ReplaceRows(std::vector<TKGridRow> rows) {
    if (m_lock > 0) {
        StartReset();
        m_rows = std::move(rows);
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TKGridModel::SetColumnCount(int count) {
    count = std::max(0, count);
    if (count > m_columns)
        InsertColumns(m_columns, count - m_columns);
    else if (count < m_columns)
        RemoveColumns(count, m_columns - count);
}

// Columns have no storage here, so only the count changes; the position matters just for the
// signal that tells views where to shift.
void TKGridModel::InsertColumns(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 0, m_columns);
    if (m_lock > 0) {
        StartReset();
        m_columns += count;
        return;
    }
    beginInsertColumns(QModelIndex(), at, at + count - 1);
    m_columns += count;
    endInsertColumns();
}

void TKGridModel::RemoveColumns(int at, int count) {
    if (at < 0 || at >= m_columns || count <= 0)
        return;
    count = std::min(count, m_columns - at);
    if (m_lock > 0) {
        StartReset();
        m_columns -= count;
        return;
    }
    beginRemoveColumns(QModelIndex(), at, at + count - 1);
    m_columns -= count;
    endRemoveColumns();
}
