/*
 * Builds a preferences page in two halves, with row and key switches on the left and line switches
 * on the right, and moves nine values between its controls and a transfer record.
 * FillFromTransferRecord and TransferDataFromForm mirror each other, so a new setting needs a line
 * in both. Ticking a box or showing the page leads through EnableControls to the rules in
 * ApplyEnableRules, which grey out what depends on a switch that is off. Picking a colour changes
 * just the box on the page; the record takes it when TransferDataFromForm runs.
 */
#include "shell/GridPreferencesPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ColorBox.h"
#include "controls/DialogBackend.h"
#include "controls/StoredColors.h"
#include "shell/ModalTools.h"
#include "shell/PreferencesDialog.h"

TGridPreferencesPage::TGridPreferencesPage(QWidget* owner, TPrefsTransferRec* rec)
    : TPage(owner), m_rec(rec) {
    // The help table in Help.cpp knows this page by its object name and gives it context 32210, so
    // renaming it here alone would cut F1 off from its topic.
    setObjectName(QStringLiteral("PgPrefGrd"));
    auto* halves = new QHBoxLayout(this);
    auto* pnlLeft = new QWidget(this);
    auto* pnlRight = new QWidget(this);
    halves->addWidget(pnlLeft, 1);
    halves->addWidget(pnlRight, 1);

    auto label = [](QWidget* panel, const QString& name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        return l;
    };
    auto check = [this](QWidget* panel, const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, panel);
        c->setObjectName(name);
        // toggled fires for setChecked in code as well as for a click, so filling the page from
        // the record comes through here too. It does not fire when the state stays the same.
        connect(c, &QCheckBox::toggled, this, [this] { ClickAChkBox(); });
        return c;
    };
    // The designed colour is what the box shows until the record is read, and it stays when the
    // page has no record.
    auto colourBox = [](QWidget* panel, const QString& name, int32_t designed) {
        auto* box = new TColorBox(panel);
        box->setObjectName(name);
        box->SetSelected(designed);
        return box;
    };
    // The button keeps the box pointer it is given here, so each colour box must be created before
    // its button, as the calls below do.
    auto dots = [this](QWidget* panel, const QString& name, TColorBox* box) {
        auto* b = new QPushButton(QStringLiteral("..."), panel);
        b->setObjectName(name);
        // Inside a dialog a push button is auto-default, and Enter could then open the colour
        // dialog instead of pressing the dialog's own default button.
        b->setAutoDefault(false);
        // The width follows the font: if the dots measure 12 pixels, the button is 36 wide.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        connect(b, &QPushButton::clicked, this, [this, box] { PickColour(box); });
        return b;
    };

    lblRtnEnterKey =
        label(pnlLeft, QStringLiteral("lblRtnEnterKey"), QStringLiteral("Return / Enter Key"));
    chkRtnMoves =
        check(pnlLeft, QStringLiteral("chkRtnMoves"), QStringLiteral("Moves to Next Column / Row"));
    chkRtnAppends = check(pnlLeft, QStringLiteral("chkRtnAppends"), QStringLiteral("Appends Row"));
    chkAtoZStartsEdit = check(pnlLeft, QStringLiteral("chkAtoZStartsEdit"),
                              QStringLiteral("A to Z Starts Editing"));
    chkAlternateRowClrsUse = check(pnlLeft, QStringLiteral("chkAlternateRowClrsUse"),
                                   QStringLiteral("Alternate Row Background Colors"));
    lblClr1 = label(pnlLeft, QStringLiteral("lblClr1"), QStringLiteral("Color 1:"));
    clrbx1 = colourBox(pnlLeft, QStringLiteral("clrbx1"), kors::clWindow);
    btnColor1 = dots(pnlLeft, QStringLiteral("btnColor1"), clrbx1);
    lblClr2 = label(pnlLeft, QStringLiteral("lblClr2"), QStringLiteral("Color 2:"));
    clrbx2 = colourBox(pnlLeft, QStringLiteral("clrbx2"), kors::clBtnFace);
    btnColor2 = dots(pnlLeft, QStringLiteral("btnColor2"), clrbx2);

    auto* left = new QVBoxLayout(pnlLeft);
    left->addWidget(lblRtnEnterKey);
    auto* rtn = new QVBoxLayout;
    // The left margin of 16 sets the two boxes in under their heading; the colour rows and the
    // line switches below are indented the same way.
    rtn->setContentsMargins(16, 0, 0, 0);
    rtn->addWidget(chkRtnMoves);
    rtn->addWidget(chkRtnAppends);
    left->addLayout(rtn);
    left->addSpacing(8);
    left->addWidget(chkAtoZStartsEdit);
    left->addSpacing(8);
    left->addWidget(chkAlternateRowClrsUse);
    auto* colours = new QGridLayout;
    colours->setContentsMargins(16, 0, 0, 0);
    colours->addWidget(lblClr1, 0, 0);
    colours->addWidget(clrbx1, 0, 1);
    colours->addWidget(btnColor1, 0, 2);
    colours->addWidget(lblClr2, 1, 0);
    colours->addWidget(clrbx2, 1, 1);
    colours->addWidget(btnColor2, 1, 2);
    // The middle column takes the spare width, so the colour boxes grow while the labels and
    // buttons keep their size.
    colours->setColumnStretch(1, 1);
    left->addLayout(colours);
    left->addStretch(1);

    lblShowGridLines =
        label(pnlRight, QStringLiteral("lblShowGridLines"), QStringLiteral("Show Grid Lines;"));
    chkShowGridLinesHorizontal =
        check(pnlRight, QStringLiteral("chkShowGridLinesHorizontal"), QStringLiteral("Horizontal"));
    chkShowGridLinesVertical =
        check(pnlRight, QStringLiteral("chkShowGridLinesVertical"), QStringLiteral("Vertical"));
    lblClr3 = label(pnlRight, QStringLiteral("lblClr3"), QStringLiteral("Color:"));
    clrbx3 = colourBox(pnlRight, QStringLiteral("clrbx3"), kors::clBtnFace);
    btnColor3 = dots(pnlRight, QStringLiteral("btnColor3"), clrbx3);
    auto* right = new QVBoxLayout(pnlRight);
    right->addWidget(lblShowGridLines);
    auto* lines = new QGridLayout;
    lines->setContentsMargins(16, 0, 0, 0);
    // Each line switch spans all three columns, so its text does not widen the label column of the
    // colour row below.
    lines->addWidget(chkShowGridLinesHorizontal, 0, 0, 1, 3);
    lines->addWidget(chkShowGridLinesVertical, 1, 0, 1, 3);
    lines->addWidget(lblClr3, 2, 0);
    lines->addWidget(clrbx3, 2, 1);
    lines->addWidget(btnColor3, 2, 2);
    lines->setColumnStretch(1, 1);
    right->addLayout(lines);
    right->addStretch(1);
}

