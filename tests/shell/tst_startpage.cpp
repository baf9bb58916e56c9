// The main window without an inventory: the start page with New Inventory, Open Inventory, the
// recent files and Getting Started, each doing what the File and Help menus do, gone while an
// inventory is open and back when it closes.
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QtTest>

#include "PageFolders.h"
#include "common/TestHelpers.h"
#include "shell/Help.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/PageTabs.h"
#include "shell/StartPage.h"
#include "storage/InventoryDatabase.h"

namespace {

QPushButton* Button(TMainWindow& main, const char* name) {
    return main.findChild<QPushButton*>(QString::fromLatin1(name));
}

bool StartPageShown(TMainWindow& main) {
    return main.StartPage->isVisible() && !main.PageControl1->isVisible();
}

}  // namespace

class TestStartPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        RegisterQivParts();
    }

    // From the first start to an open inventory and back: each button through the real window.
    void theFirstStepsFromTheStartPage() {
        TQivTestEnv env;
        TMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(StartPageShown(main));
        QStringList captions;
        for (const char* name : {"btnStartNewDB", "btnStartOpenDB", "btnStartGettingStarted"})
            captions << Button(main, name)->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("New Inventory..."),
                                        QStringLiteral("Open Inventory..."),
                                        QStringLiteral("Getting Started")}));
        // Nothing opened yet: no recent files to offer.
        QVERIFY(main.StartPage->RecentButtons().isEmpty());
        QVERIFY(!main.StartPage->lblStartRecent->isVisible());

        const QString home = env.Path(QStringLiteral("Home.db3"));
        env.Dialogs.FileAnswers.enqueue(home);
        QTest::mouseClick(Button(main, "btnStartNewDB"), Qt::LeftButton);
        QCOMPARE(env.Dialogs.FileRequests.last().Title,
                 QStringLiteral("Create a New QIV Inventory"));
        QCOMPARE(main.CurrentInventory(), home);
        QVERIFY(!main.StartPage->isVisible());
        QVERIFY(main.PageControl1->isVisible() && main.PageControl1->count() > 0);

        main.actFileCloseDB->trigger();
        QVERIFY(StartPageShown(main));
        QCOMPARE(main.StartPage->RecentButtons().size(), 1);
        QPushButton* recent = Button(main, "btnStartRecent1");
        QVERIFY(recent && recent->isVisible());
        QVERIFY(recent->text().startsWith(QStringLiteral("Home  (")));
        QCOMPARE(recent->toolTip(), home);
        QTest::mouseClick(recent, Qt::LeftButton);
        QCOMPARE(main.CurrentInventory(), home);
        QVERIFY(!main.StartPage->isVisible());

        main.actFileCloseDB->trigger();
        const QString other = env.Path(QStringLiteral("Cabin.db3"));
        QVERIFY(CreateInventory(other));
        CloseConnection(MainDB());
        env.Dialogs.FileAnswers.enqueue(other);
        QTest::mouseClick(Button(main, "btnStartOpenDB"), Qt::LeftButton);
        QCOMPARE(env.Dialogs.FileRequests.last().Title,
                 QStringLiteral("Open an Existing QIV Inventory"));
        QCOMPARE(main.CurrentInventory(), other);
        QVERIFY(!main.StartPage->isVisible());

        // Most recent first once the window shows the page again.
        main.actFileCloseDB->trigger();
        QCOMPARE(main.StartPage->RecentButtons().size(), 2);
        QCOMPARE(Button(main, "btnStartRecent1")->toolTip(), other);
        QCOMPARE(Button(main, "btnStartRecent2")->toolTip(), home);
        // A recent file gone since: asked about, and dropped from the page when the user agrees.
        QVERIFY(QFile::remove(other));
        env.Dialogs.MessageAnswers.enqueue(mrYes);
        QTest::mouseClick(Button(main, "btnStartRecent1"), Qt::LeftButton);
        QCOMPARE(main.StartPage->RecentButtons().size(), 1);
        QCOMPARE(Button(main, "btnStartRecent1")->toolTip(), home);
        QVERIFY(StartPageShown(main));
        QVERIFY(main.CurrentInventory().isEmpty());
    }

    void gettingStartedOpensItsBook() {
        TQivTestEnv env;
        TMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::mouseClick(Button(main, "btnStartGettingStarted"), Qt::LeftButton);
        QTRY_VERIFY(qivhelp::HelpWindow()->isVisible());
        QTRY_VERIFY2(qivhelp::HelpBrowser()->source().toString().contains(QStringLiteral("qivgsg")),
                     qPrintable(qivhelp::HelpBrowser()->source().toString()));
        qivhelp::CloseHelpWindow();
    }
};

QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
