/*
 * Builds the page on which a report is chosen, its titles, options and item filter are set, and a
 * preview or CSV export is started. The settings live in the report itself: choosing one fills the
 * controls from its Params, and an edit goes back into Params at once through Write. A loading
 * flag keeps the two directions apart, so that filling a control is not taken for an edit. The
 * filter's SQL and its wording are made only when a preview or export is asked for. The chosen
 * report is a global pointer, so the choice outlives the page.
 */
#include "reports/ReportsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "reports/LabelSheet.h"
#include "reports/ReportFilter.h"
#include "reports/ReportPreview.h"
#include "shell/CommandTags.h"
#include "storage/CodeList.h"

// Points into the vector that ReportCatalogue returns, so adding or removing reports there could
// leave it dangling. It is null until a report is chosen.
TReport* SelectedReport = nullptr;

namespace {

QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

QLabel* Heading(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// The way from a control's signal into the selected report. While m_loading is set, or with no
// report selected, nothing is written; without that check, filling the controls would store
// half-filled or adjusted values.
template <class F>
void TReportsPage::Write(F change) {
    if (!m_loading && SelectedReport)
        change(SelectedReport->Params);
}

// The controls must exist before they are filled, and the code combos are filled before the report
// list: filling that list selects a report, whose stored positions can only be shown in combos
// that already have their codes.
TReportsPage::TReportsPage(QWidget* owner, const TPageParams& params)
    : TCommandPage(owner, params) {
    setObjectName(QStringLiteral("PgReports"));
    // The filter column is taller than a small or scaled screen (1280 x 720 at 200 %): the page
    // scrolls instead of pushing the main window's bottom off the screen.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scrReports"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    outer->addWidget(scroller);
    auto* content = new QWidget(scroller);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    pnlLeft = new QWidget(content);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlRight = new QWidget(content);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    // The two panels share the width equally.
    layout->addWidget(pnlLeft, 1);
    layout->addWidget(pnlRight, 1);
    BuildLeftPanel();
    BuildRightPanel();
    scroller->setWidget(content);
    // The buttons stay below the scrolling parameters: Preview is always in sight.
    outer->addWidget(BuildButtonRow());

    PopulateComboBoxes();
    PopulateReportsList();
    UpdateForm();
}

void TReportsPage::BuildLeftPanel() {
    auto* v = new QVBoxLayout(pnlLeft);
    v->setContentsMargins(0, 0, 0, 0);
    Headings[0] =
        Heading(pnlLeft, QStringLiteral("lblRpts"), QStringLiteral("Available Reports (Titles):"));
    v->addWidget(Headings[0]);
    lstRpts = new QListWidget(pnlLeft);
    lstRpts->setObjectName(QStringLiteral("lstRpts"));
    lstRpts->setSortingEnabled(true);
    v->addWidget(lstRpts, 3);
    Headings[1] =
        Heading(pnlLeft, QStringLiteral("lblRptDescr"), QStringLiteral("Report Description: "));
    v->addWidget(Headings[1]);
    mmoRptDescr = new QPlainTextEdit(pnlLeft);
    mmoRptDescr->setObjectName(QStringLiteral("mmoRptDescr"));
    v->addWidget(mmoRptDescr, 2);

    Headings[2] =
        Heading(pnlLeft, QStringLiteral("lblAddTitles"), QStringLiteral("Additional Titles"));
    v->addWidget(Headings[2]);
    auto* titles = new QGridLayout;
    auto addTitle = [&](int row, QCheckBox*& check, const QString& checkName,
                        const QString& caption, QLineEdit*& edit, const QString& editName) {
        check = new QCheckBox(caption, pnlLeft);
        check->setObjectName(checkName);
        edit = new QLineEdit(pnlLeft);
        edit->setObjectName(editName);
        titles->addWidget(check, row, 0);
        titles->addWidget(edit, row, 1);
    };
    addTitle(0, chkIncludeSuperTitle, QStringLiteral("chkIncludeSuperTitle"),
             QStringLiteral("Super:"), edtSuperTitle, QStringLiteral("edtSuperTitle"));
    addTitle(1, chkIncludeSubTitle, QStringLiteral("chkIncludeSubTitle"), QStringLiteral("Sub:"),
             edtSubTitle, QStringLiteral("edtSubTitle"));
    addTitle(2, chkIncludeFtr1B, QStringLiteral("chkIncludeFtr1B"), QStringLiteral("Footer 1B:"),
             edtFtr1B, QStringLiteral("edtFtr1B"));
    titles->setColumnStretch(1, 1);
    v->addLayout(titles);

    Headings[3] =
        Heading(pnlLeft, QStringLiteral("lblInclude"), QStringLiteral("Include in Report"));
    v->addWidget(Headings[3]);
    chkIncludeDocs = new QCheckBox(QStringLiteral("Associated Document Names"), pnlLeft);
    chkIncludeDocs->setObjectName(QStringLiteral("chkIncludeDocs"));
    chkIncludeImages = new QCheckBox(QStringLiteral("Associated Images"), pnlLeft);
    chkIncludeImages->setObjectName(QStringLiteral("chkIncludeImages"));
    v->addWidget(chkIncludeDocs);
    v->addWidget(chkIncludeImages);
    BuildReportOptions(v);

    // A click on the row that is already current changes no row, so itemClicked is needed to load
    // the report again. A click on another row runs the handler twice; the second run shows the
    // same values, as edits are already in Params.
    connect(lstRpts, &QListWidget::currentRowChanged, this, [this] { lstRptsSelectionChange(); });
    connect(lstRpts, &QListWidget::itemClicked, this, [this] { lstRptsSelectionChange(); });
    connect(mmoRptDescr, &QPlainTextEdit::textChanged, this, [this] {
        Write([this](TReportParams& p) { p.Comments = mmoRptDescr->toPlainText(); });
    });
    connect(edtSuperTitle, &QLineEdit::textChanged, this,
            [this](const QString& t) { Write([&t](TReportParams& p) { p.SuperTitle = t; }); });
    connect(edtSubTitle, &QLineEdit::textChanged, this,
            [this](const QString& t) { Write([&t](TReportParams& p) { p.SubTitle = t; }); });
    connect(edtFtr1B, &QLineEdit::textChanged, this,
            [this](const QString& t) { Write([&t](TReportParams& p) { p.Ftr1B = t; }); });
    connect(chkIncludeDocs, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TReportParams& p) { p.IncludeDocs = on; }); });
    connect(chkIncludeImages, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TReportParams& p) { p.IncludeImages = on; }); });
    const std::pair<QCheckBox*, bool TReportParams::*> switches[] = {
        {chkIncludeSuperTitle, &TReportParams::IncludeSuperTitle},
        {chkIncludeSubTitle, &TReportParams::IncludeSubTitle},
        {chkIncludeFtr1B, &TReportParams::IncludeFtr1B}};
    for (const auto& [check, member] : switches) {
        // C++17 does not let a lambda capture a structured binding by name, so the pointer to
        // member is copied into a capture of its own.
        connect(check, &QCheckBox::toggled, this, [this, member = member](bool on) {
            Write([on, member](TReportParams& p) { p.*member = on; });
            EnableControls();
        });
    }
}

