#pragma once
// The Values tab: the dated valuations of the current item, edited in the grid cells.
#include "items/SubGridPage.h"
#include "storage/RecordTypes.h"

class TValuesPage : public TSubGridPage {
    Q_OBJECT

public:
    TValuesPage(QWidget* owner, void* params);
    ~TValuesPage() override;

    // Page operations.
    virtual void AddValueRow();
    virtual bool DeleteValueRow(int row);
    virtual void DeleteValueStmtPrepare();
    virtual void ToggleValueDeleteMark(int row);
    // Gives a row without a database row (ID 0) a new valuation: type 1, today, value 0.
    virtual void InsertValueRow(int row);
    virtual void InsertValueStmtPrepare();
    // The cached record, loaded with one SELECT on a miss (empty when the valuation or its type
    // is missing). Valid until the next record lookup unless pinned.
    virtual TValuesData* ValueRecord(qint64 id);
    virtual void SelectValueStmtPrepare();
    // Writes the row's record; clears the row's marks when it was written.
    virtual void UpdateValueRow(int row);
    virtual void UpdateValueStmtPrepare();
    virtual bool SaveValueRow(int row);

    // The stored VAL_DT for a valuation on the day of date: VAL_DT is unique over the whole
    // table, so a day that already holds valuations gets the first free second of that day.
    // The row exceptID (0 for a new one) does not count as taken.
    double FreeValuationInstant(double date, qint64 exceptID);

protected:
    QString ListQuery() const override;
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    TRecordCacheBase& Cache() const override;
    void LoadRecord(qint64 id) override { ValueRecord(id); }
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    void InsertDataRow(int row) override { InsertValueRow(row); }
    void UpdateDataRow(int row) override { UpdateValueRow(row); }
    bool DeleteDataRow(int row) override { return DeleteValueRow(row); }

private:
    TPreparedStatement m_takenStmt;
};
