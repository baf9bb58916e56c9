// The open inventory moved or renamed while open (here, or under a real second QIV process):
// no save lands in a WAL left under the old name; the box says where the file went and offers
// to reopen it there, with the edits kept.
#include <QFile>
#include <QtTest>

#include "ItemsTestKit.h"
#include "common/DrivenQiv.h"
#include "items/DetailsPage.h"

using namespace itemstest;

namespace {

const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Item 1'), (2, 'Item 2');";

bool Describe1(TItemsWindow& w, const QString& text) {
    return Describe(w, 1, text);
}

}  // namespace

class TestMovedInventory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveAfterAMoveAsksToReopenThere_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("reopen") << int(mrYes);
        QTest::newRow("not now") << int(mrNo);
    }
    void saveAfterAMoveAsksToReopenThere() {
        QFETCH(int, answer);
        TItemsWindow w;
        const QString home = MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kItemsSql);
        const QString moved = w.Env.Path(QStringLiteral("Moved.db3"));
        QVERIFY(w.Open(home));
        // An earlier save: WAL frames under the old name that must reach the moved file.
        QVERIFY(Describe1(w, QStringLiteral("Before")));
        w.Main->actTblSave->trigger();
        QVERIFY(QFile::exists(home + QStringLiteral("-wal")));
        QVERIFY(Describe(w, 2, QStringLiteral("After")));
        QVERIFY(QFile::rename(home, moved));

        w.Env.Dialogs.MessageAnswers.enqueue(answer);
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const QString text = w.Env.Dialogs.MessageTexts().first();
        QVERIFY2(text.contains(home) && text.contains(QStringLiteral("moved or renamed")) &&
                     text.contains(moved) && text.contains(QStringLiteral("Reopen it there?")),
                 qPrintable(text));
        if (answer == mrNo) {
            QVERIFY(!w.Page()->NoUnsavedChanges);
            QVERIFY(w.Grid()->RowModified(w.RowOf(2)));
            QCOMPARE(w.File(), home);
            return;
        }
        QCOMPARE(w.File(), moved);
        QVERIFY(w.Page()->NoUnsavedChanges);
        // Everything is in the file at its new place: the WAL under the old name holds nothing.
        QCOMPARE(QFileInfo(home + QStringLiteral("-wal")).size(), qint64(0));
        QCOMPARE(Rows(moved, QStringLiteral("SELECT DESCR FROM tblITEMS ORDER BY ID")),
                 (QStringList{"Before", "After"}));
        QVERIFY(w.Main->windowTitle().contains(QStringLiteral("Moved.db3")));
        // Later saves go there without a word.
        QVERIFY(Describe1(w, QStringLiteral("Later")));
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(Text(moved, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 1")),
                 QStringLiteral("Later"));
    }

    // Adding writes at once: after a move it asks first, and "No" adds nothing anywhere.
    void addingAfterAMoveAsksFirst() {
        TItemsWindow w;
        const QString home = MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kItemsSql);
        const QString moved = w.Env.Path(QStringLiteral("Moved.db3"));
        QVERIFY(w.Open(home));
        const int rows = w.Grid()->RowCount();
        QVERIFY(QFile::rename(home, moved));
        w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        // Were an item added, its details dialog would open: closed, so that the test goes on.
        TModalAnswer details([](QWidget* dialog) { dialog->close(); });
        w.Main->actRowAdd->trigger();
        QVERIFY(!details.Ran);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY(w.Env.Dialogs.MessageTexts().first().contains(QStringLiteral("moved or renamed")));
        QCOMPARE(w.Grid()->RowCount(), rows);
        QCOMPARE(w.File(), home);
        QCOMPARE(Text(moved, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), QStringLiteral("2"));
    }

    void aDeletedInventorySavesNothing() {
        TItemsWindow w;
        const QString home = MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kItemsSql);
        QVERIFY(w.Open(home));
        QVERIFY(Describe1(w, QStringLiteral("Lost")));
        QVERIFY(QFile::remove(home));
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(w.Env.Dialogs.MessageTexts().first().contains(
                     QStringLiteral("was deleted or moved out of reach")),
                 qPrintable(w.Env.Dialogs.MessageTexts().first()));
        QVERIFY(!w.Page()->NoUnsavedChanges);
    }

    // The window activated after the move asks at once.
    void activationNoticesTheMove() {
        TItemsWindow w;
        const QString home = MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kItemsSql);
        const QString moved = w.Env.Path(QStringLiteral("Renamed.db3"));
        QVERIFY(w.Open(home));
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        QVERIFY(QFile::rename(home, moved));
        w.Main->activateWindow();
        QTRY_COMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY(w.Env.Dialogs.MessageTexts().first().contains(moved));
        QTRY_COMPARE(w.File(), moved);
    }

    // A second QIV still holding the file under its old name: opened again here under the new
    // name, the file would have two WALs. Nothing is saved or reopened until it lets go.
    void noReopenWhileAnotherProgramHoldsTheFile() {
        TItemsWindow w;
        const QString home = MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kItemsSql);
        const QString moved = w.Env.Path(QStringLiteral("Moved.db3"));
        QVERIFY(w.Open(home));
        // Its own settings file beside this window's: a second test environment would take over
        // this process's dialogs.
        const QString otherSettings = w.Env.Path(QStringLiteral("Other.ini"));
        TDrivenQiv::WriteQuietSettings(otherSettings);
        TDrivenQiv qiv(otherSettings, w.Env.Dir.path());
        QVERIFY2(qiv.Start(home), qPrintable(qiv.LogTail()));
        QVERIFY(Describe1(w, QStringLiteral("Desk")));
        QVERIFY(QFile::rename(home, moved));
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const QString text = w.Env.Dialogs.MessageTexts().first();
        QVERIFY2(text.contains(moved) && text.contains(QStringLiteral("still has it open")),
                 qPrintable(text));
        QCOMPARE(w.File(), home);
        QVERIFY(w.Grid()->RowModified(w.RowOf(1)));
        qiv.Quit();

        // Once the other program has closed it, the reopen is offered and the save lands.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(w.File(), moved);
        QCOMPARE(Text(moved, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 1")),
                 QStringLiteral("Desk"));
        QCOMPARE(Text(moved, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // A real QIV process whose file is renamed under it.
    void anotherQivReopensTheMovedFile() {
        TQivTestEnv env;
        TDrivenQiv::WriteQuietSettings(env.SettingsFile());
        const QString home = MakeInventory(env.Path(QStringLiteral("Home.db3")), kItemsSql);
        const QString moved = env.Path(QStringLiteral("Moved.db3"));
        TDrivenQiv qiv(env.SettingsFile(), env.Dir.path());
        QVERIFY2(qiv.Start(home), qPrintable(qiv.LogTail()));
        QCOMPARE(qiv.Ask(QStringLiteral("describe 1 Desk")), QStringLiteral("done unsaved"));
        QVERIFY(QFile::rename(home, moved));
        const QString answer = qiv.Ask(QStringLiteral("save"));
        QVERIFY2(answer.startsWith(QLatin1String("done errors 1 The inventory file")) &&
                     answer.contains(QLatin1String("moved or renamed")) &&
                     !answer.endsWith(QLatin1String("unsaved")),
                 qPrintable(answer));
        QCOMPARE(QFileInfo(home + QStringLiteral("-wal")).size(), qint64(0));
        QCOMPARE(Text(moved, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 1")),
                 QStringLiteral("Desk"));
        qiv.Quit();
        QCOMPARE(Text(moved, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestMovedInventory)
#include "tst_movedinventory.moc"