// Makes a row with a radio button and a combo for each kind of code. It serves both filter groups:
// exclude picks Not and NotIndex instead of With and WithIndex, and suffix keeps the object names
// of the two groups apart. The radio buttons have the group box as their parent, so Qt lets one of
// them be on at a time, independently of the other groups.
QGroupBox* TReportsPage::BuildCodeGroup(const QString& name, const QString& suffix,
                                        std::array<QRadioButton*, rcCodeCount>& radios,
                                        std::array<QComboBox*, rcCodeCount>& combos, bool exclude) {
    auto* group = new QGroupBox(pnlRight);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    for (int c = 0; c < rcCodeCount; ++c) {
        const TReportCodeInfo& info = RptCodes[size_t(c)];
        radios[size_t(c)] = new QRadioButton(Latin(info.Caption), group);
        radios[size_t(c)]->setObjectName(QStringLiteral("rb") + Latin(info.Name) + suffix);
        combos[size_t(c)] = new QComboBox(group);
        combos[size_t(c)]->setObjectName(QStringLiteral("cbb") + Latin(info.Name) + suffix);
        combos[size_t(c)]->setEditable(false);
        grid->addWidget(radios[size_t(c)], c, 0);
        grid->addWidget(combos[size_t(c)], c, 1);
        // Moving from one radio button to another sends two signals, off for the old and on for
        // the new. Both are written, so the old entry is cleared as the new one is set.
        connect(radios[size_t(c)], &QRadioButton::toggled, this, [this, c, exclude](bool on) {
            Write([=](TReportParams& p) { (exclude ? p.Not : p.With)[size_t(c)] = on; });
            EnableControls();
        });
        connect(combos[size_t(c)], &QComboBox::currentIndexChanged, this,
                [this, c, exclude](int index) {
                    // What is kept is the position in the list, not the code's id;
                    // GenerateRptFilter looks up the id when the report is run.
                    Write([=](TReportParams& p) {
                        (exclude ? p.NotIndex : p.WithIndex)[size_t(c)] = index;
                    });
                    if (c == rcOwner && !exclude)
                        EnableControls();
                });
    }
    grid->setColumnStretch(1, 1);
    return group;
}

