/*
 * Runs the preferences dialog on a copy of the program-wide values, so that cancelling leaves
 * QivPrefs as it was when the dialog opened. The values go from QivPrefs into PrefsTransferRec,
 * the two pages work on that record, and the way back runs through TransferDataFromTransferRec.
 * RunPreferencesDialog wraps this: it refreshes one value from disk first, then stores it and
 * brings the main window up to date.
 */
#include "shell/PreferencesDialog.h"

#include <QCoreApplication>
#include <QPushButton>

#include "shell/AppIdentity.h"
#include "shell/CommandTags.h"
#include "shell/GeneralPreferencesPage.h"
#include "shell/GridPreferencesPage.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "shell/TabbedPageHost.h"

// One record for the whole program: both pages receive its address, so they edit the same copy.
TPrefsTransferRec PrefsTransferRec;

namespace {

// Copies every field between the record and the program-wide values.
template <class TFrom, class TTo>
void CopyPrefs(const TFrom& f, TTo& t) {
    // The fields are matched by name, so one template serves both directions. A preference left
    // out here would keep its old value in the target: the pages would show a stale value, and OK
    // would not apply the edit.
    t.AlternateRowClr1 = f.AlternateRowClr1;
    t.AlternateRowClr2 = f.AlternateRowClr2;
    t.AllowMultipleInstances = f.AllowMultipleInstances;
    t.AlternateRowClrs = f.AlternateRowClrs;
    t.GridAtoZStartsEditing = f.GridAtoZStartsEditing;
    t.DisplaySplashScreen = f.DisplaySplashScreen;
    t.MruDisplay = f.MruDisplay;
    t.MruFileOpenOnStart = f.MruFileOpenOnStart;
    t.MruSeparator = f.MruSeparator;
    t.MruSeparatorBelow = f.MruSeparatorBelow;
    t.MruAsSubmenu = f.MruAsSubmenu;
    t.MruMax = f.MruMax;
    t.RtnAppendsRow = f.RtnAppendsRow;
    t.RtnMovesToNextField = f.RtnMovesToNextField;
    t.GridLinesHorizontalShow = f.GridLinesHorizontalShow;
    t.GridLinesVerticalShow = f.GridLinesVerticalShow;
    t.SaveChangesOnClose = f.SaveChangesOnClose;
    t.SaveChangesOnTabChanging = f.SaveChangesOnTabChanging;
    t.StatusLineVisible = f.StatusLineVisible;
    t.TabOpenOnStartDocs = f.TabOpenOnStartDocs;
    t.TabOpenOnStartImages = f.TabOpenOnStartImages;
    t.TabOpenOnStartInfo = f.TabOpenOnStartInfo;
    t.TabOpenOnStartItems = f.TabOpenOnStartItems;
    t.TabOpenOnStartRpts = f.TabOpenOnStartRpts;
    t.TabOpenOnStartValues = f.TabOpenOnStartValues;
    t.TabsAtTop = f.TabsAtTop;
    t.TabsMultiLine = f.TabsMultiLine;
    t.UpdateCheckAuto = f.UpdateCheckAuto;
    t.UpdateCheckFrequency = f.UpdateCheckFrequency;
    t.GridLinesClr = f.GridLinesClr;
}

}  // namespace

TPreferencesDialog::TPreferencesDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgPrefs"));
    setWindowTitle(QStringLiteral("Preferences"));
    resize(640, 460);
    btnReset->hide();
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
}

TPreferencesDialog::~TPreferencesDialog() = default;

void TPreferencesDialog::CreateChildForms() {
    // The pages are given the address of the record, not its values, so the record has to outlive
    // them; as a global it does.
    PageControl1->CreatePage<TGeneralPreferencesPage>(0, QStringLiteral("&General"),
                                                      &PrefsTransferRec);
    PageControl1->CreatePage<TGridPreferencesPage>(0, QStringLiteral("&Tables"), &PrefsTransferRec);
    PageControl1->setCurrentIndex(0);
}

void TPreferencesDialog::TransferDataToTransferRec() {
    CopyPrefs(QivPrefs, PrefsTransferRec);
}

void TPreferencesDialog::TransferDataFromTransferRec() {
    CopyPrefs(PrefsTransferRec, QivPrefs);
}

bool RunPreferencesDialog() {
    // Another running instance may have stored a newer value: read the file itself, not the
    // copy this process loaded at start.
    {
        const TIniFile onDisk(qiv::SettingsFile());
        // The value in memory is passed as the default. The refresh happens before the dialog
        // exists, so its pages start from the stored value, and it stays in QivPrefs even when the
        // user cancels.
        QivPrefs.AllowMultipleInstances =
            onDisk.ReadBool(AllInstancesSection, QStringLiteral("AllowMultipleInstances"),
                            QivPrefs.AllowMultipleInstances);
    }
    bool ok = false;
    {
        // The inner scope destroys the dialog and its pages before the main window is updated
        // below.
        TPreferencesDialog dialog;
        ok = dialog.Execute();
    }
    auto* main = qobject_cast<TTabbedPageHost*>(MainForm());
    if (ok) {
        // The pages are flagged before UpdateActiveChildForm runs further down, so that the active
        // page already carries the flag when it is updated.
        if (main)
            for (TPage* page : main->ChildForms()) page->NeedsDisplay = true;
        WriteMultipleInstances();
        SharedIni().UpdateFile();
    }
    // This part also runs after Cancel. Without a main window of this type the cast gives null and
    // the refresh is skipped.
    if (main) {
        main->UpdateMenu();
        main->EnableControls();
        main->UpdateActiveChildForm();
        if (TPage* page = main->ActiveChildForm())
            page->UpdateMenu();
    }
    return ok;
}
