/*
 * Reads, caches and writes escalation rate rows through prepared statements kept between calls.
 * Record serves a row from m_cache and falls back to ReadRow on a miss. Update, ResolveConflict
 * and InsertAsNew hand the cached record to shared helpers, together with RateColumns and a lambda
 * around ReadRow or Insert. FillYears wraps WriteYears in a transaction, and WriteYears asks
 * RateOfYear whether a year needs an insert or an update.
 */
#include "storage/RatesStore.h"

#include <sqlite3.h>

#include "storage/RecordColumns.h"

TRatesStore::TRatesStore(TSQLite3Database* db, const QString& tableName)
    : TReferenceTableStore(db, tableName.isEmpty() ? QStringLiteral("tblVALESCRATES") : tableName) {
}

TRatesStore::~TRatesStore() {
    TRatesStore::Free();
}

void TRatesStore::Free() {
    for (TPreparedStatement* s : {&m_year, &m_fillInsert, &m_fillReplace}) s->Free();
    TReferenceTableStore::Free();
}

// Gives a fragment to append after a table name: type 5 yields " WHERE ValEscType_Id = 5". The ID
// is a number, so it needs no quoting.
QString TRatesStore::TypeFilter(qint64 typeID) {
    return QStringLiteral(" WHERE") + QStringLiteral(" ValEscType_Id = ") + QString::number(typeID);
}

namespace {

using TRate = TEscalationRatesData;

const TRecordColumns<TRate>& RateColumns() {
    static const TRecordColumns<TRate> columns = {
        NumberColumn<TRate, qint64, &TRate::VALESCTYPE_ID>("VALESCTYPE_ID", "VALESCTYPE"),
        NumberColumn<TRate, qint64, &TRate::YEAR>("YEAR", "YEAR"),
        NumberColumn<TRate, double, &TRate::RATE>("RATE", "RATE"),
    };
    return columns;
}

}  // namespace

// False, with record untouched, when the row is missing; any other failure of the step throws. The
// query selects *, so positions 1 to 3 depend on the order of the table's columns, and one added
// before RATE would shift them.
bool TRatesStore::ReadRow(qint64 id, TEscalationRatesData& record) {
    TSQLite3Statement* s = m_select.Get(DB(), QStringLiteral("SELECT * FROM ") + TableName() +
                                                  QStringLiteral(" WHERE") +
                                                  QStringLiteral(" ID = ?") + QStringLiteral(";"));
    s->BindInt64(1, id);
    const int rc = s->Step();
    if (rc == SQLITE_ROW) {
        record.ID = id;
        record.VALESCTYPE_ID = s->ColumnInt64(1);
        record.YEAR = s->ColumnInt64(2);
        record.RATE = s->ColumnDouble(3);
        record.Read = ColumnValues(RateColumns(), record);
    } else if (rc != SQLITE_DONE) {
        // Taken before Reset, while the text is still that of the failed step.
        const QString reason = LastErrorMessage(DB());
        s->Reset();
        throw ESQLite3Error(reason);
    }
    s->Reset();
    return rc == SQLITE_ROW;
}

TEscalationRatesData* TRatesStore::Record(qint64 id) {
    if (TEscalationRatesData* record = m_cache.GetItem(id))
        return record;
    // Read into a local first: when ReadRow throws, no empty record stays behind in the cache. A
    // missing row does get cached, as a default record.
    TEscalationRatesData read;
    ReadRow(id, read);
    TEscalationRatesData* record = m_cache.AddItem(id);
    *record = read;
    return record;
}

// MAX over no rows is NULL and NULL + 1 stays NULL, so IFNULL then picks currentYear; a highest
// year of 2024 gives 2025. id is set only on success.
TWriteResult TRatesStore::Insert(qint64 typeID, int currentYear, qint64& id) {
    // A type's first rate gets the current year: the year after the highest stored one would
    // be nothing, which the YEAR column refuses.
    TSQLite3Statement* s = m_insert.Get(
        DB(), QStringLiteral("INSERT INTO ") + TableName() +
                  QStringLiteral(" (VALESCTYPE_ID, YEAR)") +
                  QStringLiteral(" VALUES( ?, (SELECT IFNULL(MAX(B.YEAR) + 1, ?) "
                                 "FROM tblVALESCRATES  B") +
                  QStringLiteral(" WHERE B.VALESCTYPE_ID = ?))") + QStringLiteral(";"));
    s->BindInt64(1, typeID);
    s->BindInt64(2, currentYear);
    s->BindInt64(3, typeID);
    QString message;
    if (!StepDone(s, &message))
        return TWriteResult::Fail(message);
    id = DB()->LastInsertRowId();
    // Record caches a default record even for an ID without a row, so one may already stand under
    // the new ID.
    ForgetStaleRecord(id);
    return {};
}

