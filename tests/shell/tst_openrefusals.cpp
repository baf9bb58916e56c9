// Files that are not inventories, or are not there, named through File > Open, a recent-files
// entry or the command line: the Error box says why, the open inventory stays open with its
// items, caption, tabs and recent list, and the refused file is left exactly as it was. Once
// also with the real program on a display.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "common/DrivenQiv.h"
#include "items/ItemsTestKit.h"
#include "shell/AppIdentity.h"
#include "shell/RecentFilesMenu.h"
#include "storage/StorageTestKit.h"

using namespace itemstest;

namespace {

// The routes by which a path reaches the program. refusedFilesLeaveTheOpenInventory splits on
// them: CommandLine sets the path before a window exists and has no open inventory to protect,
// while FileOpen and RecentFile first open Home.db3 and differ only in what triggers the second
// open. A new value needs a row in the ways table and a branch in the test, since whatever is
// neither CommandLine nor FileOpen is treated as a recent file.
enum class TWay { FileOpen, RecentFile, CommandLine };

// What lies at a path before the program looks at it.
enum class TKind {
    Missing,
    Empty,
    Text,
    ForeignDatabase,
    LowerCaseName,
    Damaged,
    Folder,
    Unreadable
};

// Puts one kind of candidate at path, which must not exist yet. The kinds fail at different
// depths: some on the file itself, some on the first bytes, some only once SQLite has read their
// tables. Call it before Snapshot, so that the state compared at the end includes what was made
// here.
void Make(TKind kind, const QString& path) {
    switch (kind) {
        case TKind::Missing:
            break;
        case TKind::Empty:
            // Zero bytes are a valid, empty database to SQLite, so opening this file succeeds
            // there and the refusal has to come from looking for inventory content.
            WriteTextFile(path, QByteArray());
            break;
        case TKind::Text:
            WriteTextFile(path, "Garage: two bikes, one ladder\n");
            break;
        case TKind::ForeignDatabase: {
            // A sound SQLite file with one table of its own. The header and the SQL both work, so
            // only the lack of inventory tables can tell it apart.
            TSQLite3Database db;
            db.Open(path);
            db.Execute(
                QStringLiteral("CREATE TABLE recipes (name TEXT); INSERT INTO recipes "
                               "VALUES ('bread');"));
            break;
        }
        case TKind::LowerCaseName: {
            // A complete inventory in which just the APP_NAME value differs, and only by case. A
            // comparison that ignored case would accept it.
            TSQLite3Database db;
            CreateInventory(&db, path);
            db.Execute(
                QStringLiteral("UPDATE tblSYSCONSTS SET VALUE = 'qiv' WHERE NAME = "
                               "'APP_NAME';"));
            break;
        }
        case TKind::Damaged:
            // The explicit length 16 keeps the zero byte that ends SQLite's header string; without
            // a length QByteArray would stop at 15 bytes. With the 4080 bytes of 'x' the file is
            // 4096 bytes long: a right signature, then nonsense where the page size and the tables
            // should be.
            WriteTextFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x'));
            break;
        case TKind::Folder:
            QDir().mkpath(path);
            break;
        case TKind::Unreadable:
            WriteTextFile(path, "SQLite format 3");
            // Taking all permissions away must come after the write. For an ordinary user the file
            // then exists but cannot be opened, which is a different answer from a missing one.
            QFile::setPermissions(path, QFileDevice::Permissions());
            break;
    }
}

// The bytes of a file, or the names in a folder, or nothing for a missing path; and whatever
// lies beside it with the names SQLite would give its journals.
QByteArray Snapshot(const QString& path) {
    // Meant for files the program does not hold open. Closing a second descriptor on a database
    // drops the POSIX locks SQLite has on it in this process, so do not take a snapshot of the
    // inventory that is open.
    QByteArray state;
    const QFileInfo info(path);
    if (info.isDir()) {
        // For a folder only the names count, hidden ones included. A file created or removed in it
        // shows, a changed content does not.
        state = QDir(path).entryList(QDir::AllEntries | QDir::Hidden).join(u'/').toUtf8();
    } else if (info.exists()) {
        // Gives the owner access, as an unreadable file could not be compared otherwise. This
        // stays in force afterwards, so a caller testing TKind::Unreadable has to strip the
        // permissions again before the program looks. A permission change leaves the modification
        // time alone, so it does not disturb the comparison.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile file(path);
        state = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
        // The time is added to catch a rewrite with the same bytes, which the content alone would
        // not show.
        state += QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    } else {
        state = "<missing>";
    }
    // Opening a database can leave such files behind even when nothing is written to it. Their
    // names go into the state, so a journal that appears between two snapshots makes them differ.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            state += suffix;
    return state;
}

// The captions in tab order, so that a tab closed, added, renamed or moved makes two lists differ.
QStringList TabCaptions(const TMainWindow& w) {
    QStringList captions;
    for (int i = 0; i < w.PageControl1->count(); ++i) captions << w.PageControl1->tabText(i);
    return captions;
}

// The recent-files entry of file, found in the menu as the user would.
QAction* RecentEntry(TMainWindow& w, const QString& file) {
    // Found by object name, so the test does not depend on the menu's caption or position. A
    // missing menu or entry gives nullptr, which the callers check with QVERIFY before they
    // trigger it.
    auto* menu = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuReopenRecent"));
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toString() == file && action->objectName().startsWith("mruItem"))
            return action;
    return nullptr;
}

