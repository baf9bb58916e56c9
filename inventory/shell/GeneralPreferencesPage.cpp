/*
 * Shows a set of program preferences as check boxes and number fields and carries them to and from
 * a shared TPrefsTransferRec. The constructor only builds and arranges the controls;
 * FillFromTransferRecord loads the values and TransferDataFromForm writes them back, field for
 * field, so a new preference needs a line in both. Each check box reports a change through
 * chkboxClick to EnableControls, and ApplyEnableRules then decides which dependent controls can be
 * used. Nothing reaches the record before TransferDataFromForm runs.
 */
#include "shell/GeneralPreferencesPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/ModalTools.h"
#include "shell/PreferencesDialog.h"

// The record is kept as a plain pointer and is not deleted here, so it must stay valid for as long
// as values can be loaded or written back. A null record is accepted: both transfer methods then
// do nothing.
TGeneralPreferencesPage::TGeneralPreferencesPage(QWidget* owner, TPrefsTransferRec* rec)
    : TPage(owner), m_rec(rec) {
    setObjectName(QStringLiteral("PgPrefGen"));
    // Two halves of equal width.
    auto* halves = new QHBoxLayout(this);
    // Each half is a widget of its own, with its own vertical layout, and is the parent of the
    // controls shown in it.
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    halves->addWidget(pnl1, 1);
    halves->addWidget(pnl2, 1);
    auto* left = new QVBoxLayout(pnl1);
    auto* right = new QVBoxLayout(pnl2);

    auto label = [](QWidget* panel, const QString& name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        return l;
    };
    auto check = [this](QWidget* panel, const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, panel);
        c->setObjectName(name);
        // The toggled signal also fires when code changes a box, so loading values takes this path
        // too. It does not fire when the box already has the value, which is why FormShow
        // refreshes the controls as well.
        connect(c, &QCheckBox::toggled, this, [this] { chkboxClick(); });
        return c;
    };

    lblOnStartUp = label(pnl1, QStringLiteral("lblOnStartUp"), QStringLiteral("On Startup Open:"));
    chkOpenMruDB =
        check(pnl1, QStringLiteral("chkOpenMruDB"), QStringLiteral("Most Recently Used Inventory"));
    chkOpenItemsTab = check(pnl1, QStringLiteral("chkOpenItemsTab"), QStringLiteral("Items Tab"));
    // The Items tab always opens: the box only shows the stored value.
    chkOpenItemsTab->setEnabled(false);
    chkOpenValuesTab =
        check(pnl1, QStringLiteral("chkOpenValuesTab"), QStringLiteral("Values Tab"));
    chkOpenImagesTab =
        check(pnl1, QStringLiteral("chkOpenImagesTab"), QStringLiteral("Images Tab"));
    chkOpenDocsTab = check(pnl1, QStringLiteral("chkOpenDocsTab"), QStringLiteral("Documents Tab"));
    chkOpenRptsTab = check(pnl1, QStringLiteral("chkOpenRptsTab"), QStringLiteral("Reports Tab"));
    chkOpenInfoTab = check(pnl1, QStringLiteral("chkOpenInfoTab"), QStringLiteral("Info Tab"));
    // Made here but placed below the start-up boxes by the layout calls; the order of creation
    // still sets the default Tab order of the boxes.
    lblSaveChanges =
        label(pnl1, QStringLiteral("lblSaveChanges"), QStringLiteral("Save Changes On:"));
    chkSaveChangesOnTabChanging =
        check(pnl1, QStringLiteral("chkSaveChangesOnTabChanging"), QStringLiteral("Changing Tab"));
    chkSaveChangesOnClose =
        check(pnl1, QStringLiteral("chkSaveChangesOnClose"), QStringLiteral("Close"));
    left->addWidget(lblOnStartUp);
    for (QWidget* w : std::initializer_list<QWidget*>{
             chkOpenMruDB, chkOpenItemsTab, chkOpenValuesTab, chkOpenImagesTab, chkOpenDocsTab,
             chkOpenRptsTab, chkOpenInfoTab})
        left->addWidget(w);
    left->addSpacing(8);
    left->addWidget(lblSaveChanges);
    left->addWidget(chkSaveChangesOnTabChanging);
    left->addWidget(chkSaveChangesOnClose);
    // Takes up the spare height, so the controls stay together at the top of the panel.
    left->addStretch(1);

    chkAllowMultipleInstances = check(pnl2, QStringLiteral("chkAllowMultipleInstances"),
                                      QStringLiteral("Allow Multiple Instances"));
    chkUplatch =
        check(pnl2, QStringLiteral("chkUplatch"), QStringLiteral("Check for Updates at Startup"));
    lbl1 = label(pnl2, QStringLiteral("lbl1"), QStringLiteral("once every"));
    seUpdateFrequency = new QSpinBox(pnl2);
    seUpdateFrequency->setObjectName(QStringLiteral("seUpdateFrequency"));
    // The arrows move by 30, giving 0, 30, 60 and so on up to 360, but a number in between, such
    // as 45, can still be typed.
    seUpdateFrequency->setRange(0, 360);
    seUpdateFrequency->setSingleStep(30);
    lbl2 = label(pnl2, QStringLiteral("lbl2"), QStringLiteral("days."));
    chkDisplaySartupScreen = check(pnl2, QStringLiteral("chkDisplaySartupScreen"),
                                   QStringLiteral("Display Startup Screen"));
    chkTabsAtTop =
        check(pnl2, QStringLiteral("chkTabsAtTop"), QStringLiteral("Display Tabs at Top"));
    chkTabsMultiLine = check(pnl2, QStringLiteral("chkTabsMultiLine"),
                             QStringLiteral("Display Tabs on Multiple lines"));
    chkStatusLineVisible =
        check(pnl2, QStringLiteral("chkStatusLineVisible"), QStringLiteral("Display Status Line"));
    lblRecentlyUsedFiles = label(pnl2, QStringLiteral("lblRecentlyUsedFiles"),
                                 QStringLiteral("Recently Used Files Menu"));
    chkMruDisplay = check(pnl2, QStringLiteral("chkMruDisplay"), QStringLiteral("Display:"));
    chkMruAsSubMenu = check(pnl2, QStringLiteral("chkMruAsSubMenu"), QStringLiteral("As Sub-Menu"));
    chkMruSepAbove =
        check(pnl2, QStringLiteral("chkMruSepAbove"), QStringLiteral("Separator Above:"));
    chkMruSepBelow =
        check(pnl2, QStringLiteral("chkMruSepBelow"), QStringLiteral("Separator Below"));
    lbl3 = label(pnl2, QStringLiteral("lbl3"), QStringLiteral("Max. Items:"));
    seMruMaxItems = new QSpinBox(pnl2);
    seMruMaxItems->setObjectName(QStringLiteral("seMruMaxItems"));
    // Only the lower limit is set here. The upper one stays at Qt's default of 99 until
    // FillFromTransferRecord or ApplyEnableRules lowers it to 50.
    seMruMaxItems->setMinimum(1);

    right->addWidget(chkAllowMultipleInstances);
    right->addWidget(chkUplatch);
    // Made without a parent; addLayout below hands it to the right panel's layout, which then owns
    // it. The left margin of 20 indents the row under chkUplatch, the box it depends on.
    auto* every = new QHBoxLayout;
    every->setContentsMargins(20, 0, 0, 0);
    every->addWidget(lbl1);
    every->addWidget(seUpdateFrequency);
    every->addWidget(lbl2);
    every->addStretch(1);
    right->addLayout(every);
    for (QWidget* w : std::initializer_list<QWidget*>{chkDisplaySartupScreen, chkTabsAtTop,
                                                      chkTabsMultiLine, chkStatusLineVisible})
        right->addWidget(w);
    right->addSpacing(8);
    right->addWidget(lblRecentlyUsedFiles);
    auto* mru = new QGridLayout;
    mru->addWidget(chkMruDisplay, 0, 0);
    mru->addWidget(chkMruAsSubMenu, 0, 1);
    mru->addWidget(chkMruSepAbove, 1, 0);
    mru->addWidget(chkMruSepBelow, 1, 1);
    // Aligned right, and the field beside it left, so that the caption and its number sit next to
    // each other where the two columns meet.
    mru->addWidget(lbl3, 2, 0, Qt::AlignRight);
    mru->addWidget(seMruMaxItems, 2, 1, Qt::AlignLeft);
    right->addLayout(mru);
    right->addStretch(1);
}

