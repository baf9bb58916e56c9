/*
 * Reads a work table for a layout without holding it whole. Loading prepares a range query on
 * rowid, maps the column names to positions and collects the row ids in one pass. A value asked
 * for by row number comes from one of two cached blocks; on a miss, the row ids of the wanted
 * block give the bounds of the range query that fills it. Before a load there are no rows, and
 * each value comes back null.
 */
#include "reports/ReportTable.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <limits>
#include <memory>

#include "storage/SQLite3Database.h"
#include "storage/Thumbnail.h"

namespace {

// The array points at SQLite's own memory without copying it, so it must be used up before the
// statement steps, resets or goes. NULL and an empty blob both give an empty array.
QByteArray BlobView(TSQLite3Statement& s, int column) {
    const int bytes = s.ColumnBytes(column);
    const void* data = s.ColumnBlob(column);
    if (data == nullptr || bytes <= 0)
        return {};
    return QByteArray::fromRawData(static_cast<const char*>(data), bytes);
}

// A table name cannot be bound as a parameter, so it goes into the SQL text, with a quote inside
// it doubled.
QString Quoted(QString name) {
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

// Defined here because the header only declares the statement's type, and unique_ptr needs the
// full type to delete it.
TReportTable::TReportTable() = default;
TReportTable::~TReportTable() = default;

void TReportTable::Load(TSQLite3Database* db, const QString& table, const QString& pictureColumn) {
    m_columns.clear();
    m_index.clear();
    m_rowIds.clear();
    m_byItem.clear();
    m_read.reset();
    // The former table's blocks must go too, or a row number inside one of them would be answered
    // with old values.
    for (TBlock& block : m_blocks) block = TBlock();
    m_read.reset(db->Prepare(QStringLiteral("SELECT rowid AS _ROWID, * FROM ") + Quoted(table) +
                             QStringLiteral(" WHERE rowid >= ? AND rowid <= ?;")));
    const int count = m_read->ColumnCount();
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_read->Handle(), c)).toUpper();
        m_columns << name;
        m_index.insert(name, c);
    }
    m_picture = pictureColumn.isEmpty() ? -1 : m_index.value(pictureColumn.toUpper(), -1);
    const bool byItem = m_index.contains(QStringLiteral("ITEM_ID"));
    std::unique_ptr<TSQLite3Statement> ids(db->Prepare(
        QStringLiteral("SELECT rowid") + (byItem ? QStringLiteral(", ITEM_ID") : QString()) +
        QStringLiteral(" FROM ") + Quoted(table) + QLatin1Char(';')));
    while (ids->Step() == SQLITE_ROW) {
        if (byItem)
            m_byItem.emplace_back(ids->ColumnInt64(1), int(m_rowIds.size()));
        m_rowIds.push_back(ids->ColumnInt64(0));
    }
    // Sorted by item, then by row number: (7,0), (3,1), (7,2) become (3,1), (7,0), (7,2).
    // RowsOfItem can then search by halves, and gives 0, 2 for item 7.
    std::sort(m_byItem.begin(), m_byItem.end());
}

void TReportTable::ReadBlock(int first, TBlock& block) const {
    block.First = first;
    block.Rows.clear();
    const int last = std::min(RowCount(), first + BlockRows) - 1;
    // A work table is written in its order, so a block's row ids are one range; should they
    // not be, the rows read are matched by id all the same.
    qint64 low = m_rowIds[size_t(first)];
    qint64 high = low;
    for (int r = first; r <= last; ++r) {
        low = std::min(low, m_rowIds[size_t(r)]);
        high = std::max(high, m_rowIds[size_t(r)]);
    }
    QHash<qint64, int> wanted;
    // Without gaps the place follows by subtraction: with low 257, id 300 goes to place 43. Ids 5,
    // 9, 6 span 4 instead of 2, so the hash gives the places and drops 7 and 8, which the range
    // query may return as well.
    const bool inOrder = high - low == last - first;
    if (!inOrder)
        for (int r = first; r <= last; ++r) wanted.insert(m_rowIds[size_t(r)], r - first);
    const int count = int(m_columns.size());
    block.Rows.assign(size_t(last - first + 1), std::vector<QVariant>());
    TSQLite3Statement& s = *m_read;
    s.Reset();
    s.BindInt64(1, low);
    s.BindInt64(2, high);
    while (s.Step() == SQLITE_ROW) {
        const qint64 id = s.ColumnInt64(0);
        const int at = inOrder ? int(id - low) : wanted.value(id, -1);
        if (at < 0 || at >= int(block.Rows.size()))
            continue;
        std::vector<QVariant>& row = block.Rows[size_t(at)];
        // A row whose id the query no longer finds keeps an empty vector, which Value answers with
        // a null variant.
        row.resize(size_t(count));
        for (int c = 0; c < count; ++c) {
            if (c == m_picture) {
                QByteArray bytes = BlobView(s, c);
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                // The reader takes the size from the image header where the format allows it, so
                // the picture need not be decoded here.
                row[size_t(c)] = reader.canRead() ? reader.size() : QSize();
                continue;
            }
            switch (sqlite3_column_type(s.Handle(), c)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    row[size_t(c)] = s.ColumnInt64(c);
                    break;
                case SQLITE_FLOAT:
                    row[size_t(c)] = s.ColumnDouble(c);
                    break;
                default:
                    row[size_t(c)] = s.ColumnText(c);
                    break;
            }
        }
    }
    s.Reset();
}

// The pointer reaches into a cached block and holds only until that block is replaced. Row 300
// belongs to the block that starts at 300 - 44 = 256.
const std::vector<QVariant>* TReportTable::RowValues(int row) const {
    if (row < 0 || row >= RowCount())
        return nullptr;
    for (const TBlock& block : m_blocks)
        if (block.First >= 0 && row >= block.First && row < block.First + int(block.Rows.size()))
            return &block.Rows[size_t(row - block.First)];
    // The older block gives way; the one just read stays for a look back.
    TBlock& block = m_blocks[m_nextBlock];
    m_nextBlock = 1 - m_nextBlock;
    // Blocks start at multiples of their size, so that walking back and forth over a boundary
    // reads each block once.
    ReadBlock(row - row % BlockRows, block);
    return &block.Rows[size_t(row - block.First)];
}

// The index holds upper-case names and the lookup takes the name as given, so column must be
// passed in upper case.
QVariant TReportTable::Value(int row, const QString& column) const {
    const int c = m_index.value(column, -1);
    const std::vector<QVariant>* values = c < 0 ? nullptr : RowValues(row);
    if (values == nullptr || size_t(c) >= values->size())
        return {};
    return (*values)[size_t(c)];
}

std::vector<int> TReportTable::RowsOfItem(qint64 itemId) const {
    std::vector<int> rows;
    auto it = std::lower_bound(m_byItem.begin(), m_byItem.end(),
                               std::make_pair(itemId, std::numeric_limits<int>::min()));
    for (; it != m_byItem.end() && it->first == itemId; ++it) rows.push_back(it->second);
    return rows;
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
