// The shell on its odd paths: tabs closed while a page is still reporting, pages that fail to
// save or to load, files that fail at start-up, and recent files clicked with the mouse.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <stdexcept>

#include "common/TestHelpers.h"
#include "shell/AppIdentity.h"
#include "shell/CommandPage.h"
#include "shell/CommonDialogs.h"
#include "shell/MainWindow.h"
#include "shell/PageRegistry.h"
#include "shell/RecentFilesMenu.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

// Pages whose loading can be made to fail, counting what reaches them.
bool g_failContents = false;

// A test hangs a callback on a page to throw or show a message from inside the save, or reads the
// counters to see what reached the page. With no callback set, saving does nothing.
class TStubPage final : public TCommandPage {
public:
    using TCommandPage::TCommandPage;
    // The throw comes before the count, so ContentUpdates holds only the refreshes that succeeded.
    void UpdateFormContents() override {
        if (g_failContents)
            throw std::runtime_error("no such column: DESCR");
        ++ContentUpdates;
    }
    void UpdateMenu() override { ++MenuUpdates; }
    void SaveData() override {
        // Calling an empty std::function throws std::bad_function_call, hence the check.
        if (OnFormDataSave)
            OnFormDataSave();
    }
    void SaveSettings() override {
        if (OnFormSettingsSave)
            OnFormSettingsSave();
    }
    qint64 CurrentRecordID() const override { return Current; }
    std::function<void()> OnFormDataSave;
    std::function<void()> OnFormSettingsSave;
    qint64 Current = 0;
    int ContentUpdates = 0;
    int MenuUpdates = 0;
};

void RegisterStubPages() {
    // The tests cast the main window's pages to TStubPage without a check, which holds only while
    // the tags behind those pages are registered here.
    for (int tag : {qivtab::Items, qivtab::Values, qivtab::Images, qivtab::Documents,
                    qivtab::Reports, qivtab::Info})
        RegisterPage(tag, [](QWidget* owner, const TPageParams& params) {
            return new TStubPage(owner, params);
        });
}

QString NewInventory(TQivTestEnv& env, TMainWindow& w, const QString& name) {
    const QString file = env.Path(name);
    // The answer has to be queued before the trigger, because the action asks for its file name
    // while it runs.
    env.Dialogs.FileAnswers << file;
    w.actFileNewDB->trigger();
    return file;
}

TStubPage* AddPage(TTabbedPageHost& host, int tag) {
    return static_cast<TStubPage*>(
        host.PageControl1->CreatePage<TStubPage>(tag, QStringLiteral("Page")));
}

}  // namespace

class TestShellFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegisterStubPages(); }
    // Qt Test calls this before each test function and data row, so a test that set the flag and
    // stopped early cannot make the next one fail.
    void init() { g_failContents = false; }

    void tabsClosedWhileAPageReportsGoOnce() {
        TQivTestEnv env;
        TTabbedPageHost host;
        int released = 0;
        for (int tag : {1, 2, 3}) {
            AddPage(host, tag)->OnFormSettingsSave = [&released] {
                ++released;
                ShowInformation(QStringLiteral("Settings kept."));
            };
        }
        // The first message lets another close run, as a posted command would in its loop.
        bool nested = false;
        // The nested close raises messages of its own, which come back to this handler. Setting
        // the flag before closing stops them from starting yet another close.
        env.Dialogs.OnMessage = [&](const TMessageRequest&) {
            if (nested)
                return;
            nested = true;
            host.CloseAllTabs();
        };
        host.CloseAllTabs();
        QCOMPARE(host.PageControl1->count(), 0);
        // Three pages each add one. A page saved by both the outer and the nested close would push
        // the count past 3.
        QCOMPARE(released, 3);
        QVERIFY(host.findChildren<TPageSheet*>().isEmpty());
    }

    void aPageThatFailsToSaveStillGoes() {
        TQivTestEnv env;
        // The QPointer turns null when the page is destroyed, which shows that the page went
        // although its save threw.
        QPointer<TStubPage> failing;
        {
            // The inner block makes the host's destructor run before the last check, while env
            // still exists to record the message. An exception leaving that destructor would call
            // std::terminate.
            TTabbedPageHost host;
            AddPage(host, 1)->OnFormSettingsSave = [] { throw std::runtime_error("disk full"); };
            failing = AddPage(host, 2);
            failing->OnFormSettingsSave = [] { throw std::runtime_error("read-only file"); };
            host.PageControl1->setCurrentIndex(1);
            host.CloseCurrentTab();
            QVERIFY(failing.isNull());
            QCOMPARE(host.PageControl1->count(), 1);
            QCOMPARE(env.Dialogs.MessageTexts(), QStringList{QStringLiteral("read-only file")});
            QCOMPARE(env.Dialogs.Messages[0].Caption, QStringLiteral("Error"));
        }  // the host goes with a failing page still in it: shown, not the end of the program
        // The list already holds "read-only file" from the closed tab, so the host's own message
        // is the last one.
        QCOMPARE(env.Dialogs.MessageTexts().last(), QStringLiteral("disk full"));
    }

    void leavingATabWhoseSaveFails() {
        TQivTestEnv env;
        QivPrefs.SaveChangesOnTabChanging = true;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Leave.db3"));
        auto* items = static_cast<TStubPage*>(w.ActiveChildForm());
        items->Current = 7;
        items->NoUnsavedChanges = false;
        items->OnFormDataSave = [] { throw std::runtime_error("database is locked"); };
        auto* values = static_cast<TStubPage*>(
            static_cast<TPageSheet*>(w.PageControl1->widget(1))->ChildForm());
        // Opening the inventory may already have updated this page, so the checks below compare
        // against these starting counts and expect exactly one more.
        const int menuUpdates = values->MenuUpdates;
        const int contentUpdates = values->ContentUpdates;
        env.Dialogs.Clear();
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(env.Dialogs.MessageTexts(), QStringList{QStringLiteral("database is locked")});
        QCOMPARE(env.Dialogs.Messages[0].Caption, QStringLiteral("Error"));
        // The change went through: the current item is known and the new page was entered.
        QCOMPARE(CurrentItemID, qint64(7));
        QCOMPARE(w.ActiveChildForm(), values);
        QCOMPARE(values->MenuUpdates, menuUpdates + 1);
        QCOMPARE(values->ContentUpdates, contentUpdates + 1);
    }

    void tabsClosedWhileTheLeftPageReports() {
        TQivTestEnv env;
        QivPrefs.SaveChangesOnTabChanging = true;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Gone.db3"));
        auto* items = static_cast<TStubPage*>(w.ActiveChildForm());
        items->NoUnsavedChanges = false;
        items->OnFormDataSave = [] { ShowError(QStringLiteral("1 row not saved")); };
        env.Dialogs.OnMessage = [&](const TMessageRequest&) {
            env.Dialogs.OnMessage = nullptr;
            w.CloseAllTabs();
        };
        // The page's Current is still 0, so 99 can only survive if the closed page's record was
        // never copied here.
        CurrentItemID = 99;
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(w.PageControl1->count(), 0);
        QCOMPARE(CurrentItemID, qint64(99));  // the page went away before it could tell
    }

    // Both rows lead the second window to the same damaged file, once through the recent files and
    // once through the command line.
    void aFileThatFailsAtStartLeavesTheWindowUp_data() {
        QTest::addColumn<bool>("fromCommandLine");
        QTest::newRow("most recent file") << false;
        QTest::newRow("command line") << true;
    }
    void aFileThatFailsAtStartLeavesTheWindowUp() {
        QFETCH(bool, fromCommandLine);
        TQivTestEnv env;
        QString file;
        {
            TMainWindow w;
            file = NewInventory(env, w, QStringLiteral("Odd.db3"));
            // The value becomes text that cannot be read as a number, and the message expected
            // below quotes it. This needs the connection that creating the inventory has just
            // opened.
            MainDB()->Execute(QStringLiteral(
                "UPDATE tblSYSCONSTS SET VALUE = 'two' WHERE NAME = 'APP_DB_VERSION'"));
            w.close();
        }
        QivPrefs = TQivPrefs();
        QivPrefs.UpdateCheckAuto = false;
        if (fromCommandLine) {
            // With the recent file switched off, the command line is the only way left to reach
            // the file, so this row cannot pass through the other route.
            QivPrefs.MruFileOpenOnStart = false;
            qiv::SetCommandLineInventory(file);
        }
        env.Dialogs.Clear();
        TMainWindow w;  // would end the program if the failure passed on
        // Cleared before the checks, since a failing one returns at once and would leave the file
        // name set for later windows.
        qiv::SetCommandLineInventory(QString());
        QCOMPARE(env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("'two' is not a valid integer value")});
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
        QCOMPARE(w.PageControl1->count(), 0);
        QVERIFY(!MainDB()->IsConnected());
        QVERIFY(w.actFileOpenDB->isEnabled());
    }

    void aPageThatFailsToLoadAtStart() {
        TQivTestEnv env;
        QString file;
        {
            TMainWindow w;
            file = NewInventory(env, w, QStringLiteral("Broken.db3"));
            w.close();
        }
        QivPrefs = TQivPrefs();
        QivPrefs.UpdateCheckAuto = false;
        // Set only now, because the first window had to load its pages normally to create the
        // inventory. The file itself is sound here; only the page throws.
        g_failContents = true;
        env.Dialogs.Clear();
        TMainWindow w;
        QCOMPARE(env.Dialogs.MessageTexts(), QStringList{QStringLiteral("no such column: DESCR")});
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
        QVERIFY(!MainDB()->IsConnected());
    }

    void anOpenWhosePageFailsStillShowsTheFile() {
        TQivTestEnv env;
        TMainWindow w;
        const QString file = NewInventory(env, w, QStringLiteral("Half.db3"));
        w.actFileCloseDB->trigger();
        g_failContents = true;
        env.Dialogs.FileAnswers << file;
        // Unlike at start-up, the exception leaves the action and reaches the caller, so the
        // checks below look at the state it left behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.actFileOpenDB->trigger());
        // The file is open: the caption names it and it can be closed again.
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV - ") + file);
        QVERIFY(w.actFileCloseDB->isEnabled());
        // A null override cursor means none is left on the stack. Like the window's updates, it
        // must be restored even when the open ends in an exception.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(w.updatesEnabled());

        // The start tabs stopped half way; view actions activate what they open again.
        g_failContents = false;
        w.actRpts->trigger();
        QCOMPARE(w.PageControl1->tabText(w.PageControl1->currentIndex()),
                 QStringLiteral(" Reports"));
    }

    void recentFileClickedWithTheMouse() {
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString a = NewInventory(env, w, QStringLiteral("A.db3"));
        const QString b = NewInventory(env, w, QStringLiteral("B.db3"));
        QPointer<QMenu> sub = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuReopenRecent"));
        QVERIFY(sub);
        sub->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        // B was created last and heads the list, so A is the second entry.
        QAction* entryA = sub->findChild<QAction*>(QStringLiteral("mruItem2"));
        QVERIFY(entryA);
        // The rectangle is in the menu's own coordinates, which the mouse calls below expect.
        const QPoint at = sub->actionGeometry(entryA).center();
        QTest::mouseMove(sub, at);
        QTest::mouseClick(sub, Qt::LeftButton, {}, at);
        // The menu that handled the click outlived it; the list shows the new order.
        QVERIFY(!sub.isNull());
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV - ") + a);
        // Reopening A moves it from second to first place without adding a duplicate.
        QCOMPARE(w.mrulist1->Items(), (QStringList{a, b}));
        auto* rebuilt = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuReopenRecent"));
        QVERIFY(rebuilt && rebuilt != sub);
        QCOMPARE(rebuilt->findChild<QAction*>(QStringLiteral("mruItem1"))->data().toString(), a);
        // Objects given to deleteLater wait for a DeferredDelete event. Sending that type
        // explicitly destroys the old menu without returning to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sub.isNull());
    }
};

// The macro supplies main() with the application object that widgets need before they can be
// created.
QTEST_MAIN(TestShellFailures)
#include "tst_shellfailures.moc"
