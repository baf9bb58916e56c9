#include "reports/ReportTable.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QImageReader>
#include <memory>

#include "storage/SQLite3Database.h"
#include "storage/Thumbnail.h"

namespace {

QByteArray BlobView(TSQLite3Statement& s, int column) {
    const int bytes = s.ColumnBytes(column);
    const void* data = s.ColumnBlob(column);
    if (data == nullptr || bytes <= 0)
        return {};
    return QByteArray::fromRawData(static_cast<const char*>(data), bytes);
}

QString Quoted(QString name) {
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

void TReportTable::Load(TSQLite3Database* db, const QString& table, const QString& pictureColumn) {
    m_columns.clear();
    m_index.clear();
    m_rows.clear();
    m_byItem.clear();
    std::unique_ptr<TSQLite3Statement> s(
        db->Prepare(QStringLiteral("SELECT rowid AS _ROWID, * FROM ") + Quoted(table) + ";"));
    const int count = s->ColumnCount();
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s->Handle(), c)).toUpper();
        m_columns << name;
        m_index.insert(name, c);
    }
    const int picture = pictureColumn.isEmpty() ? -1 : m_index.value(pictureColumn.toUpper(), -1);
    const int itemColumn = m_index.value(QStringLiteral("ITEM_ID"), -1);
    while (s->Step() == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            if (c == picture) {
                QByteArray bytes = BlobView(*s, c);
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                QSize size = reader.canRead() ? reader.size() : QSize();
                row[size_t(c)] = size;
                continue;
            }
            switch (sqlite3_column_type(s->Handle(), c)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    row[size_t(c)] = s->ColumnInt64(c);
                    break;
                case SQLITE_FLOAT:
                    row[size_t(c)] = s->ColumnDouble(c);
                    break;
                default:
                    row[size_t(c)] = s->ColumnText(c);
                    break;
            }
        }
        if (itemColumn >= 0)
            m_byItem[row[size_t(itemColumn)].toLongLong()].push_back(int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
}

QVariant TReportTable::Value(int row, const QString& column) const {
    const int c = m_index.value(column, -1);
    if (row < 0 || row >= RowCount() || c < 0)
        return {};
    return m_rows[size_t(row)][size_t(c)];
}

const std::vector<int>& TReportTable::RowsOfItem(qint64 itemId) const {
    static const std::vector<int> none;
    const auto it = m_byItem.constFind(itemId);
    return it == m_byItem.constEnd() ? none : it.value();
}

QImage ReadWorkTablePicture(TSQLite3Database* db, const QString& table, qint64 rowId) {
    if (db == nullptr || !db->IsConnected())
        return {};
    try {
        std::unique_ptr<TSQLite3Statement> s(db->Prepare(QStringLiteral("SELECT IMAGE FROM ") +
                                                         Quoted(table) +
                                                         QStringLiteral(" WHERE rowid = ?;")));
        s->BindInt64(1, rowId);
        if (s->Step() != SQLITE_ROW)
            return {};
        // Read as the images page reads it: a damaged or hostile blob gives no picture.
        return ThumbnailFromBlob(BlobView(*s, 0));
    } catch (const ESQLite3Error&) {
        return {};  // the work tables went meanwhile: an empty picture
    }
}