TWriteResult TRatesStore::Update(qint64 id) {
    return CheckedUpdate<TEscalationRatesData>(
        DB(), TableName(), RateColumns(), id, *Record(id),
        [this](qint64 row, TEscalationRatesData& into) { return ReadRow(row, into); });
}

void TRatesStore::ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) {
    ResolveClashes<TEscalationRatesData>(
        RateColumns(), id, *Record(id), conflict, keepMine,
        [this](qint64 row, TEscalationRatesData& into) { return ReadRow(row, into); });
}

// type and year are copied so that the lambda does not depend on the cached record. Insert uses
// the year only when the type has no rates; otherwise it takes the highest year plus one.
TWriteResult TRatesStore::InsertAsNew(qint64 id, qint64& newID) {
    const TEscalationRatesData& kept = *Record(id);
    const qint64 type = kept.VALESCTYPE_ID;
    const int year = static_cast<int>(kept.YEAR);
    return InsertKeptRecord<TEscalationRatesData>(
        DB(), TableName(), RateColumns(), kept, id, newID, m_cache,
        [this, type, year](qint64& added) { return Insert(type, year, added); });
}

qint64 TRatesStore::RateOfYear(qint64 typeID, qint64 year, qint64 exceptID) {
    TSQLite3Statement* s = m_year.Get(
        DB(), QStringLiteral("SELECT ID FROM tblVALESCRATES WHERE VALESCTYPE_ID = ? AND YEAR = ? "
                             "AND ID <> ? LIMIT 1;"));
    s->BindInt64(1, typeID);
    s->BindInt64(2, year);
    s->BindInt64(3, exceptID);
    const qint64 other = s->Step() == SQLITE_ROW ? s->ColumnInt64(0) : 0;
    s->Reset();
    return other;
}

TWriteResult TRatesStore::FillYears(qint64 typeID, int first, int last, double rate, bool replace,
                                    int& added, int& replaced) {
    added = replaced = 0;
    TSQLite3Database* db = DB();
    try {
        // IMMEDIATE takes the write lock at once, so a database locked by another writer fails
        // here, before any year is looked up. It also fails inside an open transaction, the case
        // WriteYears is for.
        db->Execute(QStringLiteral("BEGIN IMMEDIATE;"));
    } catch (const std::exception& e) {
        return TWriteResult::Fail(QString::fromUtf8(e.what()));
    }
    TWriteResult result = WriteYears(typeID, first, last, rate, replace, added, replaced);
    try {
        db->Execute(result.Done() ? QStringLiteral("COMMIT;") : QStringLiteral("ROLLBACK;"));
    } catch (const std::exception& e) {
        // A failed COMMIT becomes the result, but a failed ROLLBACK must not hide the write error
        // already held.
        if (result.Done())
            result = TWriteResult::Fail(QString::fromUtf8(e.what()));
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
        try {
            db->Execute(QStringLiteral("ROLLBACK;"));
        } catch (const std::exception&) {
            // SQLite may have rolled back already (a full disk does that).
        }
    }
    // The counts gathered so far refer to rows that did not stay written.
    if (!result.Done())
        added = replaced = 0;
    return result;
}

// With a rate stored for 2021 only, filling 2020 to 2023 gives added 3 and replaced 0, or 3 and 1
// with replace. A first above last writes nothing and succeeds. After a failure the earlier years
// remain in the caller's transaction, so the caller has to roll back.
TWriteResult TRatesStore::WriteYears(qint64 typeID, int first, int last, double rate, bool replace,
                                     int& added, int& replaced) {
    added = replaced = 0;
    TSQLite3Database* db = DB();
    TSQLite3Statement* insert =
        m_fillInsert.Get(db, QStringLiteral("INSERT INTO ") + TableName() +
                                 QStringLiteral(" (VALESCTYPE_ID, YEAR, RATE) VALUES (?, ?, ?);"));
    TSQLite3Statement* update = m_fillReplace.Get(
        db, QStringLiteral("UPDATE ") + TableName() +
                QStringLiteral(" SET RATE = ? WHERE VALESCTYPE_ID = ? AND YEAR = ?;"));
    QString message;
    for (int year = first; year <= last; ++year) {
        const bool has = RateOfYear(typeID, year, 0) != 0;
        if (has && !replace)
            continue;
        TSQLite3Statement* s = has ? update : insert;
        if (has) {
            s->BindDouble(1, rate);
            s->BindInt64(2, typeID);
            s->BindInt64(3, year);
        } else {
            s->BindInt64(1, typeID);
            s->BindInt64(2, year);
            s->BindDouble(3, rate);
        }
        if (!StepDone(s, &message))
            return TWriteResult::Fail(message);
        ++(has ? replaced : added);
    }
    // Rates replaced here may be cached with their old value.
    if (replaced > 0)
        m_cache.Clear();
    return {};
}
