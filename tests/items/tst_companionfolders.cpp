// Companion folders are the inventory's own. A folder that is a link, or that is the folder
// another inventory's name gives, is refused for writing and deleting with a clear message while
// its files can still be viewed; deleting an item deletes only the files its rows named or its
// own "ITM<id>-" copies, never through a link.
#include <QPushButton>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "items/ImagesPage.h"
#include "items/ItemAttachments.h"
#include "platform/Platform.h"
#include "storage/CompanionFolderCheck.h"
#include "storage/CopyLeftovers.h"
#include "storage/InventoryCopy.h"

using namespace subpagestest;

namespace {

// How Shared's images folder comes to be Mine's.
enum class TShared {
    LinkToMine,     // SharedImages is a link to MineImages
    MineLinksHere,  // MineImages is a link to SharedImages: both names give one folder
};

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mine.db3 with item 1 and its picture; Shared.db3 beside it with item 1 and its picture row
// naming the same copy, its images folder one with Mine's.
struct TSharedFolders : TItemsWindow {
    explicit TSharedFolders(TShared how) {
        const QString sql = QStringLiteral(
            "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Mine''s lamp');"
            "INSERT INTO tblIMAGES (ID, ITEM_ID, ORIG_FILENAME, IMG_FILENAME) VALUES (1, 1, "
            "'lamp.png', 'ITM1-IMG1.png');");
        Mine = MakeInventory(Env.Path(QStringLiteral("Mine.db3")), sql);
        Shared = MakeInventory(Env.Path(QStringLiteral("Shared.db3")), sql);
        const QString mineImages = Env.Path(QStringLiteral("MineImages"));
        const QString sharedImages = Env.Path(QStringLiteral("SharedImages"));
        const QString real = how == TShared::LinkToMine ? mineImages : sharedImages;
        QDir().mkpath(real);
        QFile::link(real, how == TShared::LinkToMine ? sharedImages : mineImages);
        Picture = real + QStringLiteral("/ITM1-IMG1.png");
        WritePicture(Picture, 4, 4, Qt::blue);
        Original = Read(Picture);
        SharedImages = sharedImages;
    }
    QString Mine, Shared, SharedImages, Picture;
    QByteArray Original;
};

}  // namespace

class TestCompanionFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anotherInventorysFolderIsOnlyViewed_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("says");
        QTest::newRow("a link") << int(TShared::LinkToMine) << QStringLiteral(" is a link to ");
        QTest::newRow("another's name gives it")
            << int(TShared::MineLinksHere) << QStringLiteral(" is also the folder ");
    }
    void anotherInventorysFolderIsOnlyViewed() {
        QFETCH(int, how);
        QFETCH(QString, says);
        TSharedFolders w{TShared(how)};
        QVERIFY(w.Open(w.Shared));
        const QString refusal = CompanionFolderRefusal(w.SharedImages);
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
        QVERIFY(refusal.startsWith(QStringLiteral("The folder ") +
                                   QDir::toNativeSeparators(w.SharedImages)));

        // Viewing still works.
        w.Select(1);
        auto* page = ShowTab<TImagesPage>(w, w.Main->actViewImages);
        QVERIFY(page);
        QVERIFY(page->btnImageView->isEnabled());
        page->btnImageView->click();
        QCOMPARE(w.Env.ShellOpened.size(), 1);
        QVERIFY(platform::SameFile(w.Env.ShellOpened.first(), w.Picture));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 0);

        // New / Replace writes nothing there and says why.
        const QString other = WritePicture(w.Env.Path(QStringLiteral("other.png")), 8, 8, Qt::red);
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 1));
        w.Env.Dialogs.FileAnswers.enqueue(other);
        page->btnImageReplace->click();
        QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList({refusal}));
        QCOMPARE(Read(w.Picture), w.Original);
        QCOMPARE(Files(w.SharedImages), QStringList({"ITM1-IMG1.png"}));

        // Nor do pictures added from the details dialog or dropped on the item's row: no row,
        // no copy, the refusal named.
        int attached = -1;
        const QStringList failures =
            AttachFilesToItem(1, {other}, TAttachmentKind::Picture, &attached);
        QCOMPARE(attached, 0);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().endsWith(refusal), qPrintable(failures.first()));
        QCOMPARE(Text(w.Shared, "SELECT COUNT(*) FROM tblIMAGES"), QStringLiteral("1"));
        QCOMPARE(Files(w.SharedImages), QStringList({"ITM1-IMG1.png"}));

        // Deleting the picture's row deletes the row, not Mine's picture; the box says why.
        w.Env.Dialogs.Clear();
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 1));
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QTRY_COMPARE(w.Env.Dialogs.MessageTexts(), QStringList({refusal}));
        QCOMPARE(Text(w.Shared, "SELECT COUNT(*) FROM tblIMAGES"), QStringLiteral("0"));
        QCOMPARE(Read(w.Picture), w.Original);

        // Nor does deleting the item take its own "ITM1-" copies there; the box says why, once.
        MainDB()->Execute(QStringLiteral(
            "INSERT INTO tblIMAGES (ID, ITEM_ID, IMG_FILENAME) VALUES (2, 1, 'ITM1-IMG1.png');"));
        w.Env.Dialogs.Clear();
        QVERIFY(w.Main->actViewItems->isEnabled());
        w.Main->actViewItems->trigger();
        w.Select(1);
        w.Env.Dialogs.MessageAnswers << mrYes;  // "linked to it": delete it
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QTRY_COMPARE(w.Env.Dialogs.MessageTexts().size(), 2);
        QCOMPARE(w.Env.Dialogs.MessageTexts().last(), refusal);
        QCOMPARE(Text(w.Shared, "SELECT COUNT(*) FROM tblITEMS"), QStringLiteral("0"));
        QCOMPARE(Text(w.Shared, "SELECT COUNT(*) FROM tblIMAGES"), QStringLiteral("0"));
        QCOMPARE(Read(w.Picture), w.Original);

        // Nor does a copy to Shared replace the folder's files, nor the clean-up at the next
        // open take another's unfinished copies.
        const QString leftover = w.SharedImages + QStringLiteral("/~ITM1-IMG2.png.part");
        WriteTextFile(leftover, "half");
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        QFile f(leftover);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(RemoveCopyLeftovers(QString(), w.SharedImages), QStringList());
        QVERIFY(QFileInfo::exists(leftover));
        w.Main->CloseInventory();
        const QString third = MakeInventory(w.Env.Path(QStringLiteral("Third.db3")));
        const TInventoryCopyResult copied = CopyInventoryFiles(third, w.Shared);
        QCOMPARE(copied.Problem, TCopyDestinationProblem::FoldersNotOwn);
        QCOMPARE(Read(w.Picture), w.Original);
    }

    // The inventory's own folder: the item's copies go, and the files its rows named; another
    // item's copy, a file that only looks like its own, and whatever a link points to stay.
    void deletingAnItemDeletesOnlyItsOwnFiles() {
        TItemsWindow w;
        const QString file = MakeInventory(
            w.Env.Path(QStringLiteral("Home.db3")),
            QStringLiteral(
                "INSERT INTO tblITEMS (ID, DESCR) VALUES (3, 'Lamp'), (30, 'Vase');"
                "INSERT INTO tblIMAGES (ITEM_ID, IMG_FILENAME) VALUES (3, 'holiday.png'), "
                "(3, 'ITM3-IMG1.png'), (30, 'ITM30-IMG2.png');"
                "INSERT INTO tblDOCUMENTS (ITEM_ID, DOC_FILENAME) VALUES (3, 'receipt.pdf'), "
                "(3, '../outside.pdf');"));
        const QString images = w.Env.Path(QStringLiteral("HomeImages"));
        const QString docs = w.Env.Path(QStringLiteral("HomeDocs"));
        QDir().mkpath(images);
        QDir().mkpath(docs);
        const QString precious = w.Env.Path(QStringLiteral("precious.png"));
        for (const QString& path :
             {images + "/holiday.png", images + "/ITM3-IMG1.png", images + "/ITM3-IMG9.png",
              images + "/ITM30-IMG2.png", images + "/ITM3.png", images + "/xITM3-IMG4.png",
              docs + "/receipt.pdf", docs + "/ITM3-DOC5", w.Env.Path("outside.pdf"), precious})
            WriteTextFile(path, "data");
        QVERIFY(QFile::link(precious, images + "/ITM3-IMG7.png"));
        QVERIFY(w.Open(file));
        w.Select(3);
        w.Env.Dialogs.MessageAnswers << mrYes;
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(file, "SELECT COUNT(*) FROM tblITEMS WHERE ID = 3"), QStringLiteral("0"));
        QCOMPARE(Files(images), QStringList({"ITM3.png", "ITM30-IMG2.png", "xITM3-IMG4.png"}));
        QCOMPARE(Files(docs), QStringList());
        QVERIFY(QFileInfo::exists(w.Env.Path("outside.pdf")));
        QCOMPARE(Read(precious), QByteArray("data"));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);  // the question only
    }
};

QTEST_MAIN(TestCompanionFolders)
#include "tst_companionfolders.moc"
