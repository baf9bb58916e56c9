// The main window: menus and commands, New / Open / Close / recent files, start tabs, the
// caption, leaving tabs, consolidation, help and the commands that start other programs.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QtTest>

#include "common/TestHelpers.h"
#include "shell/AppIdentity.h"
#include "shell/CommandPage.h"
#include "shell/CommandTags.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/Page.h"
#include "shell/PageRegistry.h"
#include "shell/RecentFilesMenu.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

// Stands in for the real pages: tells which record is current and counts updates.
class TStubPage final : public TCommandPage {
public:
    TStubPage(QWidget* owner, const TPageParams& params) : TCommandPage(owner, params) {
        // A plain widget takes no keyboard focus by default, and
        // closingTheCurrentTabEntersTheNextOne waits for the page itself to have it, so the stub
        // must accept focus.
        setFocusPolicy(Qt::StrongFocus);
    }
    // Opening a tab may already have added to this count, so the tests compare it with a value
    // read just before the step they check.
    void UpdateFormContents() override { ++ContentUpdates; }
    // A page that supports adding and saving rows, as the list pages do.
    void UpdateMenu() override {
        // These two show up as actRowAdd and actTblSave in the window. With no page open actRowAdd
        // is disabled, so finding it enabled again shows that the window asked the page after
        // updating its menus.
        EnableCommand(commandtag::RowAdd, true);
        EnableCommand(commandtag::Save, true);
    }
    qint64 CurrentRecordID() const override { return Current; }
    // A test writes the record number here directly; the window gets it through CurrentRecordID
    // when the tab is left.
    qint64 Current = 0;
    int ContentUpdates = 0;
};

// One factory serves all six tags. It has to be registered before a main window opens its tabs:
// the tests static_cast the page forms to TStubPage, and that cast is not checked at run time.
void RegisterStubPages() {
    for (int tag : {qivtab::Items, qivtab::Values, qivtab::Images, qivtab::Documents,
                    qivtab::Reports, qivtab::Info})
        RegisterPage(tag, [](QWidget* owner, const TPageParams& params) {
            return new TStubPage(owner, params);
        });
}

// The captions come back exactly as the tabs hold them, leading space included, so an expected
// list needs " Items" and not "Items".
QStringList TabCaptions(const TMainWindow& w) {
    QStringList captions;
    for (int i = 0; i < w.PageControl1->count(); ++i) captions << w.PageControl1->tabText(i);
    return captions;
}