TGeneralPreferencesPage::~TGeneralPreferencesPage() = default;

void TGeneralPreferencesPage::showEvent(QShowEvent* event) {
    // The base class handles the event first, and the dependent controls are refreshed after that,
    // each time the page is shown.
    TPage::showEvent(event);
    FormShow();
}

void TGeneralPreferencesPage::FillFromTransferRecord() {
    if (!m_rec)
        return;
    const TPrefsTransferRec& r = *m_rec;
    chkOpenMruDB->setChecked(r.MruFileOpenOnStart);
    chkOpenItemsTab->setChecked(r.TabOpenOnStartItems);
    chkOpenValuesTab->setChecked(r.TabOpenOnStartValues);
    chkOpenImagesTab->setChecked(r.TabOpenOnStartImages);
    chkOpenDocsTab->setChecked(r.TabOpenOnStartDocs);
    chkOpenRptsTab->setChecked(r.TabOpenOnStartRpts);
    chkOpenInfoTab->setChecked(r.TabOpenOnStartInfo);
    chkSaveChangesOnTabChanging->setChecked(r.SaveChangesOnTabChanging);
    chkSaveChangesOnClose->setChecked(r.SaveChangesOnClose);
    chkAllowMultipleInstances->setChecked(r.AllowMultipleInstances);
    chkUplatch->setChecked(r.UpdateCheckAuto);
    // The field holds its value within 0 to 360, so a stored 400 is shown as 360, and 360 is what
    // TransferDataFromForm would write back.
    seUpdateFrequency->setValue(r.UpdateCheckFrequency);
    chkDisplaySartupScreen->setChecked(r.DisplaySplashScreen);
    chkTabsAtTop->setChecked(r.TabsAtTop);
    chkTabsMultiLine->setChecked(r.TabsMultiLine);
    chkStatusLineVisible->setChecked(r.StatusLineVisible);
    chkMruDisplay->setChecked(r.MruDisplay);
    chkMruAsSubMenu->setChecked(r.MruAsSubmenu);
    chkMruSepAbove->setChecked(r.MruSeparator);
    chkMruSepBelow->setChecked(r.MruSeparatorBelow);
    // The limit goes in before the value, so the value meets the full range of 1 to 50 at once: a
    // stored 0 is shown as 1, 20 stays 20 and 80 becomes 50.
    seMruMaxItems->setMaximum(50);
    seMruMaxItems->setValue(r.MruMax);
}

