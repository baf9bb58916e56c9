// What Tools > Copy / Back-Up Inventory... tells when it is done, driven through the dialog's
// widgets against real files: the Information box with the destination and the counts read from
// the copy, the page showing it is done, and failures that name the file and the reason while the
// destination stays as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <ctime>

#include "items/ItemsTestKit.h"
#include "shell/CopyInventoryDialog.h"
#include "shell/CopyInventoryPage.h"
#include "shell/ShellDialogs.h"

using namespace itemstest;

namespace {

void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    WriteTextFile(path, content);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the modification time of a file or folder (or of a link itself).
bool SetAge(const QString& path, int seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A folder that takes no new file while this lives: its write bits off, or, for root (who
// writes anyway), the file system's immutable flag.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder) : m_folder(folder) {
        if (geteuid() != 0) {
            m_done = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            m_byMode = m_done;
        } else {
            m_done = SetImmutable(true);
        }
    }
    ~TReadOnlyFolder() {
        if (!m_done)
            return;
        if (m_byMode)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            SetImmutable(false);
    }
    bool Done() const { return m_done; }

private:
    bool SetImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    QString m_folder;
    bool m_done = false;
    bool m_byMode = false;
};

// The main window with an inventory open: three items, two image rows and one document row, and
// their three files in the companion folders.
struct TCopyWindow : TItemsWindow {
    TCopyWindow() {
        RegisterShellDialogs();
        Home = MakeInventory(
            Env.Path(QStringLiteral("Home.db3")),
            QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Lamp'), ('Vase'), ('Clock');"
                           "INSERT INTO tblIMAGES (ITEM_ID, IMG_FILENAME) VALUES (1, "
                           "'ITM1-IMG1.jpg'), (2, 'ITM2-IMG2.jpg');"
                           "INSERT INTO tblDOCUMENTS (ITEM_ID, DOC_FILENAME) VALUES (1, "
                           "'ITM1-DOC1.pdf');"));
        Write(Env.Path(QStringLiteral("HomeImages/ITM1-IMG1.jpg")), "img1");
        Write(Env.Path(QStringLiteral("HomeImages/ITM2-IMG2.jpg")), "img2");
        Write(Env.Path(QStringLiteral("HomeDocs/ITM1-DOC1.pdf")), "doc1");
        Open(Home);
    }

    // What the page showed after a copy to destination (answering Yes to any question).
    struct TSeen {
        bool Ran = false;
        bool StillOpen = false;
        QString Done, NewName;
        bool CopyEnabled = true;
    };
    TSeen CopyTo(const QString& destination) {
        TSeen seen;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            const bool exists = QFileInfo::exists(destination);
            if (exists)
                Env.Dialogs.MessageAnswers << mrYes;  // the save dialog's overwrite question
            Env.Dialogs.FileAnswers << destination;
            p->btnSelectDBtoCopyTo->click();
            if (exists)
                Env.Dialogs.MessageAnswers << mrYes;  // "already exists": over write it
            p->btnDoCopy->click();
            seen.StillOpen = dialog->isVisible();
            seen.Done = p->lblCopyDone->text();
            seen.NewName = p->lblDBNewName->text();
            seen.CopyEnabled = p->btnDoCopy->isEnabled();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Main->actToolsCopyDB->trigger();
        seen.Ran = answer.Ran;
        return seen;
    }
    // The boxes of a type shown so far.
    QStringList Texts(TMsgDlgType type) const {
        QStringList texts;
        for (const TMessageRequest& m : Env.Dialogs.Messages)
            if (m.Type == type)
                texts << m.Text;
        return texts;
    }

    QString Home;
};

}  // namespace

