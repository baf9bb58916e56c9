#pragma once
// The "&ValEscRates" tab: the yearly escalation rates of the escalation type chosen in a combo
// box, with the row machinery of the code-table page (IDs and marks in the grid, records in the
// page's cache, deferred save).
#include "reftables/CodeTablePage.h"

class QComboBox;
class QLabel;
class QSplitter;

// The type whose rates the rates page shows: its combo-box index and ID. They outlive the page
// for the rest of the run; a new page starts again at the first type.
extern int SelectedValEscTypeIndex;
extern qint64 SelectedValEscTypeId;

class TRatesPage : public TCodeTablePage {
    Q_OBJECT

public:
    TRatesPage(QWidget* owner, void* params);
    ~TRatesPage() override;

    void FormCreate() override;

    QLabel* lbl1;
    QSplitter* Splitter1;
    QComboBox* cbb1;

    // The cached rate record of the row ID, read on a miss (empty when the ID has no row).
    TEscalationRatesData* GetRateRecord(qint64 id);

    void ToggleDeletionMark(int row) override;
    void StoreNewRow(int row) override;
    void InsertStmtPrepare() override;
    void SelectStmtPrepare() override;
    // Refused (row stays modified, Error box) when another rate of the type has the same year.
    bool UpdateStoredRow(int row) override;
    void UpdateStmtPrepare() override;

    // Reloads the escalation types into cbb1 and reselects the chosen type by its ID, falling
    // back to the first type when it is gone.
    void ReloadTypes();
    // The user picked another type in cbb1.
    void cbb1Change(int index);

protected:
    QString ListFilter() const override;
    QString SortKey(int col) const override;
    TRecordCacheBase& Cache() override;
    QString RowName(int row) override;
    // Rates have no reserved row.
    bool IsReservedRow(int) const override { return false; }
    void FormUpdateFormDisplay() override;
    void Grid1GetTextData(int col, int row, QString& text, bool forDisplay) override;
    void Grid1EditorCreate(int col, int row, QWidget*& editor) override;
    void Grid1EditorDataFromGrid(QWidget* editor, int col, int row) override;
    void Grid1EditorDataToGrid(QWidget* editor, int col, int row) override;

private:
    // Shows the chosen type in cbb1 without running cbb1Change.
    void ShowSelectedType();
    // The ID another rate of the type has for the year, 0 when none does.
    qint64 RateOfYear(qint64 typeId, qint64 year, qint64 exceptId);

    TEscalationRatesCache m_rates;
    TPreparedStatement m_yearStmt;
};
