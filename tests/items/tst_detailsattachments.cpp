// Pictures and documents attached from the item details dialog ("Add pictures...", "Add
// documents...", several at once, and files dropped on the dialog) go with the item when OK
// closes it and not on Cancel; files dropped on a row of the Items list attach to that item.
// Each becomes a row of its own with its copy in the companion folder and, for a picture, its
// thumbnail; a file that cannot be attached leaves nothing behind and is named in one Error box.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ItemsTestKit.h"
#include "common/FileDrops.h"
#include "common/PhonePictures.h"
#include "items/DetailsDialog.h"

using namespace itemstest;

namespace {

const char* const kItemsSql = "INSERT INTO tblITEMS (ID, DESCR) VALUES (12, 'Lamp'), (7, 'Chair');";

// The item's pictures and documents as "table|ORIG_FILENAME|copy name|thumbnail bytes > 0".
QStringList Attached(const QString& file, qint64 item) {
    return Rows(file, QStringLiteral("SELECT 'IMG', ORIG_FILENAME, IMG_FILENAME, LENGTH(IMAGE) > 0 "
                                     "FROM tblIMAGES WHERE ITEM_ID = %1 UNION ALL "
                                     "SELECT 'DOC', ORIG_FILENAME, DOC_FILENAME, 0 FROM "
                                     "tblDOCUMENTS WHERE ITEM_ID = %1 ORDER BY 1 DESC, 3")
                          .arg(item));
}

QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct TFixture {
    TFixture() {
        File =
            MakeInventory(W.Env.Path(QStringLiteral("Home.db3")), QString::fromLatin1(kItemsSql));
        Photo = W.Env.Path(QStringLiteral("IMG_0042.HEIC"));
        WriteHeic(HalvesPicture(200, 100), Photo);
        Scan = W.Env.Path(QStringLiteral("scan.png"));
        HalvesPicture(80, 120).save(Scan);
        Receipt = W.Env.Path(QStringLiteral("receipt.pdf"));
        WriteTextFile(Receipt, "%PDF-1.4 receipt");
        Broken = W.Env.Path(QStringLiteral("broken.jpg"));
        WriteTextFile(Broken, "no picture at all");
    }
    QString Images() const { return W.Env.Path(QStringLiteral("HomeImages")); }
    QString Docs() const { return W.Env.Path(QStringLiteral("HomeDocs")); }

    TItemsWindow W;
    QString File, Photo, Scan, Receipt, Broken;
};

}  // namespace