// Root passes the permission bits, so a file without permissions still opens and TKind::Unreadable
// cannot be produced.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace

// The enums travel through the test table as QVariant values, in addColumn and QFETCH. The macro
// has to stand at global scope, outside the unnamed namespace, and before the first use of the
// types.
Q_DECLARE_METATYPE(TWay)
Q_DECLARE_METATYPE(TKind)

class TestOpenRefusals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedFilesLeaveTheOpenInventory_data() {
        QTest::addColumn<TWay>("way");
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");  // %1 = the path
        // One row for each kind, written once and crossed with the ways below. Said is the whole
        // text of the box, so a change of wording in the program has to be followed here.
        const struct {
            const char* Tag;
            TKind Kind;
            const char* Name;
            const char* Said;
        } cases[] = {
            {"missing", TKind::Missing, "nope.db3", "The file %1 does not exist."},
            {"empty file", TKind::Empty, "empty.db3", "The file %1 is not a QIV inventory."},
            {"text file", TKind::Text, "notes.db3", "The file %1 is not a QIV inventory."},
            {"SQLite, not an inventory", TKind::ForeignDatabase, "recipes.db3",
             "The file %1 is not a QIV inventory."},
            {"APP_NAME in lower case", TKind::LowerCaseName, "lower.db3",
             "The file %1 is not a QIV inventory."},
            {"damaged behind a good header", TKind::Damaged, "damaged.db3",
             "The file %1 cannot be read:\r\nSQLite3 error: file is not a database"},
            {"folder", TKind::Folder, "Folder.db3", "The folder %1 is not a QIV inventory."},
            {"unreadable", TKind::Unreadable, "locked.db3", "The file %1 cannot be read."},
        };
        const struct {
            const char* Tag;
            TWay Way;
        } ways[] = {{"File > Open", TWay::FileOpen},
                    {"recent file", TWay::RecentFile},
                    {"command line", TWay::CommandLine}};
        // Three ways times eight kinds, less the one pair skipped, gives 23 rows, with tags such
        // as "File > Open: text file".
        for (const auto& way : ways)
            for (const auto& c : cases) {
                // A recent file that is gone asks whether to drop it (its own test below).
                if (way.Way == TWay::RecentFile && c.Kind == TKind::Missing)
                    continue;
                QTest::addRow("%s: %s", way.Tag, c.Tag)
                    << way.Way << c.Kind << QString::fromLatin1(c.Name)
                    << QString::fromLatin1(c.Said);
            }
    }

    void refusedFilesLeaveTheOpenInventory() {
        QFETCH(TWay, way);
        QFETCH(TKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, said);
        if (kind == TKind::Unreadable && RunningAsRoot())
            QSKIP("root reads every file");
        if (way == TWay::CommandLine) {
            // At start nothing is open yet: the box comes over the window, which stays empty.
            TQivTestEnv env;
            RegisterItemPages();
            const QString path = env.Path(name);
            Make(kind, path);
            // The order matters: the snapshot makes the file readable, and the next step takes
            // that away again, so that the program meets the unreadable file.
            const QByteArray before = Snapshot(path);
            if (kind == TKind::Unreadable)
                QFile::setPermissions(path, QFileDevice::Permissions());
            // Nothing below asks for the file to be opened. The window finds this path by itself,
            // so it has to be set before the window is created and shown.
            qiv::SetCommandLineInventory(path);
            TMainWindow w;
            w.show();
            // Polled, because the box may come only once the event loop runs. Comparing the whole
            // list also proves that there was exactly one message.
            QTRY_COMPARE(env.Dialogs.MessageTexts(), QStringList{said.arg(path)});
            QCOMPARE(env.Dialogs.Messages[0].Caption, QStringLiteral("Error"));
            QCOMPARE(w.windowTitle(), QStringLiteral("QIV"));
            QCOMPARE(w.PageControl1->count(), 0);
            QVERIFY(!MainDB()->IsConnected());
            QVERIFY(w.isVisible());
            QCOMPARE(Snapshot(path), before);
            return;
        }

        TItemsWindow w;
        TQivTestEnv& env = w.Env;
        const QString home = MakeInventory(env.Path(QStringLiteral("Home.db3")), ManyItemsSql(3));
        const QString path = env.Path(name);
        Make(kind, path);
        // As above, the snapshot restores access to an unreadable file, so the permissions are
        // removed after it and before anything is opened.
        const QByteArray before = Snapshot(path);
        if (kind == TKind::Unreadable)
            QFile::setPermissions(path, QFileDevice::Permissions());
        QVERIFY(w.Open(home));
        const QString caption = w.Main->windowTitle();
        const QStringList tabs = TabCaptions(*w.Main);
        // The candidate goes in first and the open inventory after it, as if home had been used
        // last. The copy taken next therefore shows a refused file that is moved up, added twice
        // or removed.
        w.Main->mrulist1->AddItem(path);
        w.Main->mrulist1->AddItem(home);
        const QStringList recent = w.Main->mrulist1->Items();
        // Forgets what was recorded while home was opened, so Messages[0] below belongs to the
        // refused file.
        env.Dialogs.Clear();

        if (way == TWay::FileOpen) {
            // The answer is queued before the action is triggered, as the file dialog takes it
            // while trigger() runs.
            env.Dialogs.FileAnswers << path;
            w.Main->actFileOpenDB->trigger();
        } else {
            QAction* entry = RecentEntry(*w.Main, path);
            QVERIFY(entry);
            entry->trigger();
        }

        QCOMPARE(env.Dialogs.MessageTexts(), QStringList{said.arg(path)});
        QCOMPARE(env.Dialogs.Messages[0].Caption, QStringLiteral("Error"));
        QCOMPARE(w.Main->windowTitle(), caption);
        // The file is asked for in two places, the window and CurrentInventoryFile(), so that a
        // refusal which updated just one of them is noticed.
        QCOMPARE(w.File(), home);
        QCOMPARE(CurrentInventoryFile(), home);
        QCOMPARE(TabCaptions(*w.Main), tabs);
        QCOMPARE(w.Main->mrulist1->Items(), recent);
        QVERIFY(MainDB()->IsConnected());
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(w.Column(2), (QStringList{"Item 1", "Item 2", "Item 3"}));
        // The open inventory still reads and writes.
        QCOMPARE(CountItems(MainDB()), qint64(3));
        QCOMPARE(Snapshot(path), before);
    }

    // A recent file that was moved or deleted: the reason, and the offer to drop its entry.
    void missingRecentFileMayBeDropped_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        // The answer decides whether the entry stays: mrNo keeps both files in the list, mrYes
        // leaves only the open one.
        QTest::newRow("kept (default No)") << int(mrNo) << true;
        QTest::newRow("dropped") << int(mrYes) << false;
    }

    void missingRecentFileMayBeDropped() {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        TItemsWindow w;
        TQivTestEnv& env = w.Env;
        const QString home = MakeInventory(env.Path(QStringLiteral("Home.db3")), ManyItemsSql(2));
        const QString gone = MakeInventory(env.Path(QStringLiteral("Gone.db3")));
        // Opening gone and then home puts both in the recent list, newest first, and leaves home
        // as the open file. Only then is gone deleted, so its entry points to nothing.
        QVERIFY(w.Open(gone));
        QVERIFY(w.Open(home));
        QVERIFY(QFile::remove(gone));
        env.Dialogs.Clear();
        env.Dialogs.MessageAnswers << answer;
        QAction* entry = RecentEntry(*w.Main, gone);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file %1 does not exist.\r\n\r\nRemove it from "
                                            "the recent files list?")
                                 .arg(gone)});
        // No has to be the default, so that a box dismissed without reading does not lose the
        // entry.
        QCOMPARE(env.Dialogs.Messages[0].DefaultResult, int(mrNo));
        QCOMPARE(w.Main->mrulist1->Items(), kept ? (QStringList{home, gone}) : (QStringList{home}));
        QCOMPARE(w.File(), home);
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2}));
        // SQLite creates a missing file when it is opened in the plain way. This shows that the
        // path was checked without bringing an empty database into being.
        QVERIFY(!QFileInfo::exists(gone));
    }

    // The check of the open inventory itself goes through SQLite only: picking it, or its
    // write-ahead log, again.
    void theOpenInventoryAndItsJournalAsCandidates() {
        TItemsWindow w;
        TQivTestEnv& env = w.Env;
        const QString home = MakeInventory(env.Path(QStringLiteral("Home.db3")), ManyItemsSql(2));
        QVERIFY(w.Open(home));
        env.Dialogs.Clear();
        // The expected text says that the log is no inventory, not that it does not exist, so the
        // test relies on the write-ahead log lying beside home while home is open.
        env.Dialogs.FileAnswers << home + QStringLiteral("-wal");
        w.Main->actFileOpenDB->trigger();
        QCOMPARE(env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The file %1-wal is not a QIV inventory.").arg(home)});
        QCOMPARE(w.File(), home);
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2}));

        env.Dialogs.Clear();
        env.Dialogs.FileAnswers << home;
        w.Main->actFileOpenDB->trigger();
        // Picking the open file again is no error: no box, and the same file and items afterwards.
        QVERIFY(env.Dialogs.Messages.isEmpty());
        QCOMPARE(w.File(), home);
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2}));
    }

    // A file the storage layer refuses after reading it (here: tables missing) also leaves the
    // open inventory as it was, and so does a conversion answered No.
    void laterRefusalsKeepTheOpenInventoryToo() {
        TItemsWindow w;
        TQivTestEnv& env = w.Env;
        const QString home = MakeInventory(env.Path(QStringLiteral("Home.db3")), ManyItemsSql(2));
        const QString partial = MakeInventory(env.Path(QStringLiteral("Partial.db3")));
        {
            // Only tblIMAGES is dropped and APP_NAME stays right, so this file passes as an
            // inventory at first and is refused for its missing table.
            TSQLite3Database db;
            db.Open(partial);
            db.Execute(QStringLiteral("DROP TABLE tblIMAGES;"));
        }
        const QString old = env.Path(QStringLiteral("Old.db3"));
        storagetest::MakeVersion1(old);
        const QByteArray oldBefore = Snapshot(old);
        QVERIFY(w.Open(home));

        env.Dialogs.Clear();
        env.Dialogs.FileAnswers << partial;
        w.Main->actFileOpenDB->trigger();
        QCOMPARE(env.Dialogs.Messages.size(), 1);
        // Only the part naming the table is compared; the rest of the message may change without
        // breaking this test.
        QVERIFY(env.Dialogs.Messages[0].Text.contains(QStringLiteral("Missing tables: tblIMAGES")));
        QCOMPARE(w.File(), home);
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2}));

        env.Dialogs.Clear();
        env.Dialogs.FileAnswers << old;
        env.Dialogs.MessageAnswers << mrNo;  // not converted
        w.Main->actFileOpenDB->trigger();
        // One message in all: the question. Answering No must not bring an Error box after it, and
        // the old file has to keep its bytes and time.
        QCOMPARE(env.Dialogs.Messages.size(), 1);
        QCOMPARE(env.Dialogs.Messages[0].Caption, QStringLiteral("Confirm"));
        QCOMPARE(w.File(), home);
        QCOMPARE(w.IDs(), (QList<qint64>{1, 2}));
        QCOMPARE(Snapshot(old), oldBefore);
    }

    // The real program, started with a file that is not there, on its own display: the Error
    // box comes up over the main window, and the program goes on until it is told to end.
    void realProgramShowsTheBoxAndGoesOn() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb and xdotool");
        // Declared before both processes and their guards. Locals are destroyed in reverse order,
        // so the folder is removed only after the program and the display have ended.
        QTemporaryDir dir;
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        // A runtime folder has to belong to its user alone, mode 0700; Qt complains about one with
        // wider permissions.
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString settings = dir.filePath(QStringLiteral("QIV.ini"));
        TDrivenQiv::WriteQuietSettings(settings);
        const QString missing = dir.filePath(QStringLiteral("nope.db3"));

        // A display number of our own: Xvfb picks a free one and tells it on a pipe.
        QProcess display;
        // QVERIFY leaves the function when it fails, so the display is ended by a guard instead of
        // at the end of the test.
        const auto stop = qScopeGuard([&display] {
            display.kill();
            display.waitForFinished();
        });
        // Only the error output is passed on. The standard output stays readable here, because
        // Xvfb writes the display number to it (-displayfd 1).
        display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        display.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
        QVERIFY(display.waitForStarted());
        // The line is written once the server is ready, so waiting for it also keeps the program
        // from starting too early. A line "99" gives the display name ":99".
        QTRY_VERIFY_WITH_TIMEOUT(display.canReadLine(), 20000);
        const QString name = QLatin1Char(':') + QString::fromLatin1(display.readLine().trimmed());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), name);
        // The test itself may run on another platform plugin. The program needs xcb, or there
        // would be no X windows for xdotool to find.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QIV_INI"), settings);
        // The instance lock and its socket live in the runtime folder. With a folder of its own
        // the program does not meet a QIV that already runs for this user.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess qiv;
        // Created after the display's guard and therefore run before it: the program ends while
        // its display is still there.
        const auto end = qScopeGuard([&qiv] {
            qiv.kill();
            qiv.waitForFinished();
        });
        qiv.setProcessEnvironment(environment);
        qiv.setProcessChannelMode(QProcess::ForwardedChannels);
        qiv.start(QStringLiteral(QIV_BIN_DIR "/QIV"), {missing});
        QVERIFY(qiv.waitForStarted());

        // Asks xdotool anew on each call and returns the window ids, one per line of output. With
        // --all the process id and the name must both match, so a window of another program does
        // not count. The title is a regular expression, hence the anchors: "^QIV$" does not match
        // a caption that also names a file.
        const auto visibleWindows = [&](const QString& title) {
            QProcess search;
            search.setProcessEnvironment(environment);
            search.start(xdotool,
                         {QStringLiteral("search"), QStringLiteral("--all"),
                          QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(qiv.processId()), QStringLiteral("--name"), title});
            search.waitForFinished();
            return QString::fromLatin1(search.readAllStandardOutput())
                .split(u'\n', Qt::SkipEmptyParts);
        };
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(QStringLiteral("^Error$")).isEmpty(), 30000);
        QVERIFY(!visibleWindows(QStringLiteral("^QIV$")).isEmpty());
        QCOMPARE(qiv.state(), QProcess::Running);
        QVERIFY(!QFileInfo::exists(missing));

        // Ended as a desktop session ends it: the box is answered, the window closes.
        ::kill(pid_t(qiv.processId()), SIGTERM);
        QVERIFY(qiv.waitForFinished(30000));
        // A process that dies from an unhandled SIGTERM is reported as CrashExit. NormalExit with
        // code 0 therefore shows that the program caught the signal and closed down by itself.
        QCOMPARE(qiv.exitStatus(), QProcess::NormalExit);
        QCOMPARE(qiv.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(missing));
    }
};

QTEST_MAIN(TestOpenRefusals)
#include "tst_openrefusals.moc"