class TestCopyOutcome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCopyTellsWhereItWentAndWhatItHolds() {
        TCopyWindow w;
        // Written by the open inventory but not yet checkpointed: the copy holds it.
        MainDB()->Execute(QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Chair');"));
        const QString copy = w.Env.Path(QStringLiteral("Backups/Home-2026.db3"));
        QDir().mkpath(w.Env.Path(QStringLiteral("Backups")));
        const TCopyWindow::TSeen seen = w.CopyTo(copy);
        QVERIFY(seen.Ran);
        QCOMPARE(w.Texts(mtError), QStringList());
        QCOMPARE(w.Texts(mtInformation),
                 QStringList({"The inventory was copied to " + QDir::toNativeSeparators(copy) +
                              " with 4 items, 2 images and 1 document.\r\n3 attached files were "
                              "copied with it."}));
        // Done: the dialog stays, says so, and wants a new destination for another copy.
        QVERIFY(seen.StillOpen);
        QCOMPARE(seen.Done, "Copied to " + QDir::toNativeSeparators(copy) +
                                ": 4 items, 2 images, 1 document.");
        QCOMPARE(seen.NewName, QString());
        QVERIFY(!seen.CopyEnabled);
        QCOMPARE(Text(copy, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), QStringLiteral("4"));
        QCOMPARE(Entries(w.Env.Path(QStringLiteral("Backups/Home-2026Images"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM2-IMG2.jpg"}));
    }

    // A copy cut off half-way (the program killed) leaves what it staged beside the destination,
    // under the names it makes there: the next copy to that folder removes them, and so does the
    // next opening of an inventory in that folder; nothing else, nothing young, never through a
    // link.
    void leftoversOfCutOffCopiesGoAtTheNextCopyAndAtOpening() {
        TCopyWindow w;
        const QString backups = w.Env.Path(QStringLiteral("Backups"));
        const QString elsewhere = w.Env.Path(QStringLiteral("Elsewhere"));
        QDir().mkpath(backups);
        Write(elsewhere + QStringLiteral("/keep.jpg"), "keep");
        const auto plant = [&](const QString& folder) {
            const QStringList gone = {"Copy.db3.qivcopy-1a2b3c4d.tmp",
                                      "Copy.db3.qivcopy-1a2b3c4d.tmp-wal",
                                      "Copy.db3.qivcopy-1a2b3c4d.tmp-shm",
                                      "Copy.db3.qivcopy-9.tmp-journal",
                                      "CopyImages.qivcopy-ff00.tmp/ITM1-IMG1.jpg",
                                      "CopyDocs.qivcopy-e.tmp/ITM1-DOC1.pdf"};
            for (const QString& name : gone) Write(folder + '/' + name, "half");
            QFile::link(elsewhere, folder + QStringLiteral("/CopyDocs.qivcopy-77.tmp"));
            // Not this program's names, and one a copy may still be writing.
            for (const char* name : {"notes.qivcopy-xyz.tmp", "Copy.db3.qivcopy-1a.tmp.txt",
                                     "Copy.db3.qivcopy-1a.tmp-wal.bak"})
                Write(folder + '/' + QString::fromLatin1(name), "mine");
            for (const QString& entry : Entries(folder)) {
                SetAge(folder + '/' + entry, 3600);
                for (const QString& inner : Entries(folder + '/' + entry))
                    SetAge(folder + '/' + entry + '/' + inner, 3600);
            }
            Write(folder + QStringLiteral("/Young.db3.qivcopy-5.tmp"), "being written");
        };
        const QStringList left = {"Copy.db3.qivcopy-1a.tmp-wal.bak", "Copy.db3.qivcopy-1a.tmp.txt",
                                  "Young.db3.qivcopy-5.tmp", "notes.qivcopy-xyz.tmp"};
        plant(backups);
        QVERIFY(w.CopyTo(backups + QStringLiteral("/Other.db3")).Ran);
        QCOMPARE(w.Texts(mtError), QStringList());
        QStringList expected = QStringList({"Other.db3", "OtherDocs", "OtherImages"}) + left;
        expected.sort();
        QCOMPARE(Entries(backups), expected);
        QCOMPARE(Entries(elsewhere), QStringList({"keep.jpg"}));

        // At opening: beside the inventory that opens.
        w.Main->CloseInventory();
        plant(w.Env.Path(QString()));
        QVERIFY(w.Open(w.Home));
        const QStringList beside = Entries(w.Env.Path(QString()));
        for (const QString& name : beside)
            QVERIFY2(!name.contains(QLatin1String(".qivcopy-")) || left.contains(name),
                     qPrintable(name));
        for (const QString& name : left) QVERIFY2(beside.contains(name), qPrintable(name));
        QCOMPARE(Entries(elsewhere), QStringList({"keep.jpg"}));
    }

    void singularCountsAndNoAttachedFiles() {
        TCopyWindow w;
        MainDB()->Execute(QStringLiteral(
            "DELETE FROM tblITEMS WHERE ID > 1; DELETE FROM tblIMAGES WHERE ID > 1;"));
        QDir(w.Env.Path(QStringLiteral("HomeImages"))).removeRecursively();
        QDir(w.Env.Path(QStringLiteral("HomeDocs"))).removeRecursively();
        const QString copy = w.Env.Path(QStringLiteral("One.db3"));
        QVERIFY(w.CopyTo(copy).Ran);
        QCOMPARE(w.Texts(mtInformation),
                 QStringList({"The inventory was copied to " + QDir::toNativeSeparators(copy) +
                              " with 1 item, 1 image and 1 document.\r\nThere were no attached "
                              "files to copy."}));
    }

    void aDestinationInAMissingFolderIsNamedWithTheReason() {
        TCopyWindow w;
        const QString copy = w.Env.Path(QStringLiteral("Nowhere/Copy.db3"));
        const TCopyWindow::TSeen seen = w.CopyTo(copy);
        QVERIFY(seen.Ran);
        QCOMPARE(w.Texts(mtInformation), QStringList());
        QCOMPARE(w.Texts(mtError),
                 QStringList({"The inventory could not be copied.\r\nNew inventory: " +
                              QDir::toNativeSeparators(copy) + "\r\nThe folder " +
                              QDir::toNativeSeparators(w.Env.Path(QStringLiteral("Nowhere"))) +
                              " does not exist.\r\n(unable to open database file)"}));
        // Nothing made: no folder, no file; the page keeps the destination for another try.
        QVERIFY(!QFileInfo::exists(w.Env.Path(QStringLiteral("Nowhere"))));
        QCOMPARE(seen.NewName, copy);
        QCOMPARE(seen.Done, QString());
    }

    void aReadOnlyFolderIsNamedAndItsInventoryKept() {
        TCopyWindow w;
        const QString folder = w.Env.Path(QStringLiteral("Locked"));
        const QString copy = folder + QStringLiteral("/Old.db3");
        QDir().mkpath(folder);
        QVERIFY(!MakeInventory(copy, QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES "
                                                    "('Old only');"))
                     .isEmpty());
        Write(folder + QStringLiteral("/OldImages/OLD.jpg"), "old");
        const QByteArray before = Read(copy);
        const QStringList entries = Entries(folder);
        TCopyWindow::TSeen seen;
        {
            TReadOnlyFolder locked(folder);
            if (!locked.Done())
                QSKIP("this file system cannot make a folder read-only here");
            seen = w.CopyTo(copy);
        }
        QVERIFY(seen.Ran);
        QCOMPARE(w.Texts(mtInformation), QStringList());
        const QStringList errors = w.Texts(mtError);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("The inventory could not be copied.\r\nNew inventory: " +
                                           QDir::toNativeSeparators(copy) + "\r\nThe folder " +
                                           QDir::toNativeSeparators(folder) +
                                           " cannot be written to: it is read-only or you lack "
                                           "the permission.\r\n("),
                 qPrintable(errors.first()));
        QCOMPARE(Read(copy), before);
        QCOMPARE(Entries(folder), entries);
        QCOMPARE(Entries(folder + QStringLiteral("/OldImages")), QStringList({"OLD.jpg"}));
    }

    // The inventory to be copied stopped being one after it was chosen.
    void aSourceThatIsNoInventoryIsNamed() {
        TCopyWindow w;
        const QString other = MakeInventory(w.Env.Path(QStringLiteral("Other.db3")));
        const QString copy = w.Env.Path(QStringLiteral("Copy.db3"));
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            w.Env.Dialogs.FileAnswers << other << copy;
            p->btnSelectDBtoCopyFrom->click();
            p->btnSelectDBtoCopyTo->click();
            WriteTextFile(other, QByteArray(4096, 'x'));
            p->btnDoCopy->click();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actToolsCopyDB->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(w.Texts(mtError),
                 QStringList({"The inventory could not be copied.\r\nInventory to be copied: " +
                              QDir::toNativeSeparators(other) +
                              "\r\nThe file is not a QIV inventory, or it is damaged.\r\n(file "
                              "is not a database)"}));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(QDir(w.Env.Dir.path()).entryList({QStringLiteral("*qivcopy*")}), QStringList());
    }
};

QTEST_MAIN(TestCopyOutcome)
#include "tst_copyoutcome.moc"
