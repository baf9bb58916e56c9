#pragma once
// The grid's table model: one entry per data row holding the record ID and the two marks, and
// no cell texts at all. Texts are asked for through callbacks when a view needs them, so the
// model costs the same whether it holds ten rows or a hundred thousand.
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "controls/DataGridTypes.h"

class TDataGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDataGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row and column storage, in model coordinates (the grid adds its fixed row and column).
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    void SetRowCount(int count);
    void InsertRows(int at, int count);
    void RemoveRows(int at, int count);
    void ReplaceRows(std::vector<TDataGridRow> rows);
    int ColumnCount() const { return m_columns; }
    void SetColumnCount(int count);
    void InsertColumns(int at, int count);
    void RemoveColumns(int at, int count);

    bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }
    const TDataGridRow& Row(int row) const { return m_rows[static_cast<size_t>(row)]; }
    TDataGridRow& Row(int row) { return m_rows[static_cast<size_t>(row)]; }

    // While an update is open, structural changes are gathered into one model reset, so that
    // loading many rows one by one costs one view update instead of one per row.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_lock > 0; }
    bool Resetting() const { return m_resetting; }

    // Text of a data cell (row, column, for display) and of a header section.
    std::function<QString(int, int, bool)> TextSource;
    std::function<QString(int)> HeaderTextSource;
    // Receives an edited text the page left to the grid to store.
    std::function<void(int, int, const QString&)> TextSink;
    std::function<Qt::Alignment(int)> AlignmentSource;
    bool Editable = false;

private:
    void StartReset();

    std::vector<TDataGridRow> m_rows;
    int m_columns = 0;
    int m_lock = 0;
    bool m_resetting = false;
};
