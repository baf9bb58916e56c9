// The preferences dialog driven through the main window: every control to its value, the enable
// rules, the ranges, Cancel changing nothing, and OK applying at once and storing
// AllowMultipleInstances in the settings file immediately.
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include "controls/ColorBox.h"
#include "items/ItemsTestKit.h"
#include "shell/PreferencesDialog.h"
#include "shell/InfoPage.h"
#include "shell/GeneralPreferencesPage.h"
#include "shell/GridPreferencesPage.h"
#include "shell/IniFile.h"
#include "shell/StatusLine.h"
#include "shell/PageRegistry.h"
#include "shell/Settings.h"
#include "shell/ShellDialogs.h"

using namespace itemstest;

namespace {

// Opens the preferences dialog through the main window's own action and checks what its controls
// show, which of them are enabled, and what OK and Cancel leave behind. Each test builds a
// TPrefsWindow, puts QivPrefs into a certain state where it needs one, and passes Run a handler
// that works the controls while the dialog is open. The handler ends by clicking btnOK or
// btnCancel, and the results are compared after Run has returned. They are looked for in QivPrefs,
// in the main window and, through OnDisk, in the settings file.
struct TPrefsWindow : TItemsWindow {
    TPrefsWindow() { RegisterShellDialogs(); }
    // The answer object has to exist before the trigger, because the modal dialog and the handler
    // both run inside that call. Tests wrap Run in QVERIFY: without it, a dialog that did not open
    // would let them go on with none of the handler's checks made.
    bool Run(const std::function<void(QWidget*)>& handler) {
        TModalAnswer answer(handler);
        Main->actOptPref->trigger();
        return answer.Ran;
    }
    // The settings file as another process would read it now.
    QString OnDisk(const QString& key) const {
        const TIniFile disk(Env.SettingsFile());
        return disk.ReadString(AllInstancesSection, key, QStringLiteral("<none>"));
    }
};

// Gives null for an unknown name. Only the first test checks for that, so a renamed check box
// shows up there by name.
QCheckBox* Box(QWidget* dialog, const QString& name) {
    return dialog->findChild<QCheckBox*>(name);
}

// Every check box with the value it edits.
struct TBoxField {
    const char* Name;
    // A pointer to member, so the same row can read the copy taken before the dialog
    // (before.*Field) and the live QivPrefs.
    bool TQivPrefs::*Field;
};
// chkOpenItemsTab is left out on purpose of the loops below: the dialog shows it disabled, which
// controlsFollowTheirSwitchesAndKeepTheirValues checks. A new check box needs a row here to be
// covered by the OK and Cancel tests.
const TBoxField kBoxes[] = {
    {"chkOpenMruDB", &TQivPrefs::MruFileOpenOnStart},
    {"chkOpenValuesTab", &TQivPrefs::TabOpenOnStartValues},
    {"chkOpenImagesTab", &TQivPrefs::TabOpenOnStartImages},
    {"chkOpenDocsTab", &TQivPrefs::TabOpenOnStartDocs},
    {"chkOpenRptsTab", &TQivPrefs::TabOpenOnStartRpts},
    {"chkOpenInfoTab", &TQivPrefs::TabOpenOnStartInfo},
    {"chkSaveChangesOnTabChanging", &TQivPrefs::SaveChangesOnTabChanging},
    {"chkSaveChangesOnClose", &TQivPrefs::SaveChangesOnClose},
    {"chkAllowMultipleInstances", &TQivPrefs::AllowMultipleInstances},
    {"chkUplatch", &TQivPrefs::UpdateCheckAuto},
    {"chkDisplaySartupScreen", &TQivPrefs::DisplaySplashScreen},
    {"chkTabsAtTop", &TQivPrefs::TabsAtTop},
    {"chkTabsMultiLine", &TQivPrefs::TabsMultiLine},
    {"chkStatusLineVisible", &TQivPrefs::StatusLineVisible},
    {"chkMruDisplay", &TQivPrefs::MruDisplay},
    {"chkMruAsSubMenu", &TQivPrefs::MruAsSubmenu},
    {"chkMruSepAbove", &TQivPrefs::MruSeparator},
    {"chkMruSepBelow", &TQivPrefs::MruSeparatorBelow},
    {"chkRtnMoves", &TQivPrefs::RtnMovesToNextField},
    {"chkRtnAppends", &TQivPrefs::RtnAppendsRow},
    {"chkAtoZStartsEdit", &TQivPrefs::GridAtoZStartsEditing},
    {"chkAlternateRowClrsUse", &TQivPrefs::AlternateRowClrs},
    {"chkShowGridLinesHorizontal", &TQivPrefs::GridLinesHorizontalShow},
    {"chkShowGridLinesVertical", &TQivPrefs::GridLinesVerticalShow},
};

}  // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyBoxShowsAndSetsItsValue() {
        TPrefsWindow w;
        // A copy, not a reference: OK changes QivPrefs itself, and the loop after the dialog needs
        // the old values.
        const TQivPrefs before = QivPrefs;
        QStringList shown;
        QVERIFY(w.Run([&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
            auto* tabs = dialog->findChild<QTabWidget*>();
            QCOMPARE(tabs->tabText(0), QStringLiteral("&General"));
            QCOMPARE(tabs->tabText(1), QStringLiteral("&Tables"));
            QVERIFY(!Child<QPushButton>(dialog, "btnReset")->isVisible());
            tabs->setCurrentIndex(1);
            for (const TBoxField& b : kBoxes) {
                QCheckBox* box = Box(dialog, QString::fromLatin1(b.Name));
                QVERIFY2(box, b.Name);
                shown << QString::number(box->isChecked());
                QCOMPARE(box->isChecked(), before.*b.Field);
                // click() does nothing on a disabled button, so without this a dependent box would
                // keep its value and fail the loop after OK.
                box->setEnabled(true);  // some follow others; all are transferred
                box->click();
            }
            Child<QPushButton>(dialog, "btnOK")->click();
        }));
        // One click flips each box, so every field must now differ from its old value. The checks
        // that follow rest on the starting values: TabsAtTop goes from on to off and moves the
        // tabs South, while the status line and AllowMultipleInstances go from off to on.
        for (const TBoxField& b : kBoxes) QVERIFY2(QivPrefs.*b.Field != before.*b.Field, b.Name);
        // Applied at once by the main window.
        QVERIFY(w.Main->StatusLine->isVisible());
        QCOMPARE(w.Main->PageControl1->tabPosition(), QTabWidget::South);
        QCOMPARE(w.OnDisk(QStringLiteral("AllowMultipleInstances")), QStringLiteral("1"));
    }

    void cancelChangesAndWritesNothing() {
        TPrefsWindow w;
        const TQivPrefs before = QivPrefs;
        QVERIFY(w.Run([&](QWidget* dialog) {
            // The boxes are not enabled first here, so clicks on disabled ones have no effect; the
            // others are enough to give Cancel something to discard.
            for (const TBoxField& b : kBoxes) Box(dialog, QString::fromLatin1(b.Name))->click();
            dialog->findChild<QSpinBox*>(QStringLiteral("seMruMaxItems"))->setValue(3);
            Child<QPushButton>(dialog, "btnCancel")->click();
        }));
        for (const TBoxField& b : kBoxes) QCOMPARE(QivPrefs.*b.Field, before.*b.Field);
        QCOMPARE(QivPrefs.MruMax, before.MruMax);
        QCOMPARE(w.OnDisk(QStringLiteral("AllowMultipleInstances")), QStringLiteral("<none>"));
        QVERIFY(!w.Main->StatusLine->isVisible());
    }

    void theDialogShowsWhatAnotherInstanceStored() {
        TPrefsWindow w;
        {
            // The block ends the other writer's life before the dialog opens. UpdateFile puts the
            // value on disk, where the dialog has to find it although QivPrefs still holds the old
            // one.
            TIniFile other(w.Env.SettingsFile());
            other.WriteBool(AllInstancesSection, QStringLiteral("AllowMultipleInstances"), true);
            other.UpdateFile();
        }
        bool shown = false;
        QVERIFY(w.Run([&](QWidget* dialog) {
            shown = Box(dialog, QStringLiteral("chkAllowMultipleInstances"))->isChecked();
            // The box starts ticked from the file, so this click clears it and OK has to store 0
            // over the other instance's 1.
            Box(dialog, QStringLiteral("chkAllowMultipleInstances"))->click();
            Child<QPushButton>(dialog, "btnOK")->click();
        }));
        QVERIFY(shown);
        QVERIFY(!QivPrefs.AllowMultipleInstances);
        QCOMPARE(w.OnDisk(QStringLiteral("AllowMultipleInstances")), QStringLiteral("0"));
    }

    void controlsFollowTheirSwitchesAndKeepTheirValues() {
        TPrefsWindow w;
        QivPrefs.TabOpenOnStartItems = false;
        QivPrefs.MruSeparator = true;
        QivPrefs.MruMax = 7;
        QStringList states;
        QVERIFY(w.Run([&](QWidget* dialog) {
            auto* gen = dialog->findChild<TGeneralPreferencesPage*>();
            auto* grd = dialog->findChild<TGridPreferencesPage*>();
            // Each call adds one string with a digit per widget, in the order given, so a whole
            // group of enable states can be compared at once after the dialog.
            auto enabled = [&](std::initializer_list<QWidget*> widgets) {
                QString s;
                for (QWidget* x : widgets) s += QString::number(x->isEnabled());
                states << s;
            };
            enabled({gen->chkOpenItemsTab});
            enabled({gen->seUpdateFrequency, gen->chkMruAsSubMenu, gen->chkMruSepAbove,
                     gen->chkMruSepBelow, gen->seMruMaxItems});
            // These two clicks turn the recent-files display off and the automatic update check
            // on, which swaps the group from "01111" to "10000".
            gen->chkMruDisplay->click();
            gen->chkUplatch->click();
            enabled({gen->seUpdateFrequency, gen->chkMruAsSubMenu, gen->chkMruSepAbove,
                     gen->chkMruSepBelow, gen->seMruMaxItems});
            enabled({grd->chkRtnAppends, grd->clrbx1, grd->btnColor1, grd->clrbx2, grd->btnColor2,
                     grd->clrbx3, grd->btnColor3});
            // Turning Return-moves off disables chkRtnAppends, and turning alternate colours on
            // enables the first two colour pairs: "1000011" becomes "0111111". The third pair
            // stays enabled because the vertical grid lines are still shown; it goes to "00" only
            // once both directions are off.
            grd->chkRtnMoves->click();
            grd->chkAlternateRowClrsUse->click();
            grd->chkShowGridLinesHorizontal->click();
            enabled({grd->chkRtnAppends, grd->clrbx1, grd->btnColor1, grd->clrbx2, grd->btnColor2,
                     grd->clrbx3, grd->btnColor3});
            grd->chkShowGridLinesVertical->click();
            enabled({grd->clrbx3, grd->btnColor3});
            // Ranges.
            QCOMPARE(gen->seUpdateFrequency->minimum(), 0);
            QCOMPARE(gen->seUpdateFrequency->maximum(), 360);
            QCOMPARE(gen->seUpdateFrequency->singleStep(), 30);
            QCOMPARE(gen->seMruMaxItems->minimum(), 1);
            QCOMPARE(gen->seMruMaxItems->maximum(), 50);
            // One step from 60 gives 90, and 99 is cut to the maximum of 50; both results are
            // checked in QivPrefs after OK.
            gen->seUpdateFrequency->setValue(60);
            gen->seUpdateFrequency->stepBy(1);
            gen->seMruMaxItems->setValue(99);
            Child<QPushButton>(dialog, "btnOK")->click();
        }));
        QCOMPARE(states, QStringList({"0", "01111", "10000", "1000011", "0111111", "00"}));
        QVERIFY(!QivPrefs.TabOpenOnStartItems);
        QVERIFY(!QivPrefs.MruDisplay);
        QVERIFY(QivPrefs.MruSeparator);  // disabled, still stored
        QCOMPARE(QivPrefs.MruMax, 50);
        QCOMPARE(QivPrefs.UpdateCheckFrequency, 90);
        QVERIFY(!QivPrefs.GridLinesHorizontalShow && !QivPrefs.GridLinesVerticalShow);
    }

    void colourButtonsPickTheBoxesColours() {
        TPrefsWindow w;
        QivPrefs.AlternateRowClrs = true;
        QivPrefs.AlternateRowClr2 = 0x123456;  // not a named colour
        QVERIFY(w.Run([&](QWidget* dialog) {
            auto* grd = dialog->findChild<TGridPreferencesPage*>();
            QCOMPARE(grd->clrbx2->Selected(), 0x123456);
            QCOMPARE(grd->clrbx1->Selected(), QivPrefs.AlternateRowClr1);  // a system colour
            // Only one answer is queued, so btnColor1 takes it and the later btnColor3 finds none,
            // which counts as a cancelled colour dialog.
            w.Env.Dialogs.ColorAnswers << 0x00FF00;
            grd->btnColor1->click();
            grd->btnColor3->click();  // cancelled: the box keeps its colour
            Child<QPushButton>(dialog, "btnOK")->click();
        }));
        QCOMPARE(QivPrefs.AlternateRowClr1, 0x00FF00);
        QCOMPARE(QivPrefs.AlternateRowClr2, 0x123456);
        // 12632256 is 0xC0C0C0, the value GridLinesClr had before the cancelled pick.
        QCOMPARE(QivPrefs.GridLinesClr, 12632256);
    }

    // OK asks every page to redisplay: the Info tab shows the new grid lines at once.
    void okRedisplaysThePages() {
        TPrefsWindow w;
        w.Open(MakeInventory(w.Env.Path(QStringLiteral("Home.db3"))));
        w.Main->actInfo->trigger();
        auto* page = w.Main->findChild<TInfoPage*>();
        QVERIFY(page);
        TDataGrid* info = page->Grid1;
        // Makes sure the lines are on to begin with; otherwise the final check could pass without
        // any redisplay.
        QVERIFY(info->Options() & goHorzLine);
        QVERIFY(w.Run([&](QWidget* dialog) {
            Box(dialog, QStringLiteral("chkShowGridLinesHorizontal"))->click();
            Child<QPushButton>(dialog, "btnOK")->click();
        }));
        QVERIFY(!(info->Options() & goHorzLine));
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