void TReportsPage::BuildRightPanel() {
    auto* v = new QVBoxLayout(pnlRight);
    v->setContentsMargins(0, 0, 0, 0);
    Headings[4] = Heading(pnlRight, QStringLiteral("lblFilter"),
                          QStringLiteral("Filter (Limit) the Items in the Report:"));
    v->addWidget(Headings[4]);
    grp3 = new QGroupBox(pnlRight);
    grp3->setObjectName(QStringLiteral("grp3"));
    auto* flags = new QGridLayout(grp3);
    for (int f = 0; f < rfFlagCount; ++f) {
        const TReportFlagInfo& info = RptFlags[size_t(f)];
        auto* rb = new QRadioButton(Latin(info.Caption), grp3);
        rb->setObjectName(Latin(info.Control));
        // A hidden flag still gets a button in rbFlags, so that the array matches Params.Flags
        // index for index.
        rb->setVisible(info.Visible);
        rbFlags[size_t(f)] = rb;
        // The rfAll button spans both columns and the others are placed by index: flag 4 goes to
        // row 1 + 3 / 2 = 2, column 3 % 2 = 1. A hidden flag leaves its cell empty.
        if (f == rfAll)
            flags->addWidget(rb, 0, 0, 1, 2);
        else if (info.Visible)
            flags->addWidget(rb, 1 + (f - 1) / 2, (f - 1) % 2);
        // Only the button going on is handled. Qt has switched the old one off by then, so one
        // call of rbAllClick reads the finished state of the group.
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbAllClick();
        });
    }
    v->addWidget(grp3);

    chkWith = new QCheckBox(QStringLiteral("ONLY INCLUDE ITEMS WITH (Choose one):"), pnlRight);
    chkWith->setObjectName(QStringLiteral("chkWith"));
    v->addWidget(chkWith);
    grp1 = BuildCodeGroup(QStringLiteral("grp1"), QString(), rbWith, cbbWith, false);
    v->addWidget(grp1);
    chkWithNot = new QCheckBox(QStringLiteral("AND EXCLUDE ITEMS WITH (Choose one):"), pnlRight);
    chkWithNot->setObjectName(QStringLiteral("chkWithNot"));
    v->addWidget(chkWithNot);
    grp2 = BuildCodeGroup(QStringLiteral("grp2"), QStringLiteral("Not"), rbNot, cbbNot, true);
    v->addWidget(grp2);
    v->addStretch(1);

    connect(chkWith, &QCheckBox::toggled, this, [this](bool on) {
        Write([on](TReportParams& p) { p.FilterWith = on; });
        EnableControls();
    });
    connect(chkWithNot, &QCheckBox::toggled, this, [this](bool on) {
        Write([on](TReportParams& p) { p.FilterWithOut = on; });
        EnableControls();
    });
}

