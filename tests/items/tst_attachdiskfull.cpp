// Attaching a file to an inventory on a full disk: the Error box says the disk is full and
// names the file and the folder, the row stays as it was, and no partial copy is left. The
// inventory lives on a real small tmpfs (the test needs the right to mount one, else it skips).
#include <sys/mount.h>
#include <unistd.h>

#include <QtTest>

#include "SubPagesTestKit.h"
#include "items/DocumentsPage.h"

using namespace subpagestest;

class TestAttachDiskFull : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFullDiskIsNamedAsSuch() {
        TItemsWindow w;
        const QString small = w.Env.Path(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        const bool mounted =
            ::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=768k") == 0;
        struct TUnmount {
            QString Folder;
            bool Mounted;
            ~TUnmount() {
                if (Mounted)
                    ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH);
            }
        } unmount{small, mounted};
        if (!mounted)
            QSKIP("no tmpfs can be mounted here (needs root)");
        const QString file = MakeInventory(
            small + QStringLiteral("/Home.db3"),
            QString::fromLatin1(kTwoItemsSql) +
                QStringLiteral("INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR) VALUES (5, 12, "
                               "'manual');"));
        QVERIFY(w.Open(file));
        w.Select(12);
        auto* page = ShowTab<TDocumentsPage>(w, w.Main->actViewDocs);
        QVERIFY(page);
        const QString docs = small + QStringLiteral("/HomeDocs");
        QString source = w.Env.Path(QStringLiteral("manual.pdf"));
        WriteTextFile(source, QByteArray(2 * 1024 * 1024, 'x'));
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 5));
        w.Env.Dialogs.FileAnswers.enqueue(source);
        page->btnDocReplace->click();
        const QStringList texts = w.Env.Dialogs.MessageTexts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), QStringLiteral("The file \"") + QDir::toNativeSeparators(source) +
                                    QStringLiteral("\" could not be copied: disk full: not "
                                                   "enough free space in ") +
                                    QDir::toNativeSeparators(docs));
        QCOMPARE(Files(docs), QStringList());
        QCOMPARE(Text(file, "SELECT DOC_FILENAME IS NULL FROM tblDOCUMENTS WHERE ID = 5"),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestAttachDiskFull)
#include "tst_attachdiskfull.moc"
