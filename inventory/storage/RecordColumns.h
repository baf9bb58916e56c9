#pragma once
// The columns a store writes, stated once per table as data, and the save that writes only what
// the user changed. A record remembers the values it was read with (its Read list, one value per
// column); a save compares the record with them, and inside one write transaction compares them
// with the row as it is now:
//   - a column only this program changed is written; a column only another program changed is
//     merged into the record;
//   - a column both changed (to different values) holds the save back as a Conflict naming the
//     fields, with the other program's values; nothing is written;
//   - a row that is gone is Missing; nothing is recreated.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "storage/InventoryDatabase.h"
#include "storage/PreparedStatement.h"
#include "storage/RecordCache.h"
#include "storage/WriteResult.h"
#include "storage/WriteTransaction.h"

template <class T>
struct TRecordColumn {
    const char* Name;                                 // the column as SET writes it
    const char* Caption;                              // how a box names the field
    QVariant (*Value)(const T&);                      // what is compared
    void (*Bind)(TSQLite3Statement*, int, const T&);  // what is written
    void (*Copy)(T& to, const T& from);               // what a merge takes over
    QString (*Text)(const T&);                        // what a box shows
};

template <class T>
using TRecordColumns = std::vector<TRecordColumn<T>>;

// A date as a box shows it (YYYY-MM-DD, "" when not set).
inline QString ColumnDateText(double dateTime) {
    if (dateTime == 0 || !std::isfinite(dateTime))
        return QString();
    return QDate(1899, 12, 30)
        .addDays(static_cast<qint64>(std::floor(dateTime)))
        .toString(QStringLiteral("yyyy-MM-dd"));
}

template <class T, QString T::*M>
TRecordColumn<T> TextColumn(const char* name, const char* caption) {
    return {name,
            caption,
            [](const T& r) { return QVariant(r.*M); },
            [](TSQLite3Statement* s, int i, const T& r) { s->BindText(i, r.*M); },
            [](T& to, const T& from) { to.*M = from.*M; },
            [](const T& r) { return r.*M; }};
}

template <class T, class N, N T::*M>
TRecordColumn<T> NumberColumn(const char* name, const char* caption) {
    return {name,
            caption,
            [](const T& r) { return QVariant::fromValue(r.*M); },
            [](TSQLite3Statement* s, int i, const T& r) {
                if constexpr (std::is_floating_point_v<N>)
                    s->BindDouble(i, r.*M);
                else
                    s->BindInt64(i, static_cast<qint64>(r.*M));
            },
            [](T& to, const T& from) { to.*M = from.*M; },
            [](const T& r) { return QString::number(r.*M); }};
}

template <class T, double T::*M>
TRecordColumn<T> DateColumn(const char* name, const char* caption) {
    return {name,
            caption,
            [](const T& r) { return QVariant(r.*M); },
            [](TSQLite3Statement* s, int i, const T& r) { BindDate(s, i, r.*M); },
            [](T& to, const T& from) { to.*M = from.*M; },
            [](const T& r) { return ColumnDateText(r.*M); }};
}

// A reference column: the code's ID is compared and written, its CODE travels with it.
template <class T, qint64 T::*ID, QString T::*Code>
TRecordColumn<T> CodeColumn(const char* name, const char* caption) {
    return {name,
            caption,
            [](const T& r) { return QVariant(r.*ID); },
            [](TSQLite3Statement* s, int i, const T& r) { s->BindInt64(i, r.*ID); },
            [](T& to, const T& from) {
                to.*ID = from.*ID;
                to.*Code = from.*Code;
            },
            [](const T& r) { return r.*Code; }};
}

template <class T>
QVariantList ColumnValues(const TRecordColumns<T>& columns, const T& record) {
    QVariantList values;
    values.reserve(static_cast<int>(columns.size()));
    for (const TRecordColumn<T>& c : columns) values << c.Value(record);
    return values;
}

// The columns whose value in record differs from the one it was read with.
template <class T>
std::vector<int> ChangedColumns(const TRecordColumns<T>& columns, const T& record) {
    std::vector<int> changed;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (i >= record.Read.size() || columns[i].Value(record) != record.Read.at(i))
            changed.push_back(i);
    return changed;
}

// Whether the row as it is now still holds, in every column, what record was read with.
template <class T>
bool UnchangedSinceRead(const TRecordColumns<T>& columns, const T& record, const T& now) {
    if (record.Read.size() < static_cast<int>(columns.size()))
        return false;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[i].Value(now) != record.Read.at(i))
            return false;
    return true;
}

// Reads the row of an ID as it is now into a record: false when there is none; raises
// ESQLite3Error when the read fails.
template <class T>
using TReadRow = std::function<bool(qint64, T&)>;