// Both option groups are built once and start hidden; GetRptVariables shows the one that fits the
// chosen report's family. They go into the left panel's layout, which BuildLeftPanel passes in.
void TReportsPage::BuildReportOptions(QVBoxLayout* v) {
    grpSchedule = new QGroupBox(QStringLiteral("Insurance Schedule"), pnlLeft);
    grpSchedule->setObjectName(QStringLiteral("grpSchedule"));
    auto* grid = new QGridLayout(grpSchedule);
    auto addEdit = [&](int row, const QString& caption, QLineEdit*& edit, const QString& name) {
        auto* label = new QLabel(caption, grpSchedule);
        edit = new QLineEdit(grpSchedule);
        edit->setObjectName(name);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addEdit(0, QStringLiteral("Policy holder:"), edtPolicyHolder,
            QStringLiteral("edtPolicyHolder"));
    addEdit(1, QStringLiteral("Address:"), edtPolicyAddress, QStringLiteral("edtPolicyAddress"));
    addEdit(2, QStringLiteral("Policy number:"), edtPolicyNumber,
            QStringLiteral("edtPolicyNumber"));
    chkCurrentOnly = new QCheckBox(QStringLiteral("Current items only"), grpSchedule);
    chkCurrentOnly->setObjectName(QStringLiteral("chkCurrentOnly"));
    grid->addWidget(chkCurrentOnly, 3, 0);
    cbbPaperSize = new QComboBox(grpSchedule);
    cbbPaperSize->setObjectName(QStringLiteral("cbbPaperSize"));
    cbbPaperSize->addItems(PaperSizeNames());
    auto* paper = new QHBoxLayout;
    auto* paperLabel = new QLabel(QStringLiteral("Paper:"), grpSchedule);
    paperLabel->setBuddy(cbbPaperSize);
    paper->addWidget(paperLabel);
    paper->addWidget(cbbPaperSize, 1);
    grid->addLayout(paper, 3, 1);
    spnPicturesPerItem = new QSpinBox(grpSchedule);
    spnPicturesPerItem->setObjectName(QStringLiteral("spnPicturesPerItem"));
    // GetRptVariables clamps the stored number to the same 1 to 4, so the two must change
    // together.
    spnPicturesPerItem->setRange(1, 4);
    auto* picturesLabel = new QLabel(QStringLiteral("Pictures per item:"), grpSchedule);
    picturesLabel->setBuddy(spnPicturesPerItem);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(spnPicturesPerItem);
    pictures->addStretch(1);
    grid->addWidget(picturesLabel, 4, 0);
    grid->addLayout(pictures, 4, 1);
    grid->setColumnStretch(1, 1);
    v->addWidget(grpSchedule);

    grpLabels = new QGroupBox(QStringLiteral("Labels"), pnlLeft);
    grpLabels->setObjectName(QStringLiteral("grpLabels"));
    auto* labels = new QGridLayout(grpLabels);
    auto* sheetLabel = new QLabel(QStringLiteral("Label sheet:"), grpLabels);
    cbbLabelSheet = new QComboBox(grpLabels);
    cbbLabelSheet->setObjectName(QStringLiteral("cbbLabelSheet"));
    cbbLabelSheet->addItems(LabelSheetNames());
    sheetLabel->setBuddy(cbbLabelSheet);
    labels->addWidget(sheetLabel, 0, 0);
    labels->addWidget(cbbLabelSheet, 0, 1);
    chkLabelAlignmentTest =
        new QCheckBox(QStringLiteral("Alignment test (one page of label outlines)"), grpLabels);
    chkLabelAlignmentTest->setObjectName(QStringLiteral("chkLabelAlignmentTest"));
    labels->addWidget(chkLabelAlignmentTest, 1, 0, 1, 2);
    labels->setColumnStretch(1, 1);
    v->addWidget(grpLabels);
    grpSchedule->hide();
    grpLabels->hide();

    // The connections wait until the lists and the range are set: addItems selects a first entry
    // and setRange lifts the value to 1, and such a signal could otherwise be written into a
    // report still selected from before.
    const std::pair<QLineEdit*, QString TReportParams::*> edits[] = {
        {edtPolicyHolder, &TReportParams::PolicyHolder},
        {edtPolicyAddress, &TReportParams::PolicyAddress},
        {edtPolicyNumber, &TReportParams::PolicyNumber}};
    for (const auto& [edit, member] : edits)
        connect(edit, &QLineEdit::textChanged, this, [this, member = member](const QString& t) {
            Write([&t, member](TReportParams& p) { p.*member = t; });
            // The notice reads Params and not the edit fields, so the write has to come first.
            ShowPolicyNotice();
        });
    connect(chkCurrentOnly, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TReportParams& p) { p.CurrentOnly = on; }); });
    // Paper and label sheet are stored by name, unlike the codes, so a new order of the lists does
    // not alter the choice.
    connect(cbbPaperSize, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { Write([&t](TReportParams& p) { p.PaperSize = t; }); });
    connect(spnPicturesPerItem, &QSpinBox::valueChanged, this,
            [this](int n) { Write([n](TReportParams& p) { p.PicturesPerItem = n; }); });
    connect(cbbLabelSheet, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { Write([&t](TReportParams& p) { p.LabelSheet = t; }); });
    connect(chkLabelAlignmentTest, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TReportParams& p) { p.LabelAlignmentTest = on; }); });
}

