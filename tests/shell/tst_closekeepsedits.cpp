// Every way out of the main window or of the code tables dialog keeps what the user typed: the
// cell editor still open hands its value over and the pages save as the preferences say; a save
// that fails at close (a full disk) keeps the window, rows marked, and the next close asks before
// anything is dropped.
#include <signal.h>
#include <sys/mount.h>

#include <QFile>
#include <QWindow>
#include <QtTest>

#include "common/DrivenQiv.h"
#include "common/GridCells.h"
#include "items/SubPagesTestKit.h"
#include "items/ValuesPage.h"
#include "reftables/RefTablesTestKit.h"
#include "shell/Settings.h"
#include "shell/Startup.h"

using namespace subpagestest;

namespace {

// Compared letter for letter as the last message of both the main window and the code tables
// dialog, so a change to the program's wording has to be made here too.
const QString kQuitQuestion = QStringLiteral("Quit without saving?");

// Clicks the cell and types the text with no delay and no Enter: the editor is still open.
void TypeWithoutEnter(TDataGrid* grid, int col, int row, const QString& text) {
    // The cell's centre is in the grid's coordinates, but the click goes to the viewport, so the
    // point is mapped first; unmapped, it would be off by the viewport's offset within the grid.
    const QRect cell = grid->CellRect(col, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->viewport()->mapFrom(grid, cell.center()));
    // The focus widget is looked up for each character, so the keys follow the focus if the cell
    // editor takes it over on the way. Only Latin-1 text can be typed, as any other character
    // turns into 0.
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), {}, 0);
}

