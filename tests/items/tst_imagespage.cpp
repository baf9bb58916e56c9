// The Images tab: attaching and replacing pictures (copies in the images folder, thumbnails in
// the database), viewing, saving and copying them, and the mends: the row follows its copy at
// once, failed copies and unreadable pictures change nothing, a bad thumbnail blob shows empty,
// and edits outlive the bounded images cache. Stored thumbnail blobs are outside input: one that
// declares a huge picture in a few bytes reads as no thumbnail instead of a huge allocation, and
// pictures whose pixels index past their palette are safe to draw. Big photos (48 megapixels and
// more) attach and copy, camera orientation is applied, a row marked for deletion takes no new
// picture, and the side panel's buttons stay where they are.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "common/HostileThumbnails.h"
#include "common/PhonePictures.h"
#include "controls/DialogBackend.h"
#include "items/ImagesPage.h"
#include "items/PictureFile.h"
#include "shell/Settings.h"
#include "storage/RecordTypes.h"
#include "storage/Thumbnail.h"

using namespace subpagestest;

namespace {

// Item 12 with image 7 (no file yet) and image 8.
const char* const kImagesSql =
    "INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR) VALUES (7, 12, 2459000.5, 'front'), "
    "(8, 12, 2459001.5, 'back');";

TImagesPage* OpenImages(TItemsWindow& w, const QString& sql = QString::fromLatin1(kImagesSql)) {
    return OpenSubPage<TImagesPage>(w, QStringLiteral("Home.db3"), 12, &TMainWindow::actViewImages,
                                    sql);
}

// Chooses file through "New / Replace ..." on the row of image id.
void Attach(TItemsWindow& w, TImagesPage* page, qint64 id, const QString& file) {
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

// A JPEG of w x h (wide red left half, blue right half) carrying an EXIF orientation tag (1 to
// 8, 0 for no EXIF at all).
QByteArray JpegWithOrientation(int w, int h, quint16 orientation) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    if (orientation == 0)
        return jpeg;
    // APP1 "Exif": a big-endian TIFF header and one IFD with the Orientation entry (0x0112).
    QByteArray tiff = QByteArray::fromHex(
        "4d4d002a00000008"
        "0001"
        "01120003000000010000000000000000");
    qToBigEndian<quint16>(orientation, tiff.data() + 8 + 2 + 8);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe10000") + payload;
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A small JPEG whose frame header declares w x h pixels.
QByteArray JpegDeclaring(quint16 w, quint16 h) {
    QByteArray jpeg = JpegWithOrientation(16, 8, 0);
    const int frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    if (frame < 0)
        return QByteArray();
    qToBigEndian<quint16>(h, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(w, jpeg.data() + frame + 7);
    return jpeg;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
        TImagesPage* page = OpenImages(w);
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
        TImagesPage* page = OpenImages(w);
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
        TImagesPage* page = OpenImages(w);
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

    // Damaged phone photos are outside input: a HEIC cut short or with a box that lies about its
    // size is refused with the reason, for the thumbnail and the copy alike, and never crashes.
    void damagedHeicFilesAreRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut after the type box") << "ftyp";
        QTest::newRow("cut in half") << "half";
        QTest::newRow("box size past the end") << "box";
        QTest::newRow("type box only, then noise") << "noise";
    }

    void damagedHeicFilesAreRefused() {
        QFETCH(QString, damage);
        TQivTestEnv env;
        const QString good = env.Path(QStringLiteral("good.heic"));
        QVERIFY2(WriteHeic(HalvesPicture(64, 48), good), "heif-enc (libheif-examples) is needed");
        QByteArray bytes = ReadFile(good);
        const int ftyp = qFromBigEndian<quint32>(bytes.constData());
        if (damage == QLatin1String("ftyp"))
            bytes.truncate(ftyp);
        else if (damage == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("box"))
            qToBigEndian<quint32>(0x7ffffff0u, bytes.data() + ftyp);
        else
            bytes = bytes.left(ftyp) + QByteArray(4096, '\x5a');
        const QString file = env.Path(QStringLiteral("IMG_0001.HEIC"));
        WriteTextFile(file, bytes);
        QString error;
        QVERIFY(ThumbnailFromFile(file, kThumbnailSize, error).isNull());
        QVERIFY2(error.startsWith(QStringLiteral("The picture \"")), qPrintable(error));
        error.clear();
        QVERIFY(FullPictureFromFile(file, error).isNull());
        QVERIFY2(!error.isEmpty(), "no reason given");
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
        TImagesPage* page = OpenImages(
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

    // The current row shows its own stored thumbnail, however the rows were read before; the
    // rows the grid only reads for their texts decode no picture.
    void storedThumbnailsShowOnTheCurrentRowOnly() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(
            w, QString::fromLatin1(kImagesSql) +
                   QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR) VALUES (9, 12, "
                                  "'side');"
                                  "UPDATE tblIMAGES SET IMAGE = x'%1' WHERE ID = 7;"
                                  "UPDATE tblIMAGES SET IMAGE = x'%2' WHERE ID = 8;")
                       .arg(QString::fromLatin1(PngFile(30, 20).toHex()),
                            QString::fromLatin1(PictureBytes(24, 12, "BMP", Qt::blue).toHex())));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        const struct {
            qint64 ID;
            QSize Shown;
        } rows[] = {{8, QSize(24, 12)}, {9, QSize(0, 0)}, {7, QSize(30, 20)}, {8, QSize(24, 12)}};
        for (const auto& row : rows) {
            ImagesCache().Clear();
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) grid->CellText(2, r);
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
                QVERIFY(!ImagesCache().GetItem(grid->RowID(r))->Picture);
            grid->FocusCell(1, RowOfID(grid, row.ID));
            page->EnableControls();
            QCOMPARE(page->img1->pixmap().size(), row.Shown);
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
                QCOMPARE(bool(ImagesCache().GetItem(grid->RowID(r))->Picture),
                         grid->RowID(r) == row.ID);
        }
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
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
        TImagesPage* page =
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
        TImagesPage* page = OpenImages(w);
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
        TImagesPage* page = OpenImages(w);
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

    // New / Replace with several pictures chosen at once: the first replaces the current row's,
    // each further one gets a row of its own; one that is no picture leaves no row and is named
    // in one Error box.
    void newReplaceTakesSeveralPictures() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(w);
        QVERIFY(page);
        const QString a = WritePicture(w.Env.Path(QStringLiteral("a.png")), 40, 30, Qt::red);
        const QString b = WritePicture(w.Env.Path(QStringLiteral("b.bmp")), 30, 40, Qt::blue);
        const QString bad = w.Env.Path(QStringLiteral("c.jpg"));
        WriteTextFile(bad, "not a picture");
        const QString d = WritePicture(w.Env.Path(QStringLiteral("d.png")), 20, 20, Qt::green);
        Attach(w, page, 7, QStringList{a, b, bad, d}.join(QLatin1Char('\n')));
        QVERIFY(w.Env.Dialogs.FileRequests.last().Multiple);
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("This file was not attached:\r\n\r\n") + bad +
                             QStringLiteral(": The picture \"") + bad +
                             QStringLiteral("\" cannot be read: Unsupported image format")});
        QCOMPARE(Rows(w.File(), QStringLiteral("SELECT ID, ORIG_FILENAME FROM tblIMAGES WHERE "
                                               "ITEM_ID = 12 ORDER BY ID")),
                 (QStringList{"7|a.png", "8|<null>", "9|b.bmp", "10|d.png"}));
        QCOMPARE(Files(ImagesFolder(w)),
                 (QStringList{"ITM12-IMG10.png", "ITM12-IMG7.png", "ITM12-IMG9.bmp"}));
        QCOMPARE(StoredThumbnail(w.File(), 9), QSize(75, 100));
        QCOMPARE(page->Grid1->RowCount(), 5);
        QVERIFY(page->NoUnsavedChanges);
    }

    // Phone photos: HEIC made by libheif's own encoder, WebP and TIFF through Qt's format
    // plugins, and a HEIC named as a JPEG (the content decides). Each gives its thumbnail, upright
    // and in its colours, and Copy puts the whole picture on the clipboard.
    void phonePicturesAttachAndCopy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");  // "heic": made with heif-enc
        QTest::newRow("HEIC from a phone") << "IMG_0042.HEIC" << QByteArray("heic");
        QTest::newRow("HEIF") << "photo.heif" << QByteArray("heic");
        QTest::newRow("HEIC named .jpg") << "sent.jpg" << QByteArray("heic");
        QTest::newRow("WebP") << "shared.webp" << QByteArray("webp");
        QTest::newRow("TIFF") << "scan.tif" << QByteArray("tiff");
    }

    void phonePicturesAttachAndCopy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        TItemsWindow w;
        TImagesPage* page = OpenImages(w);
        QVERIFY(page);
        const QImage picture = HalvesPicture(200, 100);
        const QString file = w.Env.Path(name);
        if (format == "heic") {
            QVERIFY2(WriteHeic(picture, file), "heif-enc (libheif-examples) is needed");
            QVERIFY(ReadFile(file).mid(4, 8) == "ftypheic");
        } else {
            QImageWriter writer(file, format);
            QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
        }
        Attach(w, page, 7, file);
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QVERIFY(QtNameFilters(w.Env.Dialogs.FileRequests.last().Filter)
                    .constFirst()
                    .contains(QStringLiteral(
                        "*.jpg *.jpeg *.png *.bmp *.gif *.webp *.heic *.heif *.tif *.tiff")));
        const QImage shown = page->img1->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(100, 50));
        QCOMPARE(StoredThumbnail(w.File(), 7), QSize(100, 50));
        const auto reddish = [](QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; };
        const auto bluish = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; };
        QVERIFY(reddish(shown.pixel(20, 25)) && bluish(shown.pixel(80, 25)));
        page->btnImageCopy->click();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(200, 100));
        QVERIFY(reddish(copied.pixel(40, 50)) && bluish(copied.pixel(160, 50)));
        QGuiApplication::clipboard()->clear();
    }

    // Photos beyond Qt's reader limit (128 MB at once): the thumbnail is decoded at its own size,
    // Copy reads the whole picture with room for it.
    void bigPicturesAttachAndCopy_data() {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("8000 x 6000 JPEG") << "jpg" << QSize(8000, 6000) << QSize(100, 75);
        QTest::newRow("6000 x 8000 PNG") << "png" << QSize(6000, 8000) << QSize(75, 100);
    }
    void bigPicturesAttachAndCopy() {
        QFETCH(QString, ext);
        QFETCH(QSize, size);
        QFETCH(QSize, thumbnail);
        TItemsWindow w;
        TImagesPage* page = OpenImages(w);
        QVERIFY(page);
        const QString file = w.Env.Path(QStringLiteral("Big.") + ext);
        {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            QImageWriter writer(file);
            QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
        }
        // Qt's limit of this build for one picture; the full picture is above it.
        QVERIFY(qint64(size.width()) * size.height() * 4 >
                qint64(QImageReader::allocationLimit()) * 1024 * 1024);
        Attach(w, page, 7, file);
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(page->img1->pixmap().size(), thumbnail);
        QCOMPARE(StoredThumbnail(w.File(), 7), thumbnail);
        const int limit = QImageReader::allocationLimit();
        page->btnImageCopy->click();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), size);
        QGuiApplication::clipboard()->clear();
        // Raised for that one read only.
        QCOMPARE(QImageReader::allocationLimit(), limit);
    }

    // The thumbnail never needs the full picture: it is made under a limit far below it.
    void thumbnailsAreDecodedSmall_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("JPEG") << "JPG";
        QTest::newRow("PNG") << "PNG";
    }
    void thumbnailsAreDecodedSmall() {
        QFETCH(QString, format);
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Wide"));
        WriteTextFile(file, PictureBytes(4000, 3000, qPrintable(format), Qt::darkGreen));
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(8);
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        QString error;
        QCOMPARE(ThumbnailFromFile(file, kThumbnailSize, error).size(), QSize(100, 75));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A picture whose header declares more than Copy takes is refused as too large, without
    // the memory for it ever being asked for.
    void aPictureTooLargeToCopyIsReported() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(
            w, QString::fromLatin1(kImagesSql) +
                   QStringLiteral("UPDATE tblIMAGES SET ORIG_FILENAME = 'Scan.jpg', IMG_FILENAME = "
                                  "'ITM12-IMG7.jpg' WHERE ID = 7;"));
        QVERIFY(page);
        const QString copy = QDir(ImagesFolder(w)).filePath(QStringLiteral("ITM12-IMG7.jpg"));
        WriteTextFile(copy, JpegDeclaring(20000, 20000));
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        page->EnableControls();
        QGuiApplication::clipboard()->clear();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("allocation limit")));
        page->btnImageCopy->click();
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The picture \"") + QDir::toNativeSeparators(copy) +
                             QStringLiteral("\" is too large to copy (20000 x 20000 pixels; at "
                                            "most 134 megapixels).")});
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    // A camera's orientation tag turns the thumbnail and the clipboard copy upright.
    void cameraOrientationIsApplied_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<bool>("blueOnTop");  // where the picture's right half ends up
        QTest::newRow("none") << 0 << QSize(80, 40) << QSize(100, 50) << false;
        QTest::newRow("upright") << 1 << QSize(80, 40) << QSize(100, 50) << false;
        QTest::newRow("turned right") << 6 << QSize(40, 80) << QSize(50, 100) << false;
        QTest::newRow("turned left") << 8 << QSize(40, 80) << QSize(50, 100) << true;
        QTest::newRow("upside down") << 3 << QSize(80, 40) << QSize(100, 50) << false;
    }
    void cameraOrientationIsApplied() {
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        QFETCH(QSize, thumbnail);
        QFETCH(bool, blueOnTop);
        TItemsWindow w;
        TImagesPage* page = OpenImages(w);
        QVERIFY(page);
        const QString file = w.Env.Path(QStringLiteral("Photo.jpg"));
        WriteTextFile(file, JpegWithOrientation(80, 40, quint16(orientation)));
        Attach(w, page, 7, file);
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(page->img1->pixmap().size(), thumbnail);
        QCOMPARE(StoredThumbnail(w.File(), 7), thumbnail);
        page->btnImageCopy->click();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), upright);
        // Which half is blue tells the turn apart from a mirror or the other way round.
        const bool tall = upright.height() > upright.width();
        const QColor first =
            copied.pixelColor(tall ? upright.width() / 2 : 5, tall ? 5 : upright.height() / 2);
        const bool firstIsBlue = first.blue() > first.red();
        QCOMPARE(firstIsBlue, tall ? blueOnTop : orientation == 3);
    }

    // A row marked for deletion goes at the next save: New / Replace is off on it, and even
    // asked directly it never puts the picked file on the row that becomes current.
    void aMarkedRowTakesNoNewPicture() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(w);
        QVERIFY(page);
        Attach(w, page, 8, WritePicture(w.Env.Path(QStringLiteral("Back.png")), 40, 30, Qt::blue));
        const QString row8 =
            Text(w.File(), QStringLiteral("SELECT ORIG_FILENAME, IMG_FILENAME, "
                                          "hex(IMAGE) FROM tblIMAGES WHERE ID = 8"));
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        w.Main->actRowDelete->trigger();
        QVERIFY(page->Grid1->RowDeleted(RowOfID(page->Grid1, 7)));
        QVERIFY(!page->btnImageReplace->isEnabled());
        const QString other = WritePicture(w.Env.Path(QStringLiteral("Other.png")), 30, 40);
        w.Env.Dialogs.FileAnswers.enqueue(other);
        page->btnImageReplaceClick();
        QVERIFY(w.Env.Dialogs.FileRequests.size() == 1);  // only the first Attach asked
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ORIG_FILENAME, IMG_FILENAME, hex(IMAGE) "
                                               "FROM tblIMAGES WHERE ID = 8")),
                 row8);
        QCOMPARE(Files(ImagesFolder(w)), QStringList{QStringLiteral("ITM12-IMG8.png")});
        // Unmarked, it takes one again.
        w.Main->actRowDelete->trigger();
        QVERIFY(page->btnImageReplace->isEnabled());

        // Another row marked: the picture goes to the current row, found again after the save
        // that deleted the marked one.
        w.Env.Dialogs.FileAnswers.clear();
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        w.Main->actRowDelete->trigger();
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 8));
        page->EnableControls();
        QVERIFY(page->btnImageReplace->isEnabled());
        Attach(w, page, 8, other);
        QCOMPARE(RowOfID(page->Grid1, 7), -1);
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ID, ORIG_FILENAME FROM tblIMAGES")),
                 QStringLiteral("8|Other.png"));
        QCOMPARE(Files(ImagesFolder(w)), QStringList{QStringLiteral("ITM12-IMG8.png")});
    }

    // View, Save As and Copy never use an IMG_FILENAME that leads out of the images folder.
    void aStoredNameOutsideTheFolderIsNotCopied() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(
            w, QString::fromLatin1(kImagesSql) +
                   QStringLiteral("UPDATE tblIMAGES SET ORIG_FILENAME = 'x.png', IMG_FILENAME = "
                                  "'../Secret.png' WHERE ID = 7;"));
        QVERIFY(page);
        WritePicture(w.Env.Path(QStringLiteral("Secret.png")), 30, 20);
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        page->EnableControls();
        QGuiApplication::clipboard()->clear();
        page->btnImageCopy->click();
        page->btnImageView->click();
        page->btnImageSaveAs->click();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 3);
        for (const QString& text : w.Env.Dialogs.MessageTexts())
            QVERIFY2(text.contains(QStringLiteral("\"../Secret.png\" stored for this row is not a "
                                                  "plain name")),
                     qPrintable(text));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QVERIFY(w.Env.ShellOpened.isEmpty());
        QVERIFY(w.Env.Dialogs.FileRequests.isEmpty());
    }

    // The buttons beside the grid stay in one place whatever the row shows: a thumbnail or none,
    // a short name, a long one or none.
    void theSideButtonsStayInOnePlace() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(
            w,
            QString::fromLatin1(kImagesSql) +
                QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR) VALUES (9, 12, 'x');"));
        QVERIFY(page);
        Attach(w, page, 7, WritePicture(w.Env.Path(QStringLiteral("Lamp.png")), 400, 300));
        Attach(w, page, 9,
               WritePicture(w.Env.Path(QStringLiteral("A rather long picture name that wraps over "
                                                      "two lines.png")),
                            30, 400));
        const auto place = [page](qint64 id) {
            page->Grid1->FocusCell(1, RowOfID(page->Grid1, id));
            page->EnableControls();
            QApplication::processEvents();
            QList<QRect> places;
            for (QWidget* b : {page->btnImageReplace, page->btnImageView, page->btnImageSaveAs,
                               page->btnImageCopy})
                places << QRect(b->mapTo(page, QPoint(0, 0)), b->size());
            return places;
        };
        const QList<QRect> withThumbnail = place(7);
        QVERIFY(!page->img1->pixmap().isNull());
        const QList<QRect> without = place(8);
        QVERIFY(page->img1->pixmap().isNull());
        QVERIFY(page->lblImageNameValue->text().isEmpty());
        QCOMPARE(without, withThumbnail);
        QCOMPARE(place(9), withThumbnail);
        // Below the thumbnail, not over it.
        QVERIFY(withThumbnail.first().top() >=
                page->img1->mapTo(page, QPoint(0, page->img1->height())).y());
    }

    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        TImagesPage* page = OpenImages(
            w, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 40) INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR) "
                              "SELECT i, 12, 2459000.5, 'img' || i FROM n;"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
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