// A new inventory without the starter set; its question is not among the boxes a test counts.
QString NewInventory(TQivTestEnv& env, TMainWindow& w, const QString& name) {
    const QString file = env.Path(name);
    env.Dialogs.FileAnswers << file;
    // The index the next message box will take, read before the command runs so that boxes from
    // earlier steps are left alone, however many there are.
    const int seen = env.Dialogs.Messages.size();
    // Put in front of any answers the test has queued already, so that the starter-set question
    // gets this No and the others remain for later boxes.
    env.Dialogs.MessageAnswers.prepend(mrNo);
    w.actFileNewDB->trigger();
    // The size is tested first, because without a new box the index would lie past the end of the
    // list. A box with another text stays in the list, where a test that counts boxes will notice
    // it.
    if (env.Dialogs.Messages.size() > seen &&
        env.Dialogs.Messages[seen].Text.startsWith(QStringLiteral("Add the starter set")))
        env.Dialogs.Messages.removeAt(seen);
    return file;
}

}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test function, so each test finds the stub pages
    // registered.
    void initTestCase() { RegisterStubPages(); }

    void menusInOrder() {
        TQivTestEnv env;
        TMainWindow w;
        QStringList titles;
        // actions() keeps the order of the menu bar, so one list comparison checks both names and
        // order. The ampersands that mark the access keys are part of the text.
        for (QAction* a : w.MainMenu1->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&View", "&Reports", "Options", "&Info", "&Tools",
                                      "&Help"}));
        auto* help = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuHelp"));
        QStringList helpItems;
        // Separators are actions too, so they are skipped along with entries the user cannot see.
        for (QAction* a : help->actions())
            if (!a->isSeparator() && a->isVisible())
                helpItems << a->text();
        QCOMPARE(helpItems, (QStringList{"&Contents...", "Check For &Updates...", "Web Home...",
                                         "Email Support...", "&About..."}));
        // An action's visibility is its own flag and does not depend on the window being on
        // screen, so this can be checked although w is not shown.
        QVERIFY(!w.actToolsDBConvert->isVisible());
        QCOMPARE(w.actRowDelete->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
        QCOMPARE(TagOf(w.actRpts), 2325);
        QCOMPARE(HelpContextOf(w.actViewDocs), 32355);
    }

    void menuStatesFollowTheInventory() {
        TQivTestEnv env;
        TMainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
        // The same seven actions are checked twice: disabled here, enabled once an inventory is
        // open. The object name in the message tells which one failed.
        for (QAction* a :
             {w.actFileCloseDB, w.actViewItems, w.actViewValues, w.actRpts, w.actToolsDBVacuum,
              w.actToolsSynchronizeCategories, w.actFileCloseAllTabs})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w.actRowDuplicate->isVisible() && w.actRowEdit->isVisible());

        const QString file = NewInventory(env, w, QStringLiteral("Home.db3"));
        QVERIFY(QFileInfo::exists(file));
        // The folder names come from the file name: Home.db3 gives HomeDocs and HomeImages beside
        // it. Both are made with the inventory, before there is a file to put in them.
        QVERIFY(QFileInfo(env.Path(QStringLiteral("HomeDocs"))).isDir());
        QVERIFY(QFileInfo(env.Path(QStringLiteral("HomeImages"))).isDir());
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV - ") + file);
        QCOMPARE(w.mrulist1->Items(), QStringList{file});
        QCOMPARE(TabCaptions(w),
                 (QStringList{" Items", " Values", " Images", " Documents", " Reports"}));
        // Five tabs were opened, yet the first one must be in front.
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        for (QAction* a :
             {w.actFileCloseDB, w.actViewItems, w.actViewValues, w.actRpts, w.actToolsDBVacuum,
              w.actToolsSynchronizeCategories, w.actFileCloseAllTabs})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

        // Without the items tab the item sub-pages cannot be opened.
        w.PageControl1->setCurrentIndex(0);
        // The command closes whichever tab is current, which is why the items tab is brought to
        // the front first.
        w.actFileCloseCurrentTab->trigger();
        QVERIFY(!w.actViewValues->isEnabled());

        // Four of the five tabs are still open here; closing the inventory must take them along,
        // so the count goes from 4 to 0.
        w.actFileCloseDB->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
        QCOMPARE(w.PageControl1->count(), 0);
        QVERIFY(!MainDB()->IsConnected());
    }

    void newOverAnExistingFileAsksFirst() {
        TQivTestEnv env;
        TMainWindow w;
        const QString file = env.Path(QStringLiteral("Old.db3"));
        // Plain text instead of a database: comparing the bytes at the end shows whether anything
        // was written over the file.
        WriteTextFile(file, "keep me");
        env.Dialogs.FileAnswers << file;
        env.Dialogs.MessageAnswers << mrYes << mrNo;  // overwrite the file? yes; continue? no
        w.actFileNewDB->trigger();
        QCOMPARE(env.Dialogs.Messages.size(), 2);
        QCOMPARE(env.Dialogs.Messages[1].Text,
                 QStringLiteral("This file already exists.\r\nContinuing will overwrite it and "
                                "delete all of its data.\r\n\r\nContinue?"));
        // With No as the default, pressing Enter without reading leaves the file alone.
        QCOMPARE(env.Dialogs.Messages[1].DefaultResult, int(mrNo));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
    }

    void openRefusesAForeignFileAndKeepsTheOpenOne() {
        TQivTestEnv env;
        TMainWindow w;
        const QString good = NewInventory(env, w, QStringLiteral("Good.db3"));
        const QString text = env.Path(QStringLiteral("Notes.db3"));
        WriteTextFile(text, "just text");
        // Creating Good.db3 recorded a file request of its own. Clearing makes FileRequests[0]
        // below the one from Open, and leaves the refusal as the only message.
        env.Dialogs.Clear();
        env.Dialogs.FileAnswers << text;
        w.actFileOpenDB->trigger();
        QCOMPARE(env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file %1 is not a QIV inventory.").arg(text)});
        QCOMPARE(env.Dialogs.FileRequests[0].Title,
                 QStringLiteral("Open an Existing QIV Inventory"));
        // The dialog proposes the bare name of the inventory that is open, without its folder.
        QCOMPARE(env.Dialogs.FileRequests[0].FileName, QStringLiteral("Good.db3"));
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV - ") + good);
        QCOMPARE(w.PageControl1->count(), 5);
    }

    void recentFiles() {
        TQivTestEnv env;
        TMainWindow w;
        const QString a = NewInventory(env, w, QStringLiteral("A.db3"));
        const QString b = NewInventory(env, w, QStringLiteral("B.db3"));
        // The newest comes first: B was created after A.
        QCOMPARE(w.mrulist1->Items(), (QStringList{b, a}));
        auto* sub = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuReopenRecent"));
        QVERIFY(sub);
        QCOMPARE(sub->title(), QStringLiteral("&Reopen recent"));
        // The number in the object name is the place in the list and does not belong to a file.
        // With the list at B, A the second entry is A.
        QAction* entryA = sub->findChild<QAction*>(QStringLiteral("mruItem2"));
        QVERIFY(entryA);
        entryA->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV - ") + a);
        // Reopening moves the entry to the front and adds no second one, so the list stays at two.
        QCOMPARE(w.mrulist1->Items(), (QStringList{a, b}));

        // A deleted file: why it cannot open; kept in the list unless the user drops it.
        w.actFileCloseDB->trigger();
        QVERIFY(QFile::remove(b));
        env.Dialogs.Clear();
        // No answer is queued for this box, and the entry must still be in the list afterwards.
        w.MruFileClick(b);
        QCOMPARE(env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file %1 does not exist.\r\n\r\nRemove it from "
                                            "the recent files list?")
                                 .arg(b)});
        QVERIFY(w.mrulist1->Items().contains(b));
        // What decides here is whether the file exists: B is gone from the disk, A is still there.
        w.mrulist1->RemoveObsolete();
        QCOMPARE(w.mrulist1->Items(), QStringList{a});
    }

    void reopenAtStartAndSettingsRoundTrip() {
        TQivTestEnv env;
        QString file;
        {
            TMainWindow w;
            file = NewInventory(env, w, QStringLiteral("Start.db3"));
            // Set after this window has opened its tabs, so only the next start can show the
            // effect.
            QivPrefs.TabOpenOnStartImages = false;
            // Closing saves the settings. The block then ends, so the first window is destroyed
            // before the second is built.
            w.close();
        }
        // Puts the defaults back in memory. The images tab can then be missing below only because
        // the saved value was read again.
        QivPrefs = TQivPrefs();
        TMainWindow again;
        QCOMPARE(again.windowTitle(), QStringLiteral("QIV - ") + file);
        QCOMPARE(TabCaptions(again), (QStringList{" Items", " Values", " Documents", " Reports"}));
        QCOMPARE(again.mrulist1->Items(), QStringList{file});
    }

    void missingRecentFileAtStartOpensNothing() {
        TQivTestEnv env;
        // Written before the window exists, since the recent files are read while it is built. The
        // section is the instance number, "1" here; captionOfASecondInstance gets "2".
        SharedIni().WriteString(QStringLiteral("1"), QStringLiteral("MRU1"),
                                env.Path(QStringLiteral("Gone.db3")));
        TMainWindow w;
        // At start a missing file is passed over in silence, unlike a click on its entry, which
        // brings up the question seen in recentFiles.
        QVERIFY(env.Dialogs.Messages.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
        // Later view actions activate the tabs they open.
        NewInventory(env, w, QStringLiteral("Later.db3"));
        w.PageControl1->setCurrentIndex(0);
        w.actViewDocs->trigger();
        QCOMPARE(w.PageControl1->tabText(w.PageControl1->currentIndex()),
                 QStringLiteral(" Documents"));
        const int count = w.PageControl1->count();
        // Leaves Documents, so that the next trigger has to bring it to the front again.
        w.PageControl1->setCurrentIndex(0);
        w.actViewDocs->trigger();  // open already: activated, not created again
        QCOMPARE(w.PageControl1->count(), count);
        QCOMPARE(w.PageControl1->tabText(w.PageControl1->currentIndex()),
                 QStringLiteral(" Documents"));
    }

    void captionOfASecondInstance() {
        TQivTestEnv env;
        // Set before the window is built, because the caption checked right after construction
        // already carries the number.
        qiv::InstanceNbr = 2;
        TMainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV[2]"));
        const QString file = NewInventory(env, w, QStringLiteral("Two.db3"));
        QCOMPARE(w.windowTitle(), QStringLiteral("QIV[2] - ") + file);
        QCOMPARE(w.SettingsSection, QStringLiteral("2"));
    }

    void leavingTheItemsTabRecordsTheCurrentItem() {
        TQivTestEnv env;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Cur.db3"));
        // A new inventory leaves the items tab in front, so the active page is the items stub.
        auto* items = static_cast<TStubPage*>(w.ActiveChildForm());
        items->Current = 42;
        // Leaving the tab copies the page's CurrentRecordID, 42 here, into the shared
        // CurrentItemID.
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(CurrentItemID, qint64(42));
        // Entering a sub-page reloads it for the current item.
        auto* values = static_cast<TStubPage*>(w.ActiveChildForm());
        // Values has been entered once by now. Going to Images and back enters it a second time,
        // which must add exactly one update.
        const int updates = values->ContentUpdates;
        w.PageControl1->setCurrentIndex(2);
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(values->ContentUpdates, updates + 1);
    }

    void consolidateDropsWorkTablesOfEveryRun() {
        TQivTestEnv env;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Vac.db3"));
        // One work table has a digit between tblTEMP and z, the other has none, and both must go.
        // The third lacks the prefix and must survive.
        MainDB()->Execute(QStringLiteral(
            "CREATE TABLE tblTEMPz100 (A); CREATE TABLE tblTEMP3z200 (A); CREATE TABLE keep (A);"));
        w.actToolsDBVacuum->trigger();
        QVERIFY(!TableExists(MainDB(), QStringLiteral("tblTEMPz100")));
        QVERIFY(!TableExists(MainDB(), QStringLiteral("tblTEMP3z200")));
        QVERIFY(TableExists(MainDB(), QStringLiteral("keep")));
        // The one box is the outcome, an Information box.
        QCOMPARE(env.Dialogs.Messages.size(), 1);
        QCOMPARE(env.Dialogs.Messages.first().Type, mtInformation);
    }

    void synchronizeCategoriesAsksFirst() {
        TQivTestEnv env;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Sync.db3"));
        // The code goes into the categories only. The sub-categories hold one entry, must still
        // hold one after No, and hold two after Yes.
        MainDB()->Execute(QStringLiteral("INSERT INTO tblCATEGORIES (CODE) VALUES ('TOOLS');"));
        env.Dialogs.MessageAnswers << mrNo;
        w.actToolsSynchronizeCategories->trigger();
        QCOMPARE(
            env.Dialogs.Messages.last().Text,
            QStringLiteral("Do you want to synchronize the \r\nCategory and Sub-Category lists?"));
        QCOMPARE(SubCategoriesList().Count(), 1);
        env.Dialogs.MessageAnswers << mrYes;
        w.actToolsSynchronizeCategories->trigger();
        QCOMPARE(SubCategoriesList().Count(), 2);
    }

    void programsStartedThroughTheShell() {
        TQivTestEnv env;
        TMainWindow w;
        // Zero cannot be taken for today's day number, so the check below shows that starting the
        // checker recorded the day.
        QivPrefs.UpdateCheckLast = 0;
        w.actHelpUplatch->trigger();
        // Started as a program, not handed to the shell's open verb.
        QCOMPARE(env.ProgramsStarted,
                 QStringList{qiv::ProgramFolder() + QStringLiteral("Uplatch")});
        QVERIFY(env.ShellOpened.isEmpty());
        QCOMPARE(QivPrefs.UpdateCheckLast, qiv::TodayDayNumber());

        w.actHelpWebHome->trigger();
        QCOMPARE(env.ShellOpened.last(), QivPrefs.AppWebLink);

        w.actHelpEmailSupport->trigger();
        // Only the start, the SQLite label and the tail are checked, as what lies between can
        // differ by machine and library. %0D%0A is an encoded carriage return and line feed, so
        // the text ends in "GHz" and three line ends.
        const QString mail = env.ShellOpened.last();
        QVERIFY(mail.startsWith(
            QStringLiteral("mailto:") + QivPrefs.AppSupportEmail +
            QStringLiteral(
                "?subject=QiV Support: &body=%0D%0A%0D%0AQiV%20Version%3A%203.0.2.2561%0D%0A")));
        QVERIFY(mail.contains(QStringLiteral("SQLite%20Version%3A%20")));
        QVERIFY(mail.endsWith(QStringLiteral("%20GHz%0D%0A%0D%0A%0D%0A")));
    }

    void pageCommandsComeBackAfterEveryMenuUpdate_data() {
        QTest::addColumn<QString>("road");
        // Each row runs the whole test body with its own environment and window, so one road
        // leaves nothing behind for the next.
        for (const char* road :
             {"View > Items again", "Close All Tabs, View > Items", "Tools > Edit Reference Tables",
              "the page reports new command states"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void pageCommandsComeBackAfterEveryMenuUpdate() {
        QFETCH(QString, road);
        TQivTestEnv env;
        TMainWindow w;
        NewInventory(env, w, QStringLiteral("Home.db3"));
        w.PageControl1->setCurrentIndex(0);
        // Delivers queued events, so that a menu update left to the event loop has run before the
        // state is read. The final checks need the same.
        QCoreApplication::processEvents();
        QVERIFY(w.actRowAdd->isEnabled());

        // The branches compare the row names literally. A row that matches none of the three texts
        // ends up in the last branch, which emits the signal, so names must be changed in both
        // places.
        if (road == QLatin1String("View > Items again")) {
            w.actViewItems->trigger();
        } else if (road == QLatin1String("Close All Tabs, View > Items")) {
            w.actFileCloseAllTabs->trigger();
            // With no page open there is nothing to add a row to. Checking this first proves that
            // the later enabled state comes from the reopened page.
            QVERIFY(!w.actRowAdd->isEnabled());
            w.actViewItems->trigger();
        } else if (road == QLatin1String("Tools > Edit Reference Tables")) {
            w.actToolsRefTbls->trigger();
        } else {
            Q_EMIT w.ActiveChildForm()->CommandStatesChanged();
        }
        QCoreApplication::processEvents();
        QVERIFY(w.actRowAdd->isEnabled());
        QVERIFY(w.actTblSave->isEnabled());
    }

    void closingTheCurrentTabEntersTheNextOne() {
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        // The focus check at the end needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        NewInventory(env, w, QStringLiteral("Home.db3"));
        const int last = w.PageControl1->count() - 1;
        w.PageControl1->setCurrentIndex(last);
        // Fetched before the tab is closed. With five tabs last is 4, so Reports is closed and
        // Documents, at 3, must take its place.
        auto* before = static_cast<TStubPage*>(
            qobject_cast<TPageSheet*>(w.PageControl1->widget(last - 1))->ChildForm());
        const int updates = before->ContentUpdates;
        w.actFileCloseCurrentTab->trigger();
        QCoreApplication::processEvents();

        QCOMPARE(w.PageControl1->currentIndex(), last - 1);
        QCOMPARE(w.ActiveChildForm(), before);
        QVERIFY(before->ContentUpdates > updates);  // its contents are brought up to date
        QVERIFY(w.actRowAdd->isEnabled());
        // Focus can arrive later than the tab change, so this keeps processing events and trying
        // again for a while instead of testing once.
        QTRY_VERIFY(before->hasFocus());
    }

    void closingTheMainWindowTakesTheHelpWindowAlong() {
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.actHelpContents->trigger();
        QTextBrowser* help = qivhelp::HelpBrowser();
        // Without this check the loop below could pass although the help window had not been on
        // screen at all.
        QVERIFY(help->isVisible());
        w.close();
        // Nothing is left on screen to keep the program running.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }

    void automaticUpdateCheckStartsTheChecker() {
        TQivTestEnv env;
        // Both settings are written before the window is built, so that it finds them at start:
        // the last check is thirty days old and automatic checking is on. They live in the section
        // shared by the instances, not in a numbered one.
        SharedIni().WriteInteger(AllInstancesSection, QStringLiteral("UpdateCheckLast"),
                                 qiv::TodayDayNumber() - 30);
        SharedIni().WriteBool(AllInstancesSection, QStringLiteral("UpdateCheckAuto"), true);
        TMainWindow w;
        QCoreApplication::processEvents();
        QCOMPARE(env.ProgramsStarted,
                 QStringList{qiv::ProgramFolder() + QStringLiteral("Uplatch")});
    }

    void helpWindowOpensFromF1AndContents() {
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.actHelpContents->trigger();
        QTextBrowser* help = qivhelp::HelpBrowser();
        QVERIFY(help->isVisible());
        QVERIFY(help->source().path().endsWith(QStringLiteral("qivrefg/index.html")));
        // Hidden again, so that it can be visible after F1 only because of the key.
        help->window()->hide();

        // The main window's context (10005) lives in the getting-started book.
        w.activateWindow();
        w.PageControl1->setFocus();
        // The key goes to the tab control and not to the window, so the help request has to get
        // from a child to the window's own context.
        QTest::keyClick(w.PageControl1, Qt::Key_F1);
        QVERIFY(help->isVisible());
        QCOMPARE(qivhelp::BookFor(10005), QStringLiteral("qivgsg"));
        QVERIFY(help->source().path().contains(QStringLiteral("/qivgsg/")));
        // F1 must lead to a topic page inside the book, while Contents opens a book at its index
        // page.
        QVERIFY(!help->source().path().endsWith(QStringLiteral("index.html")));
        help->window()->hide();
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include below has to stay,
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
