#pragma once
// The escalation rates (tblVALESCRATES): one rate per escalation type and year.
#include "storage/RecordTypes.h"
#include "storage/ReferenceTableStore.h"

class TRatesStore final : public TReferenceTableStore {
public:
    explicit TRatesStore(TSQLite3Database* db = nullptr,
                         const QString& tableName = QStringLiteral("tblVALESCRATES"));
    ~TRatesStore() override;

    TRecordCacheBase& Cache() override { return m_cache; }
    // The cached rate record of the row ID, read on a miss (empty when the ID has no row).
    TEscalationRatesData* Record(qint64 id);
    void Load(qint64 id) override { Record(id); }

    // The list filter of a type's rates.
    static QString TypeFilter(qint64 typeID);
    // A new rate of the type for the year after its highest one (currentYear for its first);
    // id receives its ID when written.
    TWriteResult Insert(qint64 typeID, int currentYear, qint64& id);
    // Writes the cached record's edited fields (see TReferenceTableStore).
    TWriteResult Update(qint64 id) override;
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) override;
    TWriteResult InsertAsNew(qint64 id, qint64& newID) override;
    // One rate for each year of first..last of the type, in one transaction: a year that has a
    // rate keeps it unless replace is set. added and replaced count the years written. Nothing
    // is written when a write fails.
    TWriteResult FillYears(qint64 typeID, int first, int last, double rate, bool replace,
                           int& added, int& replaced);
    // The same inside a transaction the caller holds.
    TWriteResult WriteYears(qint64 typeID, int first, int last, double rate, bool replace,
                            int& added, int& replaced);
    // The ID another rate of the type has for the year, 0 when none does.
    qint64 RateOfYear(qint64 typeID, qint64 year, qint64 exceptID);

    void Free() override;

private:
    bool ReadRow(qint64 id, TEscalationRatesData& record);

    TPreparedStatement m_year;
    TPreparedStatement m_fillInsert;
    TPreparedStatement m_fillReplace;
    TEscalationRatesCache m_cache;
};
