/*
 * Reads and writes the valuations of items, keeping records in a cache between reading and saving.
 * Record fills the cache through ReadRow, and Update, ResolveConflict and InsertAsNew work on that
 * cached record. Each record carries the column values as they were read, which is how an edited
 * date is told from an untouched one. Dates being written pass through FreeValuationInstant where
 * they need a free second of their day, since no two valuations may share an instant.
 */
#include "storage/ValuesStore.h"

#include <sqlite3.h>

#include <cmath>

#include "storage/InventoryDatabase.h"
#include "storage/RecordColumns.h"
#include "storage/ValuationInstant.h"

TValuesStore::TValuesStore(TSQLite3Database* db, const QString& tableName)
    : TItemRowsStore(db, tableName.isEmpty() ? QStringLiteral("tblVALUES") : tableName) {}

TValuesStore::~TValuesStore() {
    for (TPreparedStatement* s : {&m_taken, &m_insertValuation, &m_onDay}) s->Free();
}

// A prepared statement added to this class has to join this list and the one in the destructor.
void TValuesStore::Free() {
    for (TPreparedStatement* s : {&m_taken, &m_insertValuation, &m_onDay}) s->Free();
    TItemRowsStore::Free();
}

QString TValuesStore::ListSql(qint64 itemID) const {
    return QStringLiteral(
               "SELECT A.ID, A.ITEM_ID, A.VAL_DT, A.VALTYPE_ID, B.CODE, A.VALUE FROM  tblVALUES "
               "A, tblVALTYPES B WHERE A.ITEM_ID = ") +
           QString::number(itemID) + QStringLiteral(" AND B.ID = A.VALTYPE_ID");
}

namespace {

using TValue = TValuesData;

// The date must stay the first column: Update compares the edited date with Read.at(0).
const TRecordColumns<TValue>& ValueColumns() {
    static const TRecordColumns<TValue> columns = {
        DateColumn<TValue, &TValue::VAL_DT>("VAL_DT", "DATE"),
        CodeColumn<TValue, &TValue::VALTYPE_ID, &TValue::ValTypeCode>("VALTYPE_ID", "VAL_TYPE"),
        NumberColumn<TValue, double, &TValue::VALUE>("VALUE", "VALUE"),
    };
    return columns;
}

}  // namespace

// Returns false and leaves record untouched if no row is found. The inner join means that a
// valuation whose type is missing from tblVALTYPES counts as not found. The column numbers below
// follow the order of the SELECT list.
bool TValuesStore::ReadRow(qint64 id, TValuesData& record) {
    const bool found =
        SelectRow(QStringLiteral("SELECT A.ID, A.ITEM_ID, A.VALTYPE_ID, B.CODE, "
                                 "A.VAL_DT, A.VALUE FROM ") +
                      TableName() + QStringLiteral(" A") + QStringLiteral(", tblVALTYPES B") +
                      QStringLiteral(" WHERE") + QStringLiteral(" B.ID = A.VALTYPE_ID") +
                      QStringLiteral(" AND A.ID = ?;"),
                  id);
    if (!found)
        return false;
    TSQLite3Statement* s = m_select.Statement();
    record.ID = s->ColumnInt64(0);
    record.ITEM_ID = s->ColumnInt64(1);
    record.VALTYPE_ID = s->ColumnInt64(2);
    record.ValTypeCode = s->ColumnText(3);
    record.VAL_DT = ColumnDate(s, 4);
    record.VALUE = s->ColumnDouble(5);
    s->Reset();
    // Keeps the values as read, so that later edits can be compared with them.
    record.Read = ColumnValues(ValueColumns(), record);
    return true;
}

TValuesData* TValuesStore::Record(qint64 id) {
    TValuesCache& cache = ValuesCache();
    if (TValuesData* record = cache.GetItem(id))
        return record;
    // The row is read into a local first, so an exception from ReadRow leaves no blank entry in
    // the cache. If the row does not exist, a record with an empty Read is cached, which Update
    // checks for.
    TValuesData read;
    ReadRow(id, read);
    TValuesData* record = cache.AddItem(id);
    *record = std::move(read);
    return record;
}

// Gives the first second of date's day that no row other than exceptID holds. With seconds 0 and 1
// of day 45000 taken, the answer is 45000 + 2/86400. New rows pass 0.
double TValuesStore::FreeValuationInstant(double date, qint64 exceptID) {
    m_taken.Get(DB(), QStringLiteral("SELECT VAL_DT FROM ") + TableName() +
                          QStringLiteral(" WHERE VAL_DT >= ? AND VAL_DT < ? AND ID <> ?;"));
    return FirstFreeValuationInstant(m_taken.Statement(), date, exceptID);
}

