#pragma once
// A work table read into memory for a layout: column names and rows of values. A picture
// column is not kept: its place holds the picture's size (invalid when the bytes are no
// picture), and the picture itself is read again by row id when it is painted.
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TSQLite3Database;

class TReportTable {
public:
    // "SELECT rowid, * FROM table" (the rowid is column "_ROWID").
    void Load(TSQLite3Database* db, const QString& table, const QString& pictureColumn = {});

    int RowCount() const { return int(m_rows.size()); }
    QVariant Value(int row, const QString& column) const;
    QString Text(int row, const QString& column) const { return Value(row, column).toString(); }
    const QStringList& Columns() const { return m_columns; }
    // The row numbers whose ITEM_ID equals itemId, in table order.
    const std::vector<int>& RowsOfItem(qint64 itemId) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<std::vector<QVariant>> m_rows;
    QHash<qint64, std::vector<int>> m_byItem;
};

// The picture of a row of a work table, read by row id; a null image when there is none or
// its bytes are no picture.
QImage ReadWorkTablePicture(TSQLite3Database* db, const QString& table, qint64 rowId);
