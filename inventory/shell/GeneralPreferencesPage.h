#pragma once
// The "General" page of the preferences: start-up, saving, instances, updates, display and the
// recent-files menu.
#include "shell/Page.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;
struct TPrefsTransferRec;

class TGeneralPreferencesPage : public TPage {
    Q_OBJECT

public:
    // rec: the dialog's transfer record.
    TGeneralPreferencesPage(QWidget* owner, TPrefsTransferRec* rec);
    ~TGeneralPreferencesPage() override;

    QWidget *pnl1, *pnl2;
    QLabel* lblOnStartUp;
    QCheckBox *chkOpenMruDB, *chkOpenItemsTab, *chkOpenValuesTab, *chkOpenImagesTab,
        *chkOpenDocsTab, *chkOpenRptsTab, *chkOpenInfoTab;
    QLabel* lblSaveChanges;
    QCheckBox *chkSaveChangesOnTabChanging, *chkSaveChangesOnClose;
    QCheckBox *chkAllowMultipleInstances, *chkUplatch;
    QLabel *lbl1, *lbl2;
    QSpinBox* seUpdateFrequency;
    QCheckBox *chkDisplaySartupScreen, *chkTabsAtTop, *chkTabsMultiLine, *chkStatusLineVisible;
    QLabel* lblRecentlyUsedFiles;
    QCheckBox *chkMruDisplay, *chkMruAsSubMenu, *chkMruSepAbove, *chkMruSepBelow;
    QLabel* lbl3;
    QSpinBox* seMruMaxItems;

    // Shows the record, then lets the controls follow their switches (which the framework holds
    // back while the values are being shown).

protected:
    void FillFromTransferRecord() override;
    void TransferDataFromForm() override;
    void ApplyEnableRules() override;
    void chkboxClick() { EnableControls(); }
    void FormShow() { EnableControls(); }
    void showEvent(QShowEvent* event) override;

private:
    TPrefsTransferRec* m_rec;
};