QWidget* TReportsPage::BuildButtonRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(6, 4, 6, 6);
    // Two ampersands show as one; a single one would mark the next character as a shortcut key.
    btnPreview = new QPushButton(QStringLiteral("Preview && / or Print"), row);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnExportCsv = new QPushButton(QStringLiteral("Export CSV..."), row);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    lblPolicyNotice = new QLabel(row);
    lblPolicyNotice->setObjectName(QStringLiteral("lblPolicyNotice"));
    lblPolicyNotice->setWordWrap(true);
    // Under the filter column, as before.
    buttons->addWidget(lblPolicyNotice, 1);
    buttons->addWidget(btnPreview, 1);
    buttons->addWidget(btnExportCsv);
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { btnExportCsvClick(); });
    return row;
}

QWidget* TReportsPage::MainControl() {
    return lstRpts;
}

void TReportsPage::PopulateReportsList() {
    // Clearing and filling can move the current row; the flag makes lstRptsSelectionChange ignore
    // that while the list is incomplete.
    m_loading = true;
    lstRpts->clear();
    std::vector<TReport>& catalogue = ReportCatalogue();
    for (int i = 0; i < int(catalogue.size()); ++i) {
        auto* item = new QListWidgetItem(catalogue[size_t(i)].Title());
        // The list sorts by title, so a row number says nothing of the place in the catalogue. The
        // index travels with the item for lstRptsSelectionChange to find the report.
        item->setData(Qt::UserRole, i);
        lstRpts->addItem(item);
    }
    m_loading = false;
    if (lstRpts->count() > 0) {
        // This sends a signal only when the row changes, so the direct call after it makes sure
        // that a report is loaded either way.
        lstRpts->setCurrentRow(0);
        lstRptsSelectionChange();
    }
}