// A folder where the disk can be filled: a small tmpfs of its own where the machine allows a
// mount, else an ordinary folder whose inventory SQLite keeps from growing (max_page_count), so
// that a write needing room fails the same way, with SQLite's "database or disk is full".
class TFullableFolder {
public:
    // A refused mount is no error here: it leaves Mounted false, and Fill and MakeRoom then act on
    // the inventory's page limit instead of on a filler file.
    explicit TFullableFolder(const QString& path) : Path(path) {
        QDir().mkpath(path);
        Mounted = ::mount("tmpfs", qPrintable(path), "tmpfs", 0, "size=4m") == 0;
    }
    // MNT_DETACH unmounts even while files are open. That matters because the tests declare the
    // folder after the window or inventory, so it is destroyed first, and a check that fails early
    // can leave the connection open on this disk.
    ~TFullableFolder() {
        if (Mounted)
            ::umount2(qPrintable(Path), MNT_DETACH);
    }
    // Takes every byte left (or stops the open inventory's growth).
    void Fill(TSQLite3Database* db) {
        // SQLite does not set the limit below the file's present size, so asking for 1 page
        // freezes the file as it is: one of 40 pages stays at 40. The limit belongs to the
        // connection, so db must be the one that will save.
        if (!Mounted) {
            db->Execute(QStringLiteral("PRAGMA max_page_count = 1"));
            return;
        }
        QFile filler(Path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        // Without the flush, QFile would keep the block in its buffer and report success on a full
        // disk. The loop ends at the first block that does not get through; 4 MiB hold at most
        // 1024 blocks of 4096 bytes.
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Undoes Fill in the same mode. The page limit has to be lifted on the connection Fill was
    // given, so the tests call this before they close it; the filler can be removed because Fill
    // closed it on return.
    void MakeRoom(TSQLite3Database* db) {
        if (!Mounted)
            db->Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        else
            QFile::remove(Path + QStringLiteral("/filler"));
    }

    QString Path;
    // Set once by the constructor; it decides how Fill, MakeRoom and the destructor work.
    bool Mounted = false;
};

}  // namespace

// Each test leaves an edit unsaved, closes by one route and then reads the inventory file to see
// what was stored. Message boxes are answered from a queue filled before the close, and the number
// and order of recorded messages show which questions were asked. The failing saves run on a
// TFullableFolder, filled once the edit is made and given room again before the connection closes.
// One test drives a separate QIV process, since a real signal would hit the test program itself.
class TestCloseKeepsEdits : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void everyWayOutKeepsTheValueBeingTyped_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("File > Exit") << QStringLiteral("exit");
        QTest::newRow("SIGTERM") << QStringLiteral("shutdown");
        QTest::newRow("closing the tab") << QStringLiteral("tab");
    }
    void everyWayOutKeepsTheValueBeingTyped() {
        QFETCH(QString, way);
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(
            w, QStringLiteral("Values.db3"), 12, &TMainWindow::actViewValues,
            QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
                           "(3, 12, 2, 2459000.5, 10);"));
        QVERIFY(page);
        // With this preference on, the save needs no question, which is why the list of messages
        // must be empty at the end.
        QivPrefs.SaveChangesOnClose = true;
        const QString file = w.File();
        TypeWithoutEnter(page->Grid1, 3, RowOfID(page->Grid1, 3), QStringLiteral("4242"));
        // A precondition: had the editor already closed, the value would have been handed over
        // before the way out was tried, and the test would prove nothing.
        QVERIFY(page->Grid1->EditorMode());
        RegisterFirstInstanceWindow(w.Main.get());
        if (way == QLatin1String("close box"))
            w.Main->windowHandle()->close();  // the platform's close, as the title bar's box
        else if (way == QLatin1String("exit"))
            w.Main->actFileExit->trigger();
        else if (way == QLatin1String("tab"))
            w.Main->actFileCloseCurrentTab->trigger();
        else
            RequestShutdown();  // what SIGTERM and SIGINT run
        // Closing the tab leaves the window open, so the page's disappearance is checked instead,
        // and at once. The other ways end with a hidden window, which is waited for because it may
        // come only after further events.
        if (way == QLatin1String("tab"))
            QVERIFY(!w.Main->findChild<TValuesPage*>());
        else
            QTRY_VERIFY(!w.Main->isVisible());
        // Taken back before w, which owns the window, goes out of scope.
        RegisterFirstInstanceWindow(nullptr);
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        // Typed as 4242 and read back as 4242.0: the value was stored as a number, not as the
        // characters typed.
        QCOMPARE(Text(file, QStringLiteral("SELECT VALUE FROM tblVALUES WHERE ID = 3")),
                 QStringLiteral("4242.0"));
    }

    // Each row holds a command for the driven program, the answer that tells the edit is in place,
    // and a query with the text it must give after the program has ended.
    void aRealSigtermKeepsWhatIsBeingTyped_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cell editor open") << "typevalue 12 4242"
                                          << "done"
                                          << "SELECT VALUE FROM tblVALUES WHERE ID = 3"
                                          << "4242.0";
        QTest::newRow("details dialog open") << "holddetails 12 Desk lamp"
                                             << "holding"
                                             << "SELECT DESCR FROM tblITEMS WHERE ID = 12"
                                             << "Desk lamp";
    }
    void aRealSigtermKeepsWhatIsBeingTyped() {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        TQivTestEnv env;
        TDrivenQiv::WriteQuietSettings(env.SettingsFile());
        const QString file =
            MakeInventory(env.Path(QStringLiteral("Signal.db3")),
                          QString::fromLatin1(kTwoItemsSql) +
                              QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, "
                                             "VAL_DT, VALUE) VALUES (3, 12, 2, 2459000.5, 10);"));
        TDrivenQiv qiv(env.SettingsFile(), env.Dir.path());
        QVERIFY2(qiv.Start(file), qPrintable(qiv.LogTail()));
        // Waiting for the answer fixes the order: a signal sent earlier could end the program
        // before anything was typed.
        QCOMPARE(qiv.Ask(command), answer);
        QVERIFY(::kill(pid_t(qiv.Process().processId()), SIGTERM) == 0);
        QVERIFY2(qiv.Process().waitForFinished(60000), qPrintable(qiv.LogTail()));
        // A process that SIGTERM simply kills is reported as CrashExit. NormalExit with code 0
        // shows that the program caught the signal and left by its own way out.
        QCOMPARE(qiv.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(qiv.Process().exitCode(), 0);
        QCOMPARE(Text(file, query), stored);
    }

    void shutdownKeepsTheDetailsDialogsFields() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Details.db3")),
                                     QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES "
                                                    "(5, 'Lamp');"))));
        QivPrefs.SaveChangesOnClose = true;
        const QString file = w.File();
        RegisterFirstInstanceWindow(w.Main.get());
        w.Select(5);
        // Set up before the trigger, because the details dialog is modal and the trigger returns
        // only when it is gone. The function therefore changes the field and asks for the shutdown
        // while the dialog is still open.
        TModalAnswer answer([](QWidget* dialog) {
            dialog->findChild<TDetailsPage*>()->edtDescr->setText(QStringLiteral("Desk lamp"));
            RequestShutdown();
        });
        w.Main->actRowEdit->trigger();
        // Without this check, a dialog that never opened would show up only as a window that does
        // not close.
        QVERIFY(answer.Ran);
        QTRY_VERIFY(!w.Main->isVisible());
        RegisterFirstInstanceWindow(nullptr);
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Desk lamp"));
    }

    void closingTheCodeTablesDialogKeepsTheValueBeingTyped() {
        reftest::TRefDialog d;
        QivPrefs.SaveChangesOnClose = true;
        TDataGrid* grid = d.Grid(reftest::tabCategories);
        TypeWithoutEnter(grid, 2, d.RowOf(reftest::tabCategories, 3), QStringLiteral("Novels"));
        QVERIFY(grid->EditorMode());
        // Unlike the main window, this dialog asks before closing even with SaveChangesOnClose
        // set. The answer must be queued first, as the question comes up during close().
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        d.Dlg->windowHandle()->close();
        QVERIFY(!d.Dlg->isVisible());
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("Unsaved changes will be lost!\r\n\r\nContinue?")});
        QCOMPARE(reftest::Text(d.File, "SELECT DESCR FROM tblCATEGORIES WHERE ID = 3"),
                 QStringLiteral("Novels"));
    }

    void aValueTheCellRefusesKeepsTheWindow() {
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(
            w, QStringLiteral("Values.db3"), 12, &TMainWindow::actViewValues,
            QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
                           "(3, 12, 2, 2459000.5, 10);"));
        QVERIFY(page);
        // 31.31 is no date, so column 1 refuses it. The close must then stop with one error,
        // leaving the editor open for the user to correct the text.
        TypeWithoutEnter(page->Grid1, 1, RowOfID(page->Grid1, 3), QStringLiteral("31.31"));
        w.Main->windowHandle()->close();
        QVERIFY(w.Main->isVisible());
        QVERIFY(page->Grid1->EditorMode());
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages[0].Type, mtError);
    }

    void aSaveThatFailsAtCloseKeepsTheWindow_data() {
        QTest::addColumn<bool>("quitWithoutSaving");
        QTest::newRow("room made, then saved") << false;
        QTest::newRow("quit without saving") << true;
    }
    // Both rows share two failed closes and part at the third: one answers Yes to the question and
    // loses the edit, the other makes room and saves it.
    void aSaveThatFailsAtCloseKeepsTheWindow() {
        QFETCH(bool, quitWithoutSaving);
        TItemsWindow w;
        TFullableFolder disk(w.Env.Path(QStringLiteral("disk")));
        if (!disk.Mounted)
            qInfo("no tmpfs could be mounted: the inventory is kept from growing instead");
        QVERIFY(w.Open(MakeInventory(disk.Path + QStringLiteral("/Full.db3"),
                                     QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES "
                                                    "(5, 'Lamp'), (6, 'Chair');"))));
        QivPrefs.SaveChangesOnClose = true;
        const QString file = w.File();
        // A text that needs new pages of the file.
        const QString notes(30000, QLatin1Char('n'));
        QVERIFY(Describe(w, 5, notes));
        // Filled only after the inventory is open and the edit made, so that the save at close is
        // the first to meet the full disk.
        disk.Fill(MainDB());

        w.Main->windowHandle()->close();
        QVERIFY(w.Main->isVisible());
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(w.Env.Dialogs.Messages[0].Text.startsWith(
                     QStringLiteral("These items were not saved:")),
                 qPrintable(w.Env.Dialogs.Messages[0].Text));
        // Both ways of filling the disk give SQLite's message with the word "full", so one check
        // serves both.
        QVERIFY2(w.Env.Dialogs.Messages[0].Text.contains(QStringLiteral("full")),
                 qPrintable(w.Env.Dialogs.Messages[0].Text));
        QVERIFY(w.Grid()->RowModified(w.RowOf(5)));

        // The second close tries again and then asks; No keeps the window as it was.
        w.Env.Dialogs.Clear();
        w.Env.Dialogs.MessageAnswers << mrOk << mrNo;  // the Error box, then the question
        w.Main->windowHandle()->close();
        QVERIFY(w.Main->isVisible());
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(w.Env.Dialogs.Messages[1].Text, kQuitQuestion);
        QCOMPARE(w.Env.Dialogs.Messages[1].Buttons, QList<int>({mrYes, mrNo}));
        QVERIFY(w.Grid()->RowModified(w.RowOf(5)));

        // Cleared so that the counts below cover the third close alone.
        w.Env.Dialogs.Clear();
        if (quitWithoutSaving) {
            w.Env.Dialogs.MessageAnswers << mrOk << mrYes;
            w.Main->windowHandle()->close();
            QVERIFY(!w.Main->isVisible());
            // Asked once more, and nothing tried after Yes.
            QCOMPARE(w.Env.Dialogs.MessageTexts().last(), kQuitQuestion);
            QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
            // Room is made before the connection closes, so a write still pending could now
            // succeed; finding "Lamp" shows that there was none.
            disk.MakeRoom(MainDB());
            CloseConnection(MainDB());
            QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                     QStringLiteral("Lamp"));
            return;
        }
        disk.MakeRoom(MainDB());
        w.Main->windowHandle()->close();
        QVERIFY(!w.Main->isVisible());
        // Two earlier failures do not make the window ask again: once the save works, it closes
        // without a message.
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        CloseConnection(MainDB());
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")), notes);
    }

    void aSaveThatFailsKeepsTheCodeTablesDialog() {
        // Provides the environment and the fake dialogs; its own inventory is replaced when MainDB
        // opens the file on the small disk.
        reftest::TOpenInventory inventory(QString(), QStringLiteral("unused.db3"));
        TFullableFolder disk(inventory.Env.Path(QStringLiteral("disk")));
        const QString file = reftest::MakeInventory(
            disk.Path + QStringLiteral("/Codes.db3"),
            QStringLiteral("INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'TOOLS', "
                           "'Tools');"));
        QVERIFY(OpenInventory(MainDB(), file));
        LoadReferenceLists(MainDB());
        QivPrefs.SaveChangesOnClose = true;
        FakeDialogs& boxes = inventory.Env.Dialogs;
        {
            // Lives in an inner block so that its destruction falls before the last message count,
            // which would rise if the destructor tried to save again.
            TCodeTablesDialog dialog;
            dialog.CreateChildForms();
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            TDataGrid* grid = dialog.RefPage(reftest::tabCategories)->Grid1;
            QVERIFY(EditCell(grid, 2, 2, QString(30000, QLatin1Char('d'))));
            disk.Fill(MainDB());

            // "Continue?" Yes, then the save fails: the dialog stays, the row marked.
            boxes.MessageAnswers << mrYes << mrOk;
            dialog.windowHandle()->close();
            QVERIFY(dialog.isVisible());
            QCOMPARE(boxes.Messages.size(), 2);
            QCOMPARE(boxes.Messages[1].Type, mtError);
            QVERIFY(grid->RowModified(2));

            // The next close asks before it drops the edit.
            boxes.Clear();
            // Three boxes in order: Yes to "Continue?", OK to the error of the failed save, Yes to
            // quitting without saving.
            boxes.MessageAnswers << mrYes << mrOk << mrYes;
            dialog.windowHandle()->close();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(boxes.MessageTexts().size(), 3);
            QCOMPARE(boxes.MessageTexts().last(), kQuitQuestion);
        }
        // Freed without trying again.
        QCOMPARE(boxes.Messages.size(), 3);
        disk.MakeRoom(MainDB());
        CloseConnection(MainDB());
        QCOMPARE(reftest::Text(file, "SELECT DESCR FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("Tools"));
    }
};

QTEST_MAIN(TestCloseKeepsEdits)
#include "tst_closekeepsedits.moc"