class TestDetailsAttachments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both buttons (several files each) and a drop, on an existing item: kept in the dialog,
    // written when OK closes it.
    void filesAddedInTheDialogGoWithTheItemOnOk() {
        TFixture f;
        QVERIFY(QFileInfo::exists(f.Photo));
        QVERIFY(f.W.Open(f.File));
        f.W.Select(12);
        const QString manual = f.W.Env.Path(QStringLiteral("manual.txt"));
        WriteTextFile(manual, "how to");
        f.W.Env.Dialogs.FileAnswers.enqueue(f.Photo + QLatin1Char('\n') + f.Scan);
        f.W.Env.Dialogs.FileAnswers.enqueue(f.Receipt);
        QStringList captions, pending;
        bool dropped = false, refused = true;
        QString shown;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* pictures = Child<QPushButton>(dialog, "btnAddPictures");
            auto* documents = Child<QPushButton>(dialog, "btnAddDocuments");
            captions << pictures->text() << documents->text();
            pictures->click();
            documents->click();
            // A drop mixes both: the picture is told by its content, the rest is a document.
            const QString photoAsDat = f.W.Env.Path(QStringLiteral("photo.dat"));
            QFile::copy(f.Scan, photoAsDat);
            dropped = DropFiles(dialog, {manual, photoAsDat, f.Receipt});
            // Nothing but local files is taken.
            refused = !DropFiles(dialog, {QStringLiteral("https://example.org/a.jpg")});
            auto* details = static_cast<TDetailsDialog*>(dialog);
            for (const QString& file : details->PendingPictures() + details->PendingDocuments())
                pending << QFileInfo(file).fileName();
            shown = Child<QLabel>(dialog, "lblAttachFiles")->text();
            // Nothing is written while the dialog is open.
            QVERIFY(Attached(f.File, 12).isEmpty());
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        f.W.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(captions, (QStringList{"Add pictures...", "Add documents..."}));
        QCOMPARE(f.W.Env.Dialogs.FileRequests.at(0).Title, QStringLiteral("Add Pictures"));
        QVERIFY(f.W.Env.Dialogs.FileRequests.at(0).Multiple);
        QVERIFY(f.W.Env.Dialogs.FileRequests.at(0).Filter.contains(QStringLiteral("*.heic")));
        QCOMPARE(f.W.Env.Dialogs.FileRequests.at(1).Title, QStringLiteral("Add Documents"));
        QVERIFY(dropped && refused);
        // The receipt chosen and dropped is listed once.
        QCOMPARE(pending, (QStringList{"IMG_0042.HEIC", "scan.png", "photo.dat", "receipt.pdf",
                                       "manual.txt"}));
        QCOMPARE(shown, QStringLiteral("Attached when OK saves the item. Pictures: IMG_0042.HEIC, "
                                       "scan.png, photo.dat; Documents: receipt.pdf, manual.txt"));
        QVERIFY2(f.W.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(f.W.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(
            Attached(f.File, 12),
            (QStringList{"IMG|IMG_0042.HEIC|ITM12-IMG1.HEIC|1", "IMG|scan.png|ITM12-IMG2.png|1",
                         "IMG|photo.dat|ITM12-IMG3.dat|1", "DOC|receipt.pdf|ITM12-DOC1.pdf|0",
                         "DOC|manual.txt|ITM12-DOC2.txt|0"}));
        QCOMPARE(Files(f.Images()),
                 (QStringList{"ITM12-IMG1.HEIC", "ITM12-IMG2.png", "ITM12-IMG3.dat"}));
        QCOMPARE(Files(f.Docs()), (QStringList{"ITM12-DOC1.pdf", "ITM12-DOC2.txt"}));
        // The HEIC's thumbnail is its picture: red left, blue right, 100 x 50.
        const QImage thumbnail = QImage::fromData(
            QByteArray::fromHex(Text(f.File, QStringLiteral("SELECT HEX(IMAGE) FROM tblIMAGES "
                                                            "WHERE ID = 1"))
                                    .toLatin1()),
            "BMP");
        QCOMPARE(thumbnail.size(), QSize(100, 50));
        QVERIFY(qRed(thumbnail.pixel(20, 25)) > 180 && qBlue(thumbnail.pixel(80, 25)) > 180);
    }

    // Cancel attaches nothing; on a new item OK attaches to that item; a file that is no picture
    // is named in the Error box and leaves no row and no copy.
    void cancelAttachesNothingAndRefusedFilesLeaveNothing() {
        TFixture f;
        QVERIFY(f.W.Open(f.File));
        f.W.Select(12);
        f.W.Env.Dialogs.FileAnswers.enqueue(f.Scan);
        TModalAnswer cancelled([&](QWidget* dialog) {
            Child<QPushButton>(dialog, "btnAddPictures")->click();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        f.W.Main->actRowEdit->trigger();
        QVERIFY(cancelled.Ran);
        QVERIFY(Attached(f.File, 12).isEmpty());
        QVERIFY(Files(f.Images()).isEmpty());

        f.W.Env.Dialogs.FileAnswers.enqueue(f.Broken + QLatin1Char('\n') + f.Scan);
        qint64 newItem = 0;
        TModalAnswer added([&](QWidget* dialog) {
            newItem = static_cast<TDetailsDialog*>(dialog)->Record->ID;
            Child<QPushButton>(dialog, "btnAddPictures")->click();
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        f.W.Main->actRowAdd->trigger();
        QVERIFY(added.Ran);
        QVERIFY(newItem > 12);
        QCOMPARE(f.W.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("This file was not attached:\r\n\r\n") + f.Broken +
                             QStringLiteral(": The picture \"") + f.Broken +
                             QStringLiteral("\" cannot be read: Unsupported image format")});
        QCOMPARE(Attached(f.File, newItem),
                 QStringList{QStringLiteral("IMG|scan.png|ITM%1-IMG1.png|1").arg(newItem)});
        QCOMPARE(Files(f.Images()), QStringList{QStringLiteral("ITM%1-IMG1.png").arg(newItem)});
    }

    // A drop on a row of the Items list attaches to that row's item, pictures and documents
    // alike; a row marked for deletion and the space below the rows take nothing.
    void filesDroppedOnAnItemsRowAttachToThatItem() {
        TFixture f;
        QVERIFY(f.W.Open(f.File));
        TDataGrid* grid = f.W.Grid();
        QWidget* rows = grid->viewport();
        const auto centreOf = [&](qint64 id) {
            return grid->CellRect(2, f.W.RowOf(id)).center() - rows->pos();
        };
        f.W.Select(12);
        QVERIFY(DropFiles(rows, {f.Photo, f.Receipt}, centreOf(7)));
        QVERIFY2(f.W.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(f.W.Env.Dialogs.MessageTexts().join(";")));
        QCOMPARE(Attached(f.File, 7), (QStringList{"IMG|IMG_0042.HEIC|ITM7-IMG1.HEIC|1",
                                                   "DOC|receipt.pdf|ITM7-DOC1.pdf|0"}));
        QVERIFY(Attached(f.File, 12).isEmpty());
        // The row the files went to is the current one.
        QCOMPARE(grid->RowID(grid->Row()), qint64(7));

        QVERIFY(!DropFiles(rows, {f.Scan}, QPoint(5, rows->height() - 2)));
        f.W.Select(12);
        f.W.Main->actRowDelete->trigger();
        QVERIFY(grid->RowDeleted(f.W.RowOf(12)));
        QVERIFY(!DropFiles(rows, {f.Scan}, centreOf(12)));
        QVERIFY(Attached(f.File, 12).isEmpty());
        QCOMPARE(Files(f.Images()), QStringList{QStringLiteral("ITM7-IMG1.HEIC")});
    }
};

QTEST_MAIN(TestDetailsAttachments)
#include "tst_detailsattachments.moc"