TGridPreferencesPage::~TGridPreferencesPage() = default;

// Runs each time the page is shown, so the enabled states are worked out again from the boxes as
// they stand then.
void TGridPreferencesPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FormShow();
}

// Works on a local copy of the colour, so a cancelled dialog leaves the box as it was.
void TGridPreferencesPage::PickColour(TColorBox* box) {
    int32_t colour = box->Selected();
    if (DialogBackend().ColorDialog(colour))
        box->SetSelected(colour);
}

// Without a record the controls keep their designed state. Each setChecked that changes a box also
// sends toggled, so the enable rules can be asked for before the later controls have their values.
void TGridPreferencesPage::FillFromTransferRecord() {
    if (!m_rec)
        return;
    const TPrefsTransferRec& r = *m_rec;
    chkRtnMoves->setChecked(r.RtnMovesToNextField);
    chkRtnAppends->setChecked(r.RtnAppendsRow);
    chkAtoZStartsEdit->setChecked(r.GridAtoZStartsEditing);
    chkAlternateRowClrsUse->setChecked(r.AlternateRowClrs);
    clrbx1->SetSelected(r.AlternateRowClr1);
    clrbx2->SetSelected(r.AlternateRowClr2);
    chkShowGridLinesHorizontal->setChecked(r.GridLinesHorizontalShow);
    chkShowGridLinesVertical->setChecked(r.GridLinesVerticalShow);
    clrbx3->SetSelected(r.GridLinesClr);
}

// Reads disabled controls as well: with chkRtnMoves off, a ticked chkRtnAppends is still stored as
// true and comes back when the first switch is turned on again. Code that uses the record has to
// look at both values.
void TGridPreferencesPage::TransferDataFromForm() {
    if (!m_rec)
        return;
    TPrefsTransferRec& r = *m_rec;
    r.RtnMovesToNextField = chkRtnMoves->isChecked();
    r.RtnAppendsRow = chkRtnAppends->isChecked();
    r.GridAtoZStartsEditing = chkAtoZStartsEdit->isChecked();
    r.AlternateRowClrs = chkAlternateRowClrsUse->isChecked();
    r.AlternateRowClr1 = clrbx1->Selected();
    r.AlternateRowClr2 = clrbx2->Selected();
    r.GridLinesHorizontalShow = chkShowGridLinesHorizontal->isChecked();
    r.GridLinesVerticalShow = chkShowGridLinesVertical->isChecked();
    r.GridLinesClr = clrbx3->Selected();
}

// Derives the enabled states from the check boxes alone and changes no value, so it can run any
// number of times.
void TGridPreferencesPage::ApplyEnableRules() {
    SetBoldFont(lblRtnEnterKey);
    SetBoldFont(lblShowGridLines);
    chkRtnAppends->setEnabled(chkRtnMoves->isChecked());
    const bool alternate = chkAlternateRowClrsUse->isChecked();
    clrbx1->setEnabled(alternate);
    clrbx2->setEnabled(alternate);
    // Each button copies the state of its box, so the box has to be set first.
    btnColor1->setEnabled(clrbx1->isEnabled());
    btnColor2->setEnabled(clrbx2->isEnabled());
    // One colour serves both directions, so either switch is enough: horizontal off and vertical
    // on still leaves the box enabled.
    clrbx3->setEnabled(chkShowGridLinesHorizontal->isChecked() ||
                       chkShowGridLinesVertical->isChecked());
    btnColor3->setEnabled(clrbx3->isEnabled());
}
