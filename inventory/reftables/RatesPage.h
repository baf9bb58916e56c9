#pragma once
// The "&ValEscRates" tab: the yearly escalation rates of the escalation type chosen in a combo
// box, with the row machinery of the code-table page (IDs and marks in the grid, records in the
// page's cache, deferred save).
#include "reftables/CodeTablePage.h"
#include "storage/RatesStore.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;

// The type whose rates the rates page shows: its combo-box index and ID. They outlive the page
// for the rest of the run; a new page starts again at the first type.
extern int SelectedValEscTypeIndex;
extern qint64 SelectedValEscTypeId;

class TRatesPage : public TCodeTablePage {
    Q_OBJECT

public:
    TRatesPage(QWidget* owner, const TPageParams& params);
    ~TRatesPage() override;

    void FormCreate() override;

    QLabel* lbl1;
    QSplitter* Splitter1;
    QComboBox* cbb1;
    QPushButton* btnFillYears;

    // The cached rate record of the row ID, read on a miss (empty when the ID has no row).
    TEscalationRatesData* GetRateRecord(qint64 id) { return m_rates.Record(id); }

    void ToggleDeletionMark(int row) override;
    void StoreNewRow(int row) override;
    // Refused (row stays modified, Error box) when another rate of the type has the same year.
    bool UpdateStoredRow(int row) override;

    // Reloads the escalation types into cbb1 and reselects the chosen type by its ID, falling
    // back to the first type when it is gone.
    void ReloadTypes();
    // The user picked another type in cbb1.
    void cbb1Change(int index);
    // "Fill years...": after the unsaved rows are saved, one rate for a range of years of the
    // type shown, written at once.
    void btnFillYearsClick();

protected:
    QString ListFilter() const override;
    QString SortKey(int col) const override;
    TReferenceTableStore& Store() override { return m_rates; }
    QString RowName(int row) override;
    // Rates have no reserved row.
    bool IsReservedRow(int) const override { return false; }
    void UpdateFormDisplay() override;
    void Grid1GetTextData(int col, int row, QString& text, bool forDisplay) override;
    void Grid1EditorCreate(int col, int row, QWidget*& editor) override;
    void Grid1EditorDataFromGrid(QWidget* editor, int col, int row) override;
    void Grid1EditorDataToGrid(QWidget* editor, int col, int row) override;
    // A year of digits; a rate that a double holds and that is above -100 %.
    bool Grid1EditorValueAccepted(QWidget* editor, int col, int row) override;

private:
    // Saves the unsaved rows after asking; false when the user declines or a row stays unsaved.
    bool SaveBeforeLeaving();
    // Shows the chosen type in cbb1 without running cbb1Change.
    void ShowSelectedType();
    TRatesStore m_rates;
};