// The counterpart of FillFromTransferRecord. It reads every control whatever its enabled state, so
// it should follow a fill; otherwise the controls' initial values would replace those in the
// record.
void TGeneralPreferencesPage::TransferDataFromForm() {
    if (!m_rec)
        return;
    TPrefsTransferRec& r = *m_rec;
    r.MruFileOpenOnStart = chkOpenMruDB->isChecked();
    // The user cannot change this disabled box, so the value that was loaded goes back unchanged.
    r.TabOpenOnStartItems = chkOpenItemsTab->isChecked();
    r.TabOpenOnStartValues = chkOpenValuesTab->isChecked();
    r.TabOpenOnStartImages = chkOpenImagesTab->isChecked();
    r.TabOpenOnStartDocs = chkOpenDocsTab->isChecked();
    r.TabOpenOnStartRpts = chkOpenRptsTab->isChecked();
    r.TabOpenOnStartInfo = chkOpenInfoTab->isChecked();
    r.SaveChangesOnTabChanging = chkSaveChangesOnTabChanging->isChecked();
    r.SaveChangesOnClose = chkSaveChangesOnClose->isChecked();
    r.AllowMultipleInstances = chkAllowMultipleInstances->isChecked();
    r.UpdateCheckAuto = chkUplatch->isChecked();
    // Saved even while chkUplatch is off and the field is disabled, so the chosen interval is
    // still there when the check is turned on again.
    r.UpdateCheckFrequency = seUpdateFrequency->value();
    r.DisplaySplashScreen = chkDisplaySartupScreen->isChecked();
    r.TabsAtTop = chkTabsAtTop->isChecked();
    r.TabsMultiLine = chkTabsMultiLine->isChecked();
    r.StatusLineVisible = chkStatusLineVisible->isChecked();
    // The four settings below are likewise saved when this box is off; hiding the menu does not
    // reset how it looks.
    r.MruDisplay = chkMruDisplay->isChecked();
    r.MruAsSubmenu = chkMruAsSubMenu->isChecked();
    r.MruSeparator = chkMruSepAbove->isChecked();
    r.MruSeparatorBelow = chkMruSepBelow->isChecked();
    r.MruMax = seMruMaxItems->value();
}

void TGeneralPreferencesPage::ApplyEnableRules() {
    for (QLabel* heading : {lblOnStartUp, lblSaveChanges, lblRecentlyUsedFiles})
        SetBoldFont(heading);
    // The interval means something only while the automatic check is on, so its field follows that
    // box.
    seUpdateFrequency->setEnabled(chkUplatch->isChecked());
    // The list mixes check boxes and a spin box, so its element type must be spelled out as
    // QWidget*. All four follow chkMruDisplay, and disabling them leaves their values alone.
    for (QWidget* w : std::initializer_list<QWidget*>{chkMruAsSubMenu, chkMruSepAbove,
                                                      chkMruSepBelow, seMruMaxItems})
        w->setEnabled(chkMruDisplay->isChecked());
    // Repeats the limit from FillFromTransferRecord, which returns early without a record; the
    // field then still gets its limit of 50 here.
    seMruMaxItems->setMaximum(50);
}
