#pragma once
// The valuations table (tblVALUES): an item's dated values with their valuation type.
#include "storage/ItemRowsStore.h"
#include "storage/RecordTypes.h"

class TValuesStore final : public TItemRowsStore {
public:
    explicit TValuesStore(TSQLite3Database* db = nullptr,
                          const QString& tableName = QStringLiteral("tblVALUES"));
    ~TValuesStore() override;

    TRecordCacheBase& Cache() const override { return ValuesCache(); }
    // The cached record, loaded on a miss (empty when the valuation or its type is missing).
    // Valid until the next record lookup unless pinned.
    TValuesData* Record(qint64 id);
    void Load(qint64 id) override { Record(id); }
    qint64 ItemOf(qint64 id) override { return Record(id)->ITEM_ID; }
    QString RowNoun() const override { return QStringLiteral("the valuation"); }

    // Type 1, value 0, at the first free instant of date.
    TWriteResult Insert(qint64 itemID, double date, qint64& id) override;
    // An edited date is a whole day: it is moved to a free instant of that day first.
    TWriteResult Update(qint64 id) override;
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) override;
    TWriteResult InsertAsNew(qint64 id, qint64& newID) override;
    // The stored VAL_DT for a valuation on the day of date: VAL_DT is unique over the whole
    // table, so a day that already holds valuations gets the first free second of that day.
    // The row exceptID (0 for a new one) does not count as taken.
    double FreeValuationInstant(double date, qint64 exceptID);
    // A valuation written as a file gives it (the import): of the type, at when's second when
    // when has a time of day no other valuation holds, otherwise at the first free second of
    // its day.
    TWriteResult InsertValuation(qint64 itemID, qint64 typeID, double when, double value);
    // Whether the item has a valuation of this amount on when's day.
    bool HasValuationOnDay(qint64 itemID, double when, double value);

    void Free() override;

protected:
    QString ListSql(qint64 itemID) const override;

private:
    // The row as it is now into record (with its Read values); false when there is none.
    bool ReadRow(qint64 id, TValuesData& record);

    TPreparedStatement m_taken;
    TPreparedStatement m_insertValuation;
    TPreparedStatement m_onDay;
};
