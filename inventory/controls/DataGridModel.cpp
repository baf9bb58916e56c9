/*
 * Answers Qt's queries from callbacks and turns edits of the row list and column count into the
 * notifications attached views rely on. Outside an update each structural edit is bracketed by its
 * own begin and end call. Inside one, the first edit opens a model reset and later ones only
 * change the storage, until the outermost EndUpdate closes it. m_lock counts the nesting and
 * m_resetting tells whether a reset is open, so an update without structural edits notifies
 * nobody.
 */
#include "controls/DataGridModel.h"

#include <algorithm>

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TDataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int TDataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The last argument is true for display and false for editing, so the source can give
            // a formatted text to one and a raw text to the other.
            return TextSource ? TextSource(index.row(), index.column(), role == Qt::DisplayRole)
                              : QString();
        case Qt::TextAlignmentRole:
            if (AlignmentSource)
                return QVariant::fromValue(
                    static_cast<int>(AlignmentSource(index.column()) | Qt::AlignVCenter));
            return QVariant();
        default:
            return QVariant();
    }
}

bool TDataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // The text only passes through: nothing is stored here, and the next data() call asks
    // TextSource again.
    if (TextSink)
        TextSink(index.row(), index.column(), value.toString());
    return true;
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers have no text of their own: the fixed column is painted by the grid, and
    // answering here would make the header measure rows nobody looks at.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns)
        return QVariant();
    return HeaderTextSource ? HeaderTextSource(section) : QString();
}

Qt::ItemFlags TDataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void TDataGridModel::StartReset() {
    // Must run before the storage changes, because Qt requires beginResetModel ahead of the
    // change. Later edits in the same update find the reset already open.
    if (!m_resetting) {
        beginResetModel();
        m_resetting = true;
    }
}

void TDataGridModel::BeginUpdate() {
    ++m_lock;
}

void TDataGridModel::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative.
    if (m_lock == 0)
        return;
    if (--m_lock == 0 && m_resetting) {
        // Cleared before the notification, so code reacting to the reset sees a model that is no
        // longer resetting.
        m_resetting = false;
        endResetModel();
    }
}

void TDataGridModel::SetRowCount(int count) {
    count = std::max(0, count);
    // Rows are added or dropped at the end: going from 5 to 8 inserts 3 at row 5, going from 8 to
    // 5 removes 3 from row 5.
    if (count > RowCount())
        InsertRows(RowCount(), count - RowCount());
    else if (count < RowCount())
        RemoveRows(count, RowCount() - count);
}

void TDataGridModel::InsertRows(int at, int count) {
    if (count <= 0)
        return;
    // A position equal to RowCount() appends.
    at = std::clamp(at, 0, RowCount());
    if (m_lock > 0) {
        StartReset();
        m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), TDataGridRow());
        return;
    }
    // Qt expects the last row inclusive: 3 rows inserted at 2 are announced as 2 to 4.
    beginInsertRows(QModelIndex(), at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), TDataGridRow());
    endInsertRows();
}

void TDataGridModel::RemoveRows(int at, int count) {
    if (at < 0 || at >= RowCount() || count <= 0)
        return;
    // With 10 rows, removing 5 from row 8 removes just rows 8 and 9.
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

void TDataGridModel::ReplaceRows(std::vector<TDataGridRow> rows) {
    if (m_lock > 0) {
        StartReset();
        m_rows = std::move(rows);
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TDataGridModel::SetColumnCount(int count) {
    count = std::max(0, count);
    if (count > m_columns)
        InsertColumns(m_columns, count - m_columns);
    else if (count < m_columns)
        RemoveColumns(count, m_columns - count);
}

void TDataGridModel::InsertColumns(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 0, m_columns);
    if (m_lock > 0) {
        StartReset();
        // Columns have no storage here beyond their number, so the position matters only to the
        // notification below.
        m_columns += count;
        return;
    }
    beginInsertColumns(QModelIndex(), at, at + count - 1);
    m_columns += count;
    endInsertColumns();
}

void TDataGridModel::RemoveColumns(int at, int count) {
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
