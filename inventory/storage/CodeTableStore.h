#pragma once
// One code table (categories, locations, ...): CODE / DESCR rows, the counts of the rows of
// other tables that use a code, and the placeholder row a new code starts as. The same class
// serves the six code tables, told apart by the table name and the usage columns.
#include "storage/RecordTypes.h"
#include "storage/ReferenceTableStore.h"

// The reserved "!_NS" row every code table is created with.
constexpr qint64 kReservedCodeID = 1;

class TCodeTableStore final : public TReferenceTableStore {
public:
    // The usage columns name the column of tblITEMS, tblVALUES and tblDOCUMENTS that refers to
    // this table ("" where none does).
    TCodeTableStore(TSQLite3Database* db, const QString& tableName, const QString& itemsIdCol,
                    const QString& valuesIdCol, const QString& docsIdCol);
    ~TCodeTableStore() override;

    TRecordCacheBase& Cache() override { return m_cache; }
    // The cached record of the row ID, read on a miss (empty when the ID has no row).
    TCodeTableData* Record(qint64 id);
    void Load(qint64 id) override { Record(id); }

    // A new row under a code no user types ("!__" and the connection's last row ID); id
    // receives its ID when written.
    TWriteResult InsertPlaceholder(qint64& id);
    // Writes the cached record's CODE and DESCR where edited (see TReferenceTableStore).
    TWriteResult Update(qint64 id) override;
    void ResolveConflict(qint64 id, const TWriteResult& conflict, bool keepMine) override;
    TWriteResult InsertAsNew(qint64 id, qint64& newID) override;
    // Deletes the code only while no item, valuation, document or rate uses it, checked in the
    // same statement (another program may have started using it since it was marked).
    TWriteResult DeleteRow(qint64 id, bool& inUse) override;
    // The ID of the row with this code (as the table compares codes), 0 when none has it.
    qint64 FindCode(const QString& code);
    // A new row with the code and description; id receives its ID when written.
    TWriteResult InsertCode(const QString& code, const QString& descr, qint64& id);

    // How many items, valuations, documents or rates refer to the ID (0 without a usage column).
    qint64 CountItemsUsing(qint64 id);
    qint64 CountValuesUsing(qint64 id);
    qint64 CountDocsUsing(qint64 id);
    qint64 CountRatesUsing(qint64 id);

    const QString& ItemsIdCol() const { return m_itemsIdCol; }
    const QString& ValuesIdCol() const { return m_valuesIdCol; }
    const QString& DocsIdCol() const { return m_docsIdCol; }

    void Free() override;

private:
    bool ReadRow(qint64 id, TCodeTableData& record);
    qint64 Count(TPreparedStatement& statement, const QString& sql, qint64 id);

    QString m_itemsIdCol;
    QString m_valuesIdCol;
    QString m_docsIdCol;
    TPreparedStatement m_countItems;
    TPreparedStatement m_countValues;
    TPreparedStatement m_countDocs;
    TPreparedStatement m_countRates;
    TPreparedStatement m_deleteUnused;
    TPreparedStatement m_exists;
    TPreparedStatement m_findCode;
    TPreparedStatement m_insertCode;
    TCodeTableCache m_cache;
};
