// A second start of QIV while one runs (a double-click on an inventory in the file manager, or
// "QIV file.db3" typed in a terminal): two real processes on one settings file and runtime
// folder. The second hands its file to the first and ends; the first opens it as File > Open
// does, asking first when it holds unsaved changes.
#include <QDialog>
#include <QDir>
#include <QProcessEnvironment>
#include <QTimer>
#include <QtTest>

#include "PageFolders.h"
#include "common/DrivenQiv.h"
#include "common/TestHelpers.h"
#include "shell/MainWindow.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace {

QString MakeInventoryWithItem(const QString& file) {
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return QString();
    db.Execute(QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES (5, 'Lamp');"));
    return file;
}

QString Description(const QString& file) {
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare(QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")));
    return s->Step() == 100 ? s->ColumnText(0) : QString();
}

class TSecondStart {
public:
    TSecondStart() : First(Env.SettingsFile(), Env.Dir.path()) {
        // One instance only, as QIV starts out of the box.
        WriteTextFile(Env.SettingsFile(),
                      "[All Instances]\nAllowMultipleInstances=0\n"
                      "DisplaySplashScreen=0\nUpdateCheckAuto=0\n");
        Home = MakeInventoryWithItem(Env.Path(QStringLiteral("QIV Home.db3")));
        QDir().mkpath(Env.Path(QStringLiteral("Other folder")));
        Other = MakeInventoryWithItem(Env.Path(QStringLiteral("Other folder/Cabin 2.db3")));
    }

    // The real program started the way the file manager starts it, in folder; its exit code.
    int StartAgain(const QStringList& args, const QString& folder) {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), Env.Dir.path());
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A second start that opened a window of its own would not end: the run then fails.
        return RunQivWithoutDisplay(args, Env.SettingsFile(), extra, folder).Code;
    }

    // The first instance's inventory, once it is `file` (or whatever it is after a while), and the
    // boxes it showed.
    QString InventoryOfFirst(const QString& file, QString* boxes = nullptr) {
        QString shown;
        for (int tries = 0; tries < 200; ++tries) {
            const QString answer = First.Ask(QStringLiteral("inventory"));
            shown =
                answer.section(QLatin1Char('\t'), 0, 0).mid(QStringLiteral("inventory ").size());
            if (boxes)
                *boxes += answer.section(QLatin1Char('\t'), 1);
            if (shown == file)
                break;
            QTest::qWait(50);
        }
        return shown;
    }

    TQivTestEnv Env;
    TDrivenQiv First;
    QString Home, Other;
};

}  // namespace

class TestSecondStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The file of a second start, named relative to the folder it starts in, opens in the first
    // window; the second start ends without a window of its own.
    void theFileOpensInTheRunningWindow() {
        TSecondStart t;
        QVERIFY2(t.First.Start(t.Home), qPrintable(t.First.LogTail()));
        QCOMPARE(t.StartAgain({QStringLiteral("Cabin 2.db3")},
                              t.Env.Path(QStringLiteral("Other folder"))),
                 0);
        QString boxes;
        QCOMPARE(t.InventoryOfFirst(t.Other, &boxes), t.Other);
        QCOMPARE(boxes, QString());
        // Without a file the second start only brings the window forward.
        QCOMPARE(t.StartAgain({}, t.Env.Dir.path()), 0);
        QCOMPARE(t.First.Ask(QStringLiteral("ready")), QStringLiteral("ready ") + t.Other);
        // A file that is no inventory is refused in the first window, which keeps its own.
        WriteTextFile(t.Env.Path(QStringLiteral("notes.db3")), "not a database");
        QCOMPARE(t.StartAgain({t.Env.Path(QStringLiteral("notes.db3"))}, t.Env.Dir.path()), 0);
        boxes.clear();
        for (int tries = 0; tries < 200 && boxes.isEmpty(); ++tries) {
            boxes = t.First.Ask(QStringLiteral("inventory")).section(QLatin1Char('\t'), 1);
            QTest::qWait(50);
        }
        QVERIFY2(boxes.contains(QStringLiteral("notes.db3")),
                 qPrintable(boxes + t.First.LogTail()));
        QCOMPARE(t.InventoryOfFirst(t.Other), t.Other);
        t.First.Quit();
    }

    // Unsaved changes in the first window: it asks before the other file replaces them, and the
    // answer (Yes, the default) saves them first.
    void unsavedChangesAreAskedAboutFirst() {
        TSecondStart t;
        QVERIFY2(t.First.Start(t.Home), qPrintable(t.First.LogTail()));
        QCOMPARE(t.First.Ask(QStringLiteral("describe 5 Floor lamp")),
                 QStringLiteral("done unsaved"));
        QCOMPARE(t.StartAgain({t.Other}, t.Env.Dir.path()), 0);
        QString boxes;
        QCOMPARE(t.InventoryOfFirst(t.Other, &boxes), t.Other);
        QCOMPARE(boxes, QStringLiteral("Open \"") + t.Other +
                            QStringLiteral("\"? The open inventory has unsaved changes. Save them "
                                           "first?"));
        QCOMPARE(Description(t.Home), QStringLiteral("Floor lamp"));
        t.First.Quit();
    }

    // Handed over while the user is in a dialog of the running window: the file waits until
    // the dialog has closed, and then opens (the latest of two handed over).
    void aFileHandedOverDuringADialogWaitsForIt() {
        TSecondStart t;
        RegisterQivParts();
        TMainWindow main;
        main.show();
        QVERIFY(main.OpenInventoryFile(t.Home));
        QString duringDialog;
        QDialog dialog(&main);
        dialog.setModal(true);
        QTimer::singleShot(0, &dialog, [&] {
            main.OpenHandedInventory(t.Env.Path(QStringLiteral("missing.db3")));
            main.OpenHandedInventory(t.Other);
            // Several turns of the dialog's loop: nothing is opened under it.
            QTest::qWait(500);
            duringDialog = main.CurrentInventory();
            dialog.accept();
        });
        dialog.exec();
        QCOMPARE(duringDialog, t.Home);
        QTRY_COMPARE(main.CurrentInventory(), t.Other);
        QVERIFY2(t.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(t.Env.Dialogs.MessageTexts().join(";")));
        main.CloseInventory();
    }
};

QTEST_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