// Fills the include and exclude combos from the code lists and puts back their positions. Since
// m_loading is set, a replacement position does not reach Params: with 4 stored and an empty list
// the combo shows nothing, but 4 stays stored and is selected when this runs again with at least
// five codes.
void TReportsPage::PopulateComboBoxes() {
    // The old value is put back at the end rather than false, so that a call made during loading
    // does not end the loading early.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (int c = 0; c < rcCodeCount; ++c) {
        QStringList codes;
        for (const TCodeEntry& e : RptCodeList(c)) codes << e.Code.toUpper();
        for (const bool exclude : {false, true}) {
            QComboBox* combo = (exclude ? cbbNot : cbbWith)[size_t(c)];
            // The selected report's stored position wins: the lists may only now have been
            // loaded (an inventory opened after the page).
            const int index = SelectedReport
                                  ? (exclude ? SelectedReport->Params.NotIndex
                                             : SelectedReport->Params.WithIndex)[size_t(c)]
                                  : combo->currentIndex();
            QStringList current;
            for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
            // A list that has not changed is left as it is. The position was read before this
            // point because clear would lose the combo's own.
            if (current != codes) {
                combo->clear();
                combo->addItems(codes);
            }
            // No selection (or a position past the end): the first code.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index
                                   : combo->count() > 0                 ? 0
                                                                        : -1);
        }
    }
    m_loading = wasLoading;
}

void TReportsPage::lstRptsSelectionChange() {
    if (m_loading)
        return;
    const QListWidgetItem* item = lstRpts->currentItem();
    if (item == nullptr)
        return;
    SelectedReport = &ReportCatalogue()[size_t(item->data(Qt::UserRole).toInt())];
    GetRptVariables();
}

// Shows the selected report's Params in the controls. With m_loading set during the fill, the
// setters' signals do not write back, so a value adjusted for display, such as a clamped number or
// a replaced position, leaves the stored one unchanged until that control is edited.
void TReportsPage::GetRptVariables() {
    if (!SelectedReport)
        return;
    const TReportParams p = SelectedReport->Params;
    m_loading = true;
    // Setting the text anew would move the cursor to the start and drop the undo history, so an
    // equal text is left alone.
    if (mmoRptDescr->toPlainText() != p.Comments)
        mmoRptDescr->setPlainText(p.Comments);
    edtSuperTitle->setText(p.SuperTitle);
    edtSubTitle->setText(p.SubTitle);
    edtFtr1B->setText(p.Ftr1B);
    chkIncludeSuperTitle->setChecked(p.IncludeSuperTitle);
    chkIncludeSubTitle->setChecked(p.IncludeSubTitle);
    chkIncludeFtr1B->setChecked(p.IncludeFtr1B);
    chkIncludeDocs->setChecked(p.IncludeDocs);
    chkIncludeImages->setChecked(p.IncludeImages);
    edtPolicyHolder->setText(p.PolicyHolder);
    edtPolicyAddress->setText(p.PolicyAddress);
    edtPolicyNumber->setText(p.PolicyNumber);
    chkCurrentOnly->setChecked(p.CurrentOnly);
    spnPicturesPerItem->setValue(std::clamp(p.PicturesPerItem, 1, 4));
    // For a name that is not in the list findText gives -1, which max turns into the first entry.
    cbbPaperSize->setCurrentIndex(std::max(0, int(cbbPaperSize->findText(p.PaperSize))));
    cbbLabelSheet->setCurrentIndex(std::max(0, int(cbbLabelSheet->findText(p.LabelSheet))));
    chkLabelAlignmentTest->setChecked(p.LabelAlignmentTest);
    const TReportFamily family = SelectedReport->Family();
    grpSchedule->setVisible(family == TReportFamily::Schedule);
    grpLabels->setVisible(family == TReportFamily::Labels);
    // Options shown or hidden change the list's height: once laid out anew, the chosen report
    // stays in sight.
    QMetaObject::invokeMethod(
        lstRpts,
        [list = lstRpts] {
            // This runs later from the event loop, when the current item may be gone. The list is
            // the call's context object, so the call is dropped if the list is destroyed first.
            if (list->currentItem())
                list->scrollToItem(list->currentItem());
        },
        Qt::QueuedConnection);
    // The schedules print every document name and their own choice of pictures.
    chkIncludeDocs->setVisible(family != TReportFamily::Schedule &&
                               family != TReportFamily::Labels);
    // isVisibleTo tells whether the box would show if pnlLeft did. isVisible would be false while
    // the page is not yet on the screen, as in the constructor, and the images box and heading
    // would be hidden with it.
    chkIncludeImages->setVisible(chkIncludeDocs->isVisibleTo(pnlLeft));
    Headings[3]->setVisible(chkIncludeDocs->isVisibleTo(pnlLeft));
    for (int f = 0; f < rfFlagCount; ++f) rbFlags[size_t(f)]->setChecked(p.Flags[size_t(f)]);
    chkWith->setChecked(p.FilterWith);
    chkWithNot->setChecked(p.FilterWithOut);
    for (int c = 0; c < rcCodeCount; ++c) {
        rbWith[size_t(c)]->setChecked(p.With[size_t(c)]);
        rbNot[size_t(c)]->setChecked(p.Not[size_t(c)]);
        // An index past the list's end (codes deleted since) takes the first code.
        auto select = [](QComboBox* combo, int index) {
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index
                                   : combo->count() > 0                 ? 0
                                                                        : -1);
        };
        select(cbbWith[size_t(c)], p.WithIndex[size_t(c)]);
        select(cbbNot[size_t(c)], p.NotIndex[size_t(c)]);
    }
    m_loading = false;
    // The check box and radio handlers may have run this while the controls were half filled; this
    // run sees the final values.
    EnableControls();
}

