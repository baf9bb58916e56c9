#pragma once
// A work table read for a layout as it asks for rows: only the row ids (and the ITEM_ID of each
// row) are kept for the whole table; the values are read a block of rows at a time, and only
// the last two blocks stay in memory, so that a table of any length costs the layout the same.
// A picture column is not kept: its place holds the picture's size (invalid when the bytes are
// no picture), and the picture itself is read again by row id when it is painted.
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TSQLite3Database;
class TSQLite3Statement;

class TReportTable {
public:
    TReportTable();
    ~TReportTable();
    TReportTable(const TReportTable&) = delete;
    TReportTable& operator=(const TReportTable&) = delete;

    // "SELECT rowid, * FROM table" (the rowid is column "_ROWID"), in table order. The table
    // must stay until this is loaded again or goes.
    void Load(TSQLite3Database* db, const QString& table, const QString& pictureColumn = {});

    int RowCount() const { return int(m_rowIds.size()); }
    QVariant Value(int row, const QString& column) const;
    QString Text(int row, const QString& column) const { return Value(row, column).toString(); }
    const QStringList& Columns() const { return m_columns; }
    // The row numbers whose ITEM_ID equals itemId, in table order.
    std::vector<int> RowsOfItem(qint64 itemId) const;
    // Rows held in memory at most (two blocks).
    static constexpr int BlockRows = 256;

private:
    struct TBlock {
        int First = -1;  // the row number of the block's first row; -1: none
        std::vector<std::vector<QVariant>> Rows;
    };
    const std::vector<QVariant>* RowValues(int row) const;
    void ReadBlock(int first, TBlock& block) const;
    QStringList m_columns;
    QHash<QString, int> m_index;
    int m_picture = -1;
    std::vector<qint64> m_rowIds;
    // (ITEM_ID, row number), sorted: the rows of an item.
    std::vector<std::pair<qint64, int>> m_byItem;
    std::unique_ptr<TSQLite3Statement> m_read;
    mutable TBlock m_blocks[2];
    mutable int m_nextBlock = 0;
};

// The picture of a row of a work table, read by row id; a null image when there is none or
// its bytes are no picture.
QImage ReadWorkTablePicture(TSQLite3Database* db, const QString& table, qint64 rowId);
