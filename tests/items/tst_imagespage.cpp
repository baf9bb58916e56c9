// The Images tab: attaching and replacing pictures (copies in the images folder, thumbnails in
// the database), viewing, saving and copying them, and the mends: the row follows its copy at
// once, failed copies and unreadable pictures change nothing, a bad thumbnail blob shows empty,
// and edits outlive the bounded images cache. Stored thumbnail blobs are outside input: one that
// declares a huge picture in a few bytes reads as no thumbnail instead of a huge allocation, and
// pictures whose pixels index past their palette are safe to draw.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "common/HostileThumbnails.h"
#include "items/PgImgs.h"
#include "shell/qivSettings.h"
#include "storage/qivThumbnail.h"
#include "storage/qivTypes.h"

using namespace subpagestest;

namespace {

// Item 12 with image 7 (no file yet) and image 8.
const char* const kImagesSql =
    "INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR) VALUES (7, 12, 2459000.5, 'front'), "
    "(8, 12, 2459001.5, 'back');";

TPgImages* OpenImages(TItemsWindow& w, const QString& sql = QString::fromLatin1(kImagesSql)) {
    return OpenSubPage<TPgImages>(w, QStringLiteral("Home.db3"), 12, &TqivMainForm::actViewImages,
                                  sql);
}

// Chooses file through "New / Replace ..." on the row of image id.
void Attach(TItemsWindow& w, TPgImages* page, qint64 id, const QString& file) {
    page->Grid1->FocusCell(1, RowOfID(page->Grid1, id));
    w.Env.Dialogs.FileAnswers.enqueue(file);
    page->btnImageReplace->click();
}

QString ImagesFolder(TItemsWindow& w) {
    return w.Env.Path(QStringLiteral("HomeImages"));
}

QSize StoredThumbnail(const QString& file, qint64 id) {
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare(QStringLiteral("SELECT IMAGE FROM tblIMAGES WHERE ID = %1").arg(id)));
    if (s->Step() != 100 || s->ColumnBytes(0) == 0)
        return QSize();
    const QByteArray bytes(static_cast<const char*>(s->ColumnBlob(0)), s->ColumnBytes(0));
    if (!bytes.startsWith("BM"))
        return QSize(-1, -1);
    return QImage::fromData(bytes, "BMP").size();
}

// A BMP file of w x h pixels at 1, 8 or 24 bits (h < 0: rows top-down) with only dataBytes of
// pixel data, all 0x55: Qt reads a short file as a whole picture, so a few bytes can declare any
// size. The palette has two colours, which 8-bit pixels of 0x55 do not index.
QByteArray BmpFile(int w, int h, int bits, int dataBytes) {
    QByteArray b;
    const auto u32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&b](quint16 v) {
        b.append(char(v & 0xff));
        b.append(char(v >> 8));
    };
    const quint32 colours = bits <= 8 ? 2 : 0;
    const quint32 offset = 14 + 40 + 4 * colours;
    b.append("BM");
    u32(offset + quint32(dataBytes));
    u32(0);
    u32(offset);
    u32(40);
    u32(quint32(w));
    u32(quint32(h));
    u16(1);
    u16(quint16(bits));
    u32(0);
    u32(quint32(dataBytes));
    u32(2835);
    u32(2835);
    u32(colours);
    u32(0);
    if (colours) {
        u32(0x00ffffff);
        u32(0);
    }
    b.append(QByteArray(dataBytes, '\x55'));
    return b;
}

QByteArray PngFile(int w, int h) {
    return PictureBytes(w, h, "PNG", Qt::green);
}

// Every pixel of an indexed picture names an entry of its colour table.
bool IndexesInTable(const QImage& picture) {
    if (picture.colorCount() == 0)
        return true;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelIndex(x, y) >= picture.colorCount())
                return false;
    return true;
}

}  // namespace

class TestImagesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void thumbnailsKeepTheAspectAndFit_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("wide png") << QSize(400, 300) << "png" << QSize(100, 75);
        QTest::newRow("tall jpg") << QSize(300, 400) << "jpg" << QSize(75, 100);
        QTest::newRow("small gif") << QSize(50, 50) << "gif" << QSize(100, 100);
        QTest::newRow("bmp") << QSize(1000, 10) << "bmp" << QSize(100, 1);
    }
    void thumbnailsKeepTheAspectAndFit() {
        QFETCH(QSize, picture);
        QFETCH(QString, ext);
        QFETCH(QSize, thumbnail);
        TItemsWindow w;
        TPgImages* page = OpenImages(w);
        QVERIFY(page);
        // Qt writes no GIF: that one comes from the fixtures.
        const QString source = ext == QLatin1String("gif")
                                   ? (QFile::copy(QStringLiteral(QIV_FIXTURES_DIR "/red50x50.gif"),
                                                  w.Env.Path(QStringLiteral("Lamp.gif")))
                                          ? w.Env.Path(QStringLiteral("Lamp.gif"))
                                          : QString())
                                   : WritePicture(w.Env.Path(QStringLiteral("Lamp.") + ext),
                                                  picture.width(), picture.height());
        QVERIFY(!source.isEmpty());
        Attach(w, page, 7, source);
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(page->img1->pixmap().size(), thumbnail);
        QCOMPARE(page->lblImageNameValue->text(), QStringLiteral("Lamp.") + ext);
        // The row is written at once, thumbnail as BMP bytes included.
        QCOMPARE(StoredThumbnail(w.File(), 7), thumbnail);
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILENAME, IMG_FILENAME FROM tblIMAGES "
                                               "WHERE ID = 7")),
                 QStringLiteral("Lamp.%1|ITM12-IMG7.%1").arg(ext));
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILEDIR FROM tblIMAGES WHERE ID = 7")),
                 w.Env.Dir.path() + QLatin1Char('/'));
        QCOMPARE(Files(ImagesFolder(w)), QStringList{QStringLiteral("ITM12-IMG7.") + ext});
        QCOMPARE(QivPrefs.LastImageDir, w.Env.Dir.path() + QLatin1Char('/'));
        QVERIFY(!page->Grid1->RowModified(RowOfID(page->Grid1, 7)));
        QVERIFY(page->NoUnsavedChanges);
        QVERIFY(!w.Main->actTblSave->isEnabled());
    }

    void replacingLeavesOnlyTheNewCopy() {
        TItemsWindow w;
        TPgImages* page = OpenImages(w);
        QVERIFY(page);
        const QString folder = ImagesFolder(w);
        Attach(w, page, 7, WritePicture(w.Env.Path(QStringLiteral("Lamp.png")), 40, 30));
        QCOMPARE(Files(folder), QStringList{QStringLiteral("ITM12-IMG7.png")});
        // The dialog starts at the row's source file.
        Attach(w, page, 7, WritePicture(w.Env.Path(QStringLiteral("Lamp2.jpg")), 40, 30));
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("Open Image File"));
        QCOMPARE(QDir(w.Env.Dialogs.FileRequests.last().InitialDir)
                     .filePath(w.Env.Dialogs.FileRequests.last().FileName),
                 w.Env.Path(QStringLiteral("Lamp.png")));
        QCOMPARE(Files(folder), QStringList{QStringLiteral("ITM12-IMG7.jpg")});
        // A picture file without extension gives a copy without one, and is replaced as well.
        QVERIFY(QFile::copy(w.Env.Path(QStringLiteral("Lamp.png")),
                            w.Env.Path(QStringLiteral("Photo"))));
        Attach(w, page, 7, w.Env.Path(QStringLiteral("Photo")));
        QCOMPARE(Files(folder), QStringList{QStringLiteral("ITM12-IMG7")});
        Attach(w, page, 7, w.Env.Path(QStringLiteral("Lamp.png")));
        QCOMPARE(Files(folder), QStringList{QStringLiteral("ITM12-IMG7.png")});
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT IMG_FILENAME FROM tblIMAGES WHERE ID = 7")),
                 QStringLiteral("ITM12-IMG7.png"));
        // Answering No at a refresh loses nothing: the row already names its copy.
        page->Grid1->FocusCell(2, RowOfID(page->Grid1, 8));
        QVERIFY(EditCell(page->Grid1, 2, RowOfID(page->Grid1, 8), QStringLiteral("side")));
        w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        w.Main->actTblRefresh->trigger();
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        page->EnableControls();
        QCOMPARE(page->lblImageNameValue->text(), QStringLiteral("Lamp.png"));
        QCOMPARE(page->img1->pixmap().size(), QSize(100, 75));
        // Deleting the row at the save deletes its copy.
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QVERIFY(Files(folder).isEmpty());
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblIMAGES WHERE ID = 7")),
                 QStringLiteral("0"));
    }

    void whatCannotBeCopiedOrReadChangesNothing() {
        TItemsWindow w;
        TPgImages* page = OpenImages(w);
        QVERIFY(page);
        const QString folder = ImagesFolder(w);
        Attach(w, page, 7, WritePicture(w.Env.Path(QStringLiteral("Lamp.png")), 40, 30));
        const QString before = Text(w.File(), QStringLiteral("SELECT ORIG_FILENAME, IMG_FILENAME, "
                                                             "length(IMAGE) FROM tblIMAGES WHERE "
                                                             "ID = 7"));
        // Not a picture.
        WriteTextFile(w.Env.Path(QStringLiteral("notes.jpg")), "no picture here");
        Attach(w, page, 7, w.Env.Path(QStringLiteral("notes.jpg")));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        QVERIFY(w.Env.Dialogs.Messages.first().Text.contains(QStringLiteral("notes.jpg")));
        // A copy that fails: the images folder is gone.
        WritePicture(w.Env.Path(QStringLiteral("Other.bmp")), 20, 20);
        QDir(folder).rename(QStringLiteral("ITM12-IMG7.png"), QStringLiteral("../kept.png"));
        QVERIFY(QDir(folder).removeRecursively());
        Attach(w, page, 7, w.Env.Path(QStringLiteral("Other.bmp")));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QVERIFY2(w.Env.Dialogs.Messages.last().Text.contains(QStringLiteral("could not be copied")),
                 qPrintable(w.Env.Dialogs.Messages.last().Text));
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILENAME, IMG_FILENAME, length(IMAGE) "
                                               "FROM tblIMAGES WHERE ID = 7")),
                 before);
        QCOMPARE(page->lblImageNameValue->text(), QStringLiteral("Lamp.png"));
        QVERIFY(!page->Grid1->RowModified(RowOfID(page->Grid1, 7)));
        QVERIFY(!QFileInfo::exists(w.Env.Path(QStringLiteral("~ITM12-IMG7.bmp.part"))));
    }

    void storedBlobsReadBackOrGiveNoThumbnail_data() {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QSize>("size");  // empty: no thumbnail
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QTest::newRow("written thumbnail")
            << ThumbnailBytes(MakeThumbnail(kThumbnailSize, picture)) << QSize(100, 75);
        QTest::newRow("png") << PngFile(40, 30) << QSize(40, 30);
        QTest::newRow("24 bit") << BmpFile(3, 2, 24, 16) << QSize(3, 2);
        QTest::newRow("top-down") << BmpFile(3, -2, 24, 16) << QSize(3, 2);
        QTest::newRow("8 bit, pixels past the palette") << BmpFile(4, 2, 8, 8) << QSize(4, 2);
        QTest::newRow("short palette, short file")
            << QByteArray::fromHex(kShortPaletteHex) << QSize(5, 3);
        QTest::newRow("largest accepted, short") << BmpFile(1000, 1000, 1, 8) << QSize(1000, 1000);
        QTest::newRow("one row more") << BmpFile(1000, 1001, 1, 8) << QSize();
        QTest::newRow("tall strip in 102 bytes") << BmpFile(32, 40000, 1, 40) << QSize();
        QTest::newRow("tall top-down strip") << BmpFile(32, -40000, 1, 40) << QSize();
        QTest::newRow("huge header") << QByteArray::fromHex(kHugeHeaderHex) << QSize();
        QTest::newRow("huge top-down header") << QByteArray::fromHex(kTopDownHeaderHex) << QSize();
        QTest::newRow("header only") << QByteArray::fromHex("424d0102") << QSize();
        QTest::newRow("text") << QByteArray("no picture here") << QSize();
        QTest::newRow("nothing") << QByteArray() << QSize();
    }
    void storedBlobsReadBackOrGiveNoThumbnail() {
        QFETCH(QByteArray, blob);
        QFETCH(QSize, size);
        const QImage picture = ThumbnailFromBlob(blob);
        if (size.isEmpty())
            QVERIFY2(
                picture.isNull(),
                qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        else
            QCOMPARE(picture.size(), size);
        // Safe to draw: the page shows it, and a thumbnail made of it reads back.
        QVERIFY(IndexesInTable(picture));
        if (!picture.isNull()) {
            const QImage thumbnail = MakeThumbnail(kThumbnailSize, picture);
            QCOMPARE(ThumbnailFromBlob(ThumbnailBytes(thumbnail)).size(), thumbnail.size());
        }
    }

    // Refused from the header: Qt is never asked for the pixels (it warns when it refuses them).
    void hugeDeclaredSizesAllocateNothing_data() {
        QTest::addColumn<QByteArray>("blob");
        QTest::newRow("huge header") << QByteArray::fromHex(kHugeHeaderHex);
        QTest::newRow("huge top-down header") << QByteArray::fromHex(kTopDownHeaderHex);
        QTest::newRow("4000 x 4000") << BmpFile(4000, 4000, 24, 16);
        QTest::newRow("4000 x 4000 top-down") << BmpFile(4000, -4000, 24, 16);
    }
    void hugeDeclaredSizesAllocateNothing() {
        QFETCH(QByteArray, blob);
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1);
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        QTest::failOnWarning(QRegularExpression(QStringLiteral("allocation limit")));
        QVERIFY(ThumbnailFromBlob(blob).isNull());
    }

    void indexedPicturesGetAFullColourTable() {
        QImage mono(9, 2, QImage::Format_Mono);
        mono.setColorTable({qRgb(1, 2, 3)});
        mono.fill(1);
        QImage indexed(3, 2, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
        indexed.fill(200);
        for (const QImage& picture : {mono, indexed}) {
            const QImage safe = WithFullColourTable(picture);
            QVERIFY(IndexesInTable(safe));
            // The colours it had are kept.
            QCOMPARE(safe.colorTable().mid(0, picture.colorCount()), picture.colorTable());
        }
        QImage rgb(2, 2, QImage::Format_RGB32);
        rgb.fill(Qt::red);
        QCOMPARE(WithFullColourTable(rgb), rgb);
    }

    void aBadThumbnailBlobShowsEmpty_data() {
        QTest::addColumn<QString>("blobHex");
        QTest::newRow("header only") << QStringLiteral("424d0102");
        QTest::newRow("huge header") << QString::fromLatin1(kHugeHeaderHex);
    }
    void aBadThumbnailBlobShowsEmpty() {
        QFETCH(QString, blobHex);
        TItemsWindow w;
        TPgImages* page = OpenImages(
            w, QString::fromLatin1(kImagesSql) +
                   QStringLiteral("UPDATE tblIMAGES SET IMAGE = x'%1', ORIG_FILENAME = "
                                  "'x.png', IMG_FILENAME = 'ITM12-IMG7.png' WHERE ID = 7;")
                       .arg(blobHex));
        QVERIFY(page);
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        page->EnableControls();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QVERIFY(page->img1->pixmap().isNull());
        QCOMPARE(page->lblImageNameValue->text(), QStringLiteral("x.png"));
        QCOMPARE(page->Grid1->CellText(2, RowOfID(page->Grid1, 7)), QStringLiteral("front"));
    }

    // Saving an edited description writes IMAGE back as it was read: a thumbnail this program
    // cannot read is kept, a readable one in another format is not re-encoded as BMP.
    void savingADescriptionKeepsTheStoredThumbnail_data() {
        QTest::addColumn<QByteArray>("blob");
        QTest::newRow("png") << PngFile(12, 9);
        QTest::newRow("unreadable") << QByteArray("written by another program\x01\x02", 28);
        QTest::newRow("huge header") << QByteArray::fromHex(kHugeHeaderHex);
    }
    void savingADescriptionKeepsTheStoredThumbnail() {
        QFETCH(QByteArray, blob);
        TItemsWindow w;
        TPgImages* page =
            OpenImages(w, QString::fromLatin1(kImagesSql) +
                              QStringLiteral("UPDATE tblIMAGES SET IMAGE = x'%1' WHERE ID = 7;")
                                  .arg(QString::fromLatin1(blob.toHex())));
        QVERIFY(page);
        QVERIFY(EditCell(page->Grid1, 2, RowOfID(page->Grid1, 7), QStringLiteral("side")));
        w.Main->actTblSave->trigger();
        QVERIFY(page->NoUnsavedChanges);
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT DESCR, hex(IMAGE) FROM tblIMAGES WHERE "
                                               "ID = 7")),
                 QStringLiteral("side|") + QString::fromLatin1(blob.toHex().toUpper()));
    }

    // A picture file whose pixels index past its palette is safe to draw and to copy.
    void aPictureWithPixelsPastItsPaletteAttachesAndCopies() {
        TItemsWindow w;
        TPgImages* page = OpenImages(w);
        QVERIFY(page);
        const QString file = w.Env.Path(QStringLiteral("Odd.bmp"));
        WriteTextFile(file, BmpFile(4, 2, 8, 8));
        Attach(w, page, 7, file);
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(page->img1->pixmap().size(), QSize(100, 50));
        QCOMPARE(StoredThumbnail(w.File(), 7), QSize(100, 50));
        page->btnImageCopy->click();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(4, 2));
        QVERIFY(IndexesInTable(copied));
    }

    void viewSaveAsAndCopyWorkOnTheRowsCopy() {
        TItemsWindow w;
        TPgImages* page = OpenImages(w);
        QVERIFY(page);
        // A row without a picture: nothing to view, save or copy.
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 8));
        page->EnableControls();
        QVERIFY(page->lblImageNameValue->text().isEmpty());
        for (QPushButton* b : {page->btnImageView, page->btnImageSaveAs, page->btnImageCopy})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(page->btnImageReplace->isEnabled());

        Attach(w, page, 8, WritePicture(w.Env.Path(QStringLiteral("Big.png")), 640, 480, Qt::blue));
        for (QPushButton* b : {page->btnImageView, page->btnImageSaveAs, page->btnImageCopy})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        const QString copy = QDir(ImagesFolder(w)).filePath(QStringLiteral("ITM12-IMG8.png"));
        page->btnImageView->click();
        QCOMPARE(w.Env.ShellOpened, QStringList{copy});
        page->btnImageCopy->click();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
        const QString target = w.Env.Path(QStringLiteral("Saved.png"));
        w.Env.Dialogs.FileAnswers.enqueue(target);
        page->btnImageSaveAs->click();
        QCOMPARE(w.Env.Dialogs.FileRequests.last().Title, QStringLiteral("Save Image As"));
        QCOMPARE(QImage(target).size(), QSize(640, 480));
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
    }

    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        TPgImages* page = OpenImages(
            w, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 40) INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR) "
                              "SELECT i, 12, 2459000.5, 'img' || i FROM n;"));
        QVERIFY(page);
        TKGrid* grid = page->Grid1;
        QCOMPARE(grid->RowCount(), 41);
        for (int row = 1; row < 41; ++row)
            QVERIFY(EditCell(grid, 2, row, QStringLiteral("new %1").arg(grid->RowID(row))));
        for (int row = 1; row < 41; ++row) {
            grid->FocusCell(1, row);
            page->EnableControls();
            grid->repaint();
        }
        QCOMPARE(ImagesCache().PinnedCount(), 40);
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblIMAGES WHERE DESCR = "
                                               "'new ' || ID")),
                 QStringLiteral("40"));
        // Sixteen records, or the rows on screen when more fit.
        QVERIFY(ImagesCache().Count() <= qMax(16, grid->VisibleRowCount() + 2));
    }
};

QTEST_MAIN(TestImagesPage)
#include "tst_imagespage.moc"