// Shared by the flag buttons: the whole group is copied, so the flag that was left is cleared as
// the new one is set.
void TReportsPage::rbAllClick() {
    Write([this](TReportParams& p) {
        for (int f = 0; f < rfFlagCount; ++f) p.Flags[size_t(f)] = rbFlags[size_t(f)]->isChecked();
    });
}

// Turns the combo positions into code ids and has the SQL filter built from them. Position 2 means
// At(2), which holds because PopulateComboBoxes adds the codes in the order of the same lists. No
// selection, or a position past the end of the list, gives id 0.
void TReportsPage::GenerateRptFilter() {
    if (!SelectedReport)
        return;
    TReportCodeIds withIds{}, notIds{};
    for (int c = 0; c < rcCodeCount; ++c) {
        const TCodeList& list = RptCodeList(c);
        const int w = cbbWith[size_t(c)]->currentIndex();
        const int n = cbbNot[size_t(c)]->currentIndex();
        withIds[size_t(c)] = w >= 0 && w < list.Count() ? list.At(w).ID : 0;
        notIds[size_t(c)] = n >= 0 && n < list.Count() ? list.At(n).ID : 0;
    }
    SelectedReport->Params.FilterSql = BuildFilterSql(SelectedReport->Params, withIds, notIds);
}

// Has the filter's wording built from the codes as the combos show them. The texts of all code
// rows are passed on, together with Params, which holds the radio button choices.
void TReportsPage::GenerateRptParams() {
    if (!SelectedReport)
        return;
    TReportCodeTexts withCodes, notCodes;
    for (int c = 0; c < rcCodeCount; ++c) {
        withCodes[size_t(c)] = cbbWith[size_t(c)]->currentText();
        notCodes[size_t(c)] = cbbNot[size_t(c)]->currentText();
    }
    SelectedReport->Params.FilterText =
        BuildFilterText(SelectedReport->Params, withCodes, notCodes);
}

// The wording and the SQL are stored in the report's Params, so both must be made before the
// report is handed over. They do not follow the controls by themselves; without these calls the
// preview would get the filter of an earlier click.
void TReportsPage::btnPreviewClick() {
    if (!SelectedReport)
        return;
    GenerateRptParams();
    GenerateRptFilter();
    PreviewReport(*SelectedReport, this);
}