// Writes the columns of mine that the user changed into the row id of table, on the conditions
// above. Written: mine holds the row as it now is, with the other program's changes merged, and
// remembers it as read.
template <class T>
TWriteResult CheckedUpdate(TSQLite3Database* db, const QString& table,
                           const TRecordColumns<T>& columns, qint64 id, T& mine,
                           const TReadRow<T>& readRow) {
    const std::vector<int> changed = ChangedColumns(columns, mine);
    TWriteTransaction transaction(db);
    if (!transaction.Error().isEmpty())
        return TWriteResult::Fail(transaction.Error());
    T now{};
    try {
        if (!readRow(id, now))
            return TWriteResult::Gone();
    } catch (const ESQLite3Error& e) {
        return TWriteResult::Fail(e.Message());
    }
    TWriteResult clash{TWriteResult::Conflict, QString(), {}};
    for (int i : changed) {
        const TRecordColumn<T>& c = columns[i];
        const QVariant theirs = c.Value(now);
        if (i < mine.Read.size() && theirs != mine.Read.at(i) && theirs != c.Value(mine))
            clash.Clashes << TFieldClash{i, QString::fromLatin1(c.Caption), c.Text(mine),
                                         c.Text(now), theirs};
    }
    if (!clash.Clashes.isEmpty())
        return clash;
    // A row nobody else changed is written whole, as it always was: the same values, but text
    // columns a new row was inserted without (NULL) get the empty text the program holds, which
    // is what other readers of the file have always found in a saved row. A row changed elsewhere
    // gets only the columns edited here.
    std::vector<int> written = changed;
    if (!changed.empty() && UnchangedSinceRead(columns, mine, now)) {
        written.clear();
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) written.push_back(i);
    }
    if (!written.empty()) {
        QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        for (size_t k = 0; k < written.size(); ++k)
            sql += (k ? QStringLiteral(", ") : QString()) +
                   QString::fromLatin1(columns[written[k]].Name) + QStringLiteral(" = ?");
        sql += QStringLiteral(" WHERE ID = ?;");
        std::unique_ptr<TSQLite3Statement> update;
        try {
            update.reset(db->Prepare(sql));
        } catch (const ESQLite3Error& e) {
            return TWriteResult::Fail(e.Message());
        }
        int index = 1;
        for (int i : written) columns[i].Bind(update.get(), index++, mine);
        update->BindInt64(index, id);
        const TWriteResult written = RunWrite(db, update.get());
        if (!written.Done())
            return written;
    }
    if (!transaction.Commit())
        return TWriteResult::Fail(transaction.Error());
    // The other program's changes to the columns left alone here are taken over.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (std::find(changed.begin(), changed.end(), i) == changed.end())
            columns[i].Copy(mine, now);
    mine.Read = ColumnValues(columns, mine);
    return {};
}

// The user's answer to a Conflict: keeping mine takes the other program's values as the ones
// read (the next save writes over them); taking theirs puts the row's present values into the
// record. Either way the next CheckedUpdate writes the rest.
template <class T>
void ResolveClashes(const TRecordColumns<T>& columns, qint64 id, T& mine,
                    const TWriteResult& conflict, bool keepMine, const TReadRow<T>& readRow) {
    T now{};
    const bool found = !keepMine && readRow(id, now);
    for (const TFieldClash& clash : conflict.Clashes) {
        if (clash.Column >= mine.Read.size())
            continue;
        if (found)
            columns[clash.Column].Copy(mine, now);
        mine.Read[clash.Column] = found ? columns[clash.Column].Value(now) : clash.TheirsValue;
    }
}

// Writes every column of record into the row id (a row just added for values kept from a row
// another program deleted).
template <class T>
TWriteResult WriteAllColumns(TSQLite3Database* db, const QString& table,
                             const TRecordColumns<T>& columns, qint64 id, const T& record) {
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (size_t k = 0; k < columns.size(); ++k)
        sql += (k ? QStringLiteral(", ") : QString()) + QString::fromLatin1(columns[k].Name) +
               QStringLiteral(" = ?");
    sql += QStringLiteral(" WHERE ID = ?;");
    std::unique_ptr<TSQLite3Statement> update;
    try {
        update.reset(db->Prepare(sql));
    } catch (const ESQLite3Error& e) {
        return TWriteResult::Fail(e.Message());
    }
    int index = 1;
    for (const TRecordColumn<T>& c : columns) c.Bind(update.get(), index++, record);
    update->BindInt64(index, id);
    return RunWrite(db, update.get(), true);
}

// The values of a row another program deleted, kept as a new row: insert adds the row (newID
// receives its ID), prepare (when given) adjusts the values to it, then every column is written,
// all in one write transaction. When done, both IDs' records leave cache (read anew).
template <class T>
TWriteResult InsertKeptRecord(TSQLite3Database* db, const QString& table,
                              const TRecordColumns<T>& columns, T kept, qint64 id, qint64& newID,
                              TRecordCacheBase& cache,
                              const std::function<TWriteResult(qint64&)>& insert,
                              const std::function<void(T&, qint64)>& prepare = {}) {
    TWriteTransaction transaction(db);
    if (!transaction.Error().isEmpty())
        return TWriteResult::Fail(transaction.Error());
    TWriteResult result = insert(newID);
    if (result.Done()) {
        if (prepare)
            prepare(kept, newID);
        result = WriteAllColumns(db, table, columns, newID, kept);
    }
    if (result.Done() && !transaction.Commit())
        result = TWriteResult::Fail(transaction.Error());
    if (result.Done()) {
        cache.DeleteItem(id);
        cache.DeleteItem(newID);
    }
    return result;
}