TWriteResult TValuesStore::Insert(qint64 itemID, double date, qint64& id) {
    TSQLite3Statement* s =
        m_insert.Get(DB(), QStringLiteral("INSERT INTO ") + TableName() +
                               QStringLiteral(" (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) ") +
                               QStringLiteral(" SELECT ?1, ?2, ?3, ?4") + WhileItemExists(1) +
                               QStringLiteral(";"));
    const double when = FreeValuationInstant(date, 0);
    s->BindInt64(1, itemID);
    // A new valuation starts with type 1 and value 0. ReadRow joins the type table, so it finds
    // the new row only while tblVALTYPES has a row with ID 1.
    s->BindInt64(2, 1);
    BindDate(s, 3, when);
    s->BindDouble(4, 0.0);
    return RunInsert(s, id);
}

// Writes the cached record. A date that moves is changed in that record too, so whoever holds the
// pointer from Record sees the stored instant. A date of 0 is left as it is.
TWriteResult TValuesStore::Update(qint64 id) {
    TValuesData* r = Record(id);
    // An edited date is a whole day: it moves to a free instant of that day. A date left alone
    // is not moved (the instant it holds is its own).
    if (r->VAL_DT != 0 && !r->Read.isEmpty() && QVariant(r->VAL_DT) != r->Read.at(0))
        r->VAL_DT = FreeValuationInstant(r->VAL_DT, id);
    return CheckedUpdate<TValuesData>(
        DB(), TableName(), ValueColumns(), id, *r,
        [this](qint64 row, TValuesData& into) { return ReadRow(row, into); });
}

void TValuesStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TValuesData>(
        ValueColumns(), id, *Record(id), conflict, keepMine,
        [this](qint64 row, TValuesData& into) { return ReadRow(row, into); });
}

TWriteResult TValuesStore::InsertAsNew(qint64 id, qint64& newID) {
    const TValuesData* r = Record(id);
    // The copy takes the listed columns and the item, but not the old ID or the old Read values.
    TValuesData record;
    record.ITEM_ID = r->ITEM_ID;
    for (const TRecordColumn<TValuesData>& c : ValueColumns()) c.Copy(record, *r);
    return InsertKeptRow<TValuesData>(
        ValueColumns(), id, record, record.VAL_DT, newID, [this](TValuesData& kept, qint64 newRow) {
            // Passing the new row's ID keeps the instant it already holds from counting as taken.
            if (kept.VAL_DT != 0)
                kept.VAL_DT = FreeValuationInstant(kept.VAL_DT, newRow);
        });
}

TWriteResult TValuesStore::InsertValuation(qint64 itemID, qint64 typeID, double when,
                                           double value) {
    constexpr double kSecond = 1.0 / 86400.0;
    double instant = 0;
    if (when != std::floor(when)) {
        // FreeValuationInstant uses m_taken as well, so the SQL in both places must stay the same.
        TSQLite3Statement* taken =
            m_taken.Get(DB(), QStringLiteral("SELECT VAL_DT FROM ") + TableName() +
                                  QStringLiteral(" WHERE VAL_DT >= ? AND VAL_DT < ? AND ID <> ?;"));
        // Half a second on each side, because a stored instant may differ slightly after
        // conversion to a Julian date.
        taken->BindDouble(1, DateTimeToJulian(when) - kSecond / 2);
        taken->BindDouble(2, DateTimeToJulian(when) + kSecond / 2);
        taken->BindInt64(3, 0);
        const int rc = taken->Step();
        taken->Reset();
        if (rc == SQLITE_DONE)
            instant = when;
        else if (rc != SQLITE_ROW)
            return TWriteResult::Fail(LastErrorMessage(DB()));
    }
    // Zero means that no instant was chosen yet: when was a whole day, or its second was taken.
    if (instant == 0)
        instant = FreeValuationInstant(when, 0);
    TSQLite3Statement* s = m_insertValuation.Get(
        DB(), QStringLiteral("INSERT INTO ") + TableName() +
                  QStringLiteral(" (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (?, ?, ?, ?);"));
    s->BindInt64(1, itemID);
    s->BindInt64(2, typeID);
    BindDate(s, 3, instant);
    s->BindDouble(4, value);
    return RunWrite(DB(), s);
}

// Matches a valuation at whatever time of that day, but the value must be exactly equal. The
// valuation type is not compared.
bool TValuesStore::HasValuationOnDay(qint64 itemID, double when, double value) {
    TSQLite3Statement* s = m_onDay.Get(
        DB(),
        QStringLiteral("SELECT 1 FROM ") + TableName() +
            QStringLiteral(" WHERE ITEM_ID = ? AND VAL_DT >= ? AND VAL_DT < ? AND VALUE = ?;"));
    const double day = std::floor(when);
    s->BindInt64(1, itemID);
    s->BindDouble(2, DateTimeToJulian(day));
    s->BindDouble(3, DateTimeToJulian(day + 1));
    s->BindDouble(4, value);
    const int rc = s->Step();
    // Throws instead of returning false, so that a failed query is not taken for a day without the
    // valuation. The message is fetched before Reset touches the statement.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    s->Reset();
    return rc == SQLITE_ROW;
}