void TReportsPage::btnExportCsvClick() {
    if (!SelectedReport)
        return;
    GenerateRptParams();
    GenerateRptFilter();
    AskAndExportCsv(*SelectedReport);
}

// Derives what can be used from the selected report and the check marks. A combo follows its radio
// button even while its group is off: Qt keeps the children of a disabled group disabled, and the
// combo's own setting takes effect once the group is on.
void TReportsPage::ApplyEnableRules() {
    // The labels' items come from the Items tab (its chosen rows or its filter), not from here.
    pnlRight->setEnabled(!SelectedReport || SelectedReport->Family() != TReportFamily::Labels);
    btnPreview->setEnabled(SelectedReport != nullptr);
    btnExportCsv->setEnabled(SelectedReport != nullptr);
    grp1->setEnabled(chkWith->isChecked());
    for (int c = 0; c < rcCodeCount; ++c)
        cbbWith[size_t(c)]->setEnabled(rbWith[size_t(c)]->isChecked());
    grp2->setEnabled(chkWithNot->isChecked());
    for (int c = 0; c < rcCodeCount; ++c)
        cbbNot[size_t(c)]->setEnabled(rbNot[size_t(c)]->isChecked());
    edtSuperTitle->setEnabled(chkIncludeSuperTitle->isChecked());
    edtSubTitle->setEnabled(chkIncludeSubTitle->isChecked());
    edtFtr1B->setEnabled(chkIncludeFtr1B->isChecked());
    ShowPolicyNotice();
}

// Names the policy fields that are blank in a schedule's Params, spaces alone counting as blank;
// for other families the notice is cleared. It only informs: ApplyEnableRules does not consult it
// when enabling Preview.
void TReportsPage::ShowPolicyNotice() {
    QStringList missing;
    if (SelectedReport && SelectedReport->Family() == TReportFamily::Schedule) {
        const TReportParams& p = SelectedReport->Params;
        const std::pair<const QString*, const char*> fields[] = {
            {&p.PolicyHolder, "policy holder"},
            {&p.PolicyAddress, "address"},
            {&p.PolicyNumber, "policy number"}};
        for (const auto& [value, name] : fields)
            if (value->trimmed().isEmpty())
                missing << QString::fromLatin1(name);
    }
    if (missing.isEmpty()) {
        lblPolicyNotice->clear();
        return;
    }
    // The last name is taken off so that "or" can go before it. With all three missing the text
    // reads "The cover has no policy holder, address or policy number."; with one missing nothing
    // is left to join and the name stands alone.
    const QString last = missing.takeLast();
    const QString names = missing.isEmpty()
                              ? last
                              : missing.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    lblPolicyNotice->setText(QStringLiteral("The cover has no ") + names + QLatin1Char('.'));
}

// Sets the headings and the preview button bold while keeping the rest of each widget's font. The
// combos are filled again because the code lists may have changed since the page was built.
void TReportsPage::UpdateFormDisplay() {
    for (QWidget* w : {static_cast<QWidget*>(btnPreview), static_cast<QWidget*>(Headings[0]),
                       static_cast<QWidget*>(Headings[1]), static_cast<QWidget*>(Headings[2]),
                       static_cast<QWidget*>(Headings[3]), static_cast<QWidget*>(Headings[4])}) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    PopulateComboBoxes();
    EnableControls();
}

void TReportsPage::UpdateMenu() {
    ShowCommand(commandtag::RowEdit, false);
}

// PopulateReportsList already selects a row, so this acts only when the list has entries but no
// current row.
void TReportsPage::showEvent(QShowEvent* event) {
    TCommandPage::showEvent(event);
    if (lstRpts->count() > 0 && lstRpts->currentItem() == nullptr) {
        lstRpts->setCurrentRow(0);
        lstRptsSelectionChange();
    }
}
