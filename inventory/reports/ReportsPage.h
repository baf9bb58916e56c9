#pragma once
// The Reports tab: the list of the reports, the chosen report's description, titles,
// footer, sub-lists and item filter, and the preview. The page keeps no report data: every
// control writes straight into the selected report's parameters.
#include <array>

#include "reports/ReportCatalogue.h"
#include "shell/CommandPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// The report the page edits; changes only through the page's list box.
extern TReport* SelectedReport;

class TReportsPage : public TCommandPage {
    Q_OBJECT

public:
    TReportsPage(QWidget* owner, const TPageParams& params);

    QWidget* pnlLeft;
    QWidget* pnlRight;
    QListWidget* lstRpts;
    QPlainTextEdit* mmoRptDescr;
    QCheckBox* chkIncludeSuperTitle;
    QLineEdit* edtSuperTitle;
    QCheckBox* chkIncludeSubTitle;
    QLineEdit* edtSubTitle;
    QCheckBox* chkIncludeFtr1B;
    QLineEdit* edtFtr1B;
    QCheckBox* chkIncludeDocs;
    QCheckBox* chkIncludeImages;
    QGroupBox* grp3;
    std::array<QRadioButton*, rfFlagCount> rbFlags{};
    QCheckBox* chkWith;
    QGroupBox* grp1;
    std::array<QRadioButton*, rcCodeCount> rbWith{};
    std::array<QComboBox*, rcCodeCount> cbbWith{};
    QCheckBox* chkWithNot;
    QGroupBox* grp2;
    std::array<QRadioButton*, rcCodeCount> rbNot{};
    std::array<QComboBox*, rcCodeCount> cbbNot{};
    // The schedules' cover, items and paper; the labels' sheet. Shown for those reports only.
    QGroupBox* grpSchedule;
    QLineEdit* edtPolicyHolder;
    QLineEdit* edtPolicyAddress;
    QLineEdit* edtPolicyNumber;
    QCheckBox* chkCurrentOnly;
    QComboBox* cbbPaperSize;
    QSpinBox* spnPicturesPerItem;
    // Beside the Preview button: what the schedule's cover still lacks.
    QLabel* lblPolicyNotice;
    QGroupBox* grpLabels;
    QComboBox* cbbLabelSheet;
    QCheckBox* chkLabelAlignmentTest;
    QPushButton* btnPreview;
    QPushButton* btnExportCsv;
    std::array<QLabel*, 5> Headings{};

    void PopulateReportsList();
    void PopulateComboBoxes();
    void GetRptVariables();
    void GenerateRptFilter();
    void GenerateRptParams();

    void btnPreviewClick();
    void btnExportCsvClick();
    QWidget* MainControl() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLeftPanel();
    void BuildRightPanel();
    void BuildReportOptions(class QVBoxLayout* v);
    QWidget* BuildButtonRow();
    QGroupBox* BuildCodeGroup(const QString& name, const QString& suffix,
                              std::array<QRadioButton*, rcCodeCount>& radios,
                              std::array<QComboBox*, rcCodeCount>& combos, bool exclude);
    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;
    void UpdateMenu() override;
    void lstRptsSelectionChange();
    void ShowPolicyNotice();
    void rbAllClick();
    // Runs the change unless the page is filling its controls from the report.
    template <class F>
    void Write(F change);

    bool m_loading = false;
};
