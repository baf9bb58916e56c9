// SQLite's locks on the open inventory belong to this process: closing any descriptor of the
// file or its -shm drops them all. Qt's real file dialog listing the inventory's folder, the
// header checks of the Copy and Convert pages, a second QIV process and the command line export
// on the same file must leave them in place, and every row saved by either process survives.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "ItemsTestKit.h"
#include "common/DrivenQiv.h"
#include "controls/DialogBackend.h"
#include "items/DetailsPage.h"
#include "items/AttachmentFileCopy.h"
#include "items/ItemsImport.h"
#include "items/PictureFile.h"
#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "shell/StatusLine.h"
#include "storage/Maintenance.h"
#include "storage/OpenDatabaseFiles.h"

using namespace itemstest;

namespace {

// The lines of /proc/locks that this process holds on file (matched by inode).
QStringList LocksOn(const QString& file) {
    struct stat facts {};
    if (::stat(QFile::encodeName(file).constData(), &facts) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QString pid = QString::number(::getpid());
    const QString inode = QStringLiteral(":%1").arg(facts.st_ino);
    QStringList held;
    for (const QString& line : QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n'))) {
        // "1: POSIX  ADVISORY  READ 8007 fe:00:10953026 128 128"
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() >= 6 && f.at(4) == pid && f.at(5).endsWith(inode))
            held << line;
    }
    return held;
}

// Whether this process still holds SQLite's locks on the file and its -shm (in WAL mode a read
// lock on each between statements; SQLite may hold more for a moment while it works).
QString LockState(const QString& file) {
    const auto state = [](const QString& name) {
        return LocksOn(name).isEmpty() ? QStringLiteral("lost") : QStringLiteral("held");
    };
    return QStringLiteral("file %1, shm %2").arg(state(file), state(file + QStringLiteral("-shm")));
}

constexpr int kItems = 60;

// File > Open with Qt's real file dialog: cancelled once its model has told the types of the
// inventory's folder (the moment Qt's own provider would have read every file there, the hidden
// -wal and -shm too).
struct TRealOpenDialog {
    bool Listed = false;
    bool Seen = false;

    void RunAndCancel(TMainWindow& main, const QString& file) {
        TQtDialogBackend real;
        SetDialogBackend(&real);
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            Seen = true;
            auto* model = dialog->findChild<QFileSystemModel*>();
            const QModelIndex type = model ? model->index(file, 2) : QModelIndex();
            const bool typed = type.isValid() && !type.data().toString().isEmpty();
            if (typed || clock.elapsed() > 20000) {
                Listed = typed;
                poll.stop();
                dialog->reject();
            }
        });
        poll.start();
        main.actFileOpenDB->trigger();
        SetDialogBackend(nullptr);
    }
};

QString QivProgram() {
    return QStringLiteral(QIV_BIN_DIR) + QStringLiteral("/QIV");
}

// The command line export of the sums report to csv; its exit code and stderr.
QPair<int, QString> Export(const QString& inventory, const QString& csv, const QString& ini) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QIV_INI"), ini);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QivProgram(), {QStringLiteral("--export-report"), QStringLiteral("frmReport030A"),
                           QStringLiteral("--output"), csv, inventory});
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

class TestInventoryLocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void realFileDialogLeavesTheLocks() {
        TItemsWindow w;
        const QString file =
            MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), ManyItemsSql(kItems));
        QVERIFY(w.Open(file));
        const QString held = QStringLiteral("file held, shm held");
        QCOMPARE(LockState(file), held);

        TRealOpenDialog dialog;
        dialog.RunAndCancel(*w.Main, file);
        QVERIFY(dialog.Seen);
        QVERIFY(dialog.Listed);
        QCOMPARE(LockState(file), held);
        QCOMPARE(w.File(), file);
    }

    // The checks the Copy, Convert and Import pages run on a file that may be the open one.
    void checksOnTheOpenFileLeaveTheLocks() {
        TItemsWindow w;
        const QString file =
            MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), ManyItemsSql(kItems));
        QVERIFY(w.Open(file));
        const QString held = QStringLiteral("file held, shm held");
        QCOMPARE(LockState(file), held);
        for (const QString& name :
             {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"),
              w.Env.Path(QStringLiteral("./../") + QFileInfo(w.Env.Dir.path()).fileName() +
                         QStringLiteral("/Home.db3"))}) {
            const bool main =
                !name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm"));
            QCOMPARE(HasSQLiteHeader(name), main);
            QCOMPARE(IsInventoryFile(name), main);
            QCOMPARE(IsInventoryVersion(name, InventoryDBVersion), main);
            QCOMPARE(IsCopyableInventory(name), main);
            QCOMPARE(IsConvertibleInventory(name), false);
            QCOMPARE(LockState(file), held);
        }
        QVERIFY(IsOpenDatabaseFile(file + QStringLiteral("-journal")));
        QVERIFY(!IsOpenDatabaseFile(w.Env.Path(QStringLiteral("Other.db3"))));
    }

    // Files the user picks to import or copy may be the open inventory or its journals: they are
    // refused with a message instead of being opened beside SQLite.
    void importAndCopyRefuseTheOpenFiles() {
        TItemsWindow w;
        const QString file =
            MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), ManyItemsSql(kItems));
        QVERIFY(w.Open(file));
        const QString held = QStringLiteral("file held, shm held");
        QCOMPARE(LockState(file), held);
        const QString other = w.Env.Path(QStringLiteral("other.csv"));
        WriteTextFile(other, "DESCR\nLamp\n");
        for (const QString& name : {file, file + QStringLiteral("-wal")}) {
            TItemsImport import;
            QVERIFY(!import.ReadFile(name));
            QVERIFY2(import.Error.contains(QLatin1String("is a database file that QIV has open")),
                     qPrintable(import.Error));
            QString error;
            QVERIFY(!CopyFileReplacing(name, w.Env.Path(QStringLiteral("copy.bin")), &error));
            QVERIFY(!CopyFileReplacing(other, name, &error));
            QVERIFY(error.contains(QLatin1String("is a database file that QIV has open")));
            // Attaching it, saving an attachment over it, reading it as a picture.
            QVERIFY(CopyFileSafely(name, w.Env.Path(QStringLiteral("copy.bin")))
                        .contains(QLatin1String("is a database file that QIV has open")));
            QVERIFY(CopyFileSafely(other, name)
                        .contains(QLatin1String("is a database file that QIV has open")));
            error.clear();
            QVERIFY(ThumbnailFromFile(name, 100, error).isNull());
            QVERIFY(error.contains(QLatin1String("is a database file that QIV has open")));
            QCOMPARE(LockState(file), held);
        }
        QVERIFY(!QFile::exists(w.Env.Path(QStringLiteral("copy.bin"))));
        QCOMPARE(Text(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        TItemsImport import;
        QVERIFY(import.ReadFile(other));
    }

    // This window cancels a real file dialog, then a second QIV and the export work on the same
    // file while both windows save: no lock is lost, no row either, the file stays sound.
    void twoWritersAndTheExportKeepEveryRow() {
        TItemsWindow w;
        TDrivenQiv other(w.Env.SettingsFile(), w.Env.Dir.path());
        TDrivenQiv::WriteQuietSettings(w.Env.SettingsFile());
        const QString file =
            MakeInventory(w.Env.Path(QStringLiteral("Shared.db3")), ManyItemsSql(kItems));
        QVERIFY(w.Open(file));
        const QString held = QStringLiteral("file held, shm held");
        QCOMPARE(LockState(file), held);
        TRealOpenDialog dialog;
        dialog.RunAndCancel(*w.Main, file);
        QVERIFY(dialog.Listed);
        QVERIFY2(other.Start(file), qPrintable(other.LogTail()));

        const int half = kItems / 2;
        for (int id = 1; id <= half; ++id) {
            QVERIFY(Describe(w, id, QStringLiteral("mine %1").arg(id)));
            if (id % 10 == 0) {
                w.Main->actTblSave->trigger();
                const QString csv = w.Env.Path(QStringLiteral("sums%1.csv").arg(id));
                const auto exported = Export(file, csv, w.Env.SettingsFile());
                QVERIFY2(exported.first == 0, qPrintable(exported.second));
                QCOMPARE(other.Ask(QStringLiteral("describe %1 theirs %1").arg(half + id)),
                         QStringLiteral("done unsaved"));
                QCOMPARE(other.Ask(QStringLiteral("save")), QStringLiteral("done"));
                QCOMPARE(LockState(file), held);
            }
        }
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        other.Quit();
        QCOMPARE(LockState(file), held);
        QCOMPARE(Text(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR = "
                                           "'mine ' || ID AND ID <= %1")
                                .arg(half)),
                 QString::number(half));
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR = "
                                           "'theirs ' || ID AND ID > %1")
                                .arg(half)),
                 QString::number(kItems / 2 / 10));
    }

    // On a network file system the inventory opens with a rollback journal, never WAL, and the
    // status line says so.
    void networkFileSystemOpensWithoutWal() {
        TItemsWindow w;
        const QString file =
            MakeInventory(w.Env.Path(QStringLiteral("Far.db3")), ManyItemsSql(kItems));
        auto* note = w.Main->findChild<QLabel*>(QStringLiteral("StatusNote"));
        QVERIFY(note);
        platform::SetNetworkFileSystemProbe([&](const QString& path) {
            return QFileInfo(path).absolutePath() == w.Env.Dir.path();
        });
        const bool opened = w.Open(file);
        const QString mode = Text(file, QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(Describe(w, 3, QStringLiteral("Far chair")));
        w.Main->actTblSave->trigger();
        const bool walMade = QFileInfo::exists(file + QStringLiteral("-wal"));
        const QString noteText = note->text();
        const bool noteShown = !note->isHidden();
        w.Main->actFileCloseDB->trigger();
        const QString noteAfterClose = note->text();
        platform::SetNetworkFileSystemProbe(nullptr);

        QVERIFY(opened);
        QCOMPARE(mode, QStringLiteral("delete"));
        QVERIFY(!walMade);
        QCOMPARE(noteText, QStringLiteral("Network file system: opened in rollback-journal mode"));
        QVERIFY(noteShown);
        QVERIFY(noteAfterClose.isEmpty());
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 3")),
                 QStringLiteral("Far chair"));

        // A local one keeps WAL and shows no note.
        QVERIFY(w.Open(file));
        QCOMPARE(Text(file, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QVERIFY(note->text().isEmpty());
    }

    void networkFileSystemTypes_data() {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("network");
        QTest::newRow("nfs") << qint64(0x6969) << true;
        QTest::newRow("smb") << qint64(0x517B) << true;
        QTest::newRow("cifs") << qint64(0xFF534D42) << true;
        QTest::newRow("cifs as a signed word") << qint64(int32_t(0xFF534D42)) << true;
        QTest::newRow("smb2") << qint64(0xFE534D42) << true;
        QTest::newRow("fuse (sshfs)") << qint64(0x65735546) << true;
        QTest::newRow("9p") << qint64(0x01021997) << true;
        QTest::newRow("ext4") << qint64(0xEF53) << false;
        QTest::newRow("tmpfs") << qint64(0x01021994) << false;
        QTest::newRow("btrfs") << qint64(0x9123683E) << false;
        QTest::newRow("xfs") << qint64(0x58465342) << false;
    }
    void networkFileSystemTypes() {
        QFETCH(qint64, type);
        QFETCH(bool, network);
        QCOMPARE(platform::IsNetworkFileSystemType(type), network);
    }

    // The real probe on this machine's temporary folder (a local file system here).
    void localFolderIsNotNetwork() {
        QTemporaryDir dir;
        QVERIFY(!platform::IsOnNetworkFileSystem(dir.filePath(QStringLiteral("none/yet.db3"))));
    }
};

QTEST_MAIN(TestInventoryLocks)
#include "tst_inventorylocks.moc"
