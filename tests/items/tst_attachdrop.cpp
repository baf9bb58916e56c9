// Files dropped on the Images and Documents tabs, as a file manager drops them (a QDropEvent whose
// QMimeData carries file URLs, delivered to the grid): one new row per file, attached as
// New / Replace attaches (copy, names, thumbnail), unusable files reported and leaving no row,
// drags that carry no local file refused, and a drop while a row is marked for deletion that
// touches no other row.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "common/FileDrops.h"
#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "shell/SharedState.h"

using namespace subpagestest;

namespace {

// Runs drops on the two attachment pages from end to end. Each test opens its own window and
// inventory with item 12 selected, drops files on the viewport of the page's grid, and then reads
// the result from outside the page: the database rows, the companion folder on disk and the
// recorded message boxes. The seeded row 7 stands for what was there before, so the queries
// separate new rows from old ones by ID. CurrentItemID is state shared by the whole program, so
// the test that changes it puts it back.
const char* const kRowsSql =
    "INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR) VALUES (7, 12, 2459000.5, 'front');"
    "INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DATE, DESCR) VALUES (7, 12, 2459000.5, 'manual');";

// The result says whether the target took the drop. The refusal test relies on false for a drag
// that is turned down, and the others require true before they look at any rows.
bool Drop(QWidget* target, const QStringList& files) {
    return DropFiles(target, files);
}

}  // namespace

class TestAttachDrop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picturesDroppedOnImages() {
        TItemsWindow w;
        auto* page =
            OpenSubPage<TImagesPage>(w, QStringLiteral("Home.db3"), 12, &TMainWindow::actViewImages,
                                     QString::fromLatin1(kRowsSql));
        QVERIFY(page);
        // The two pictures differ in shape and format, so both a landscape PNG and a portrait JPEG
        // go through the thumbnail and naming steps in one drop.
        const QString wide = WritePicture(w.Env.Path(QStringLiteral("wide.png")), 400, 300);
        const QString tall = WritePicture(w.Env.Path(QStringLiteral("tall.jpg")), 300, 400);
        QVERIFY(Drop(page->Grid1->viewport(), {wide, tall}));
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        // The header row is subtracted: the seeded row and two new ones make 3.
        QCOMPARE(page->Grid1->RowCount() - 1, 3);
        // Sorting by original name makes the order independent of the IDs handed out: tall.jpg
        // comes first although wide.png was dropped first. The joined fields are split below as 0
        // ID, 1 item, 2 original name, 3 copy name, 4 thumbnail flag.
        const QStringList rows =
            Rows(w.File(), QStringLiteral("SELECT ID, ITEM_ID, ORIG_FILENAME, IMG_FILENAME, "
                                          "length(IMAGE) > 0 FROM tblIMAGES WHERE ID <> 7 "
                                          "ORDER BY ORIG_FILENAME"));
        QCOMPARE(rows.size(), 2);
        for (const QString& row : rows) {
            const QStringList f = row.split(QLatin1Char('|'));
            const QString ext = f[2].section(QLatin1Char('.'), -1);
            QCOMPARE(f[1], QStringLiteral("12"));
            // The copy's name comes from the item, the row's own ID and the original extension. A
            // row with ID 8 made from tall.jpg must name ITM12-IMG8.jpg.
            QCOMPARE(f[3], QStringLiteral("ITM12-IMG") + f[0] + QLatin1Char('.') + ext);
            QCOMPARE(f[4], QStringLiteral("1"));  // the thumbnail is stored
            QVERIFY(QFileInfo::exists(w.Env.Path(QStringLiteral("HomeImages/")) + f[3]));
        }
        QCOMPARE(rows[0].section(QLatin1Char('|'), 2, 2), QStringLiteral("tall.jpg"));
        QCOMPARE(rows[1].section(QLatin1Char('|'), 2, 2), QStringLiteral("wide.png"));
        // The test never triggers a save, yet the rows were read from the database file above, so
        // the drop has to store its rows itself and leave nothing pending.
        QVERIFY(page->NoUnsavedChanges);
    }

    void anUnusableFileLeavesNoRow() {
        TItemsWindow w;
        auto* page =
            OpenSubPage<TImagesPage>(w, QStringLiteral("Home.db3"), 12, &TMainWindow::actViewImages,
                                     QString::fromLatin1(kRowsSql));
        QVERIFY(page);
        const QString good = WritePicture(w.Env.Path(QStringLiteral("good.png")), 50, 40);
        // The name ends in .png but the content is plain text, so the refusal has to come from
        // reading the file and not from its extension.
        const QString text = w.Env.Path(QStringLiteral("notes.png"));
        WriteTextFile(text, "not a picture");
        // The unusable file comes first, which shows that a failure does not stop the files after
        // it.
        QVERIFY(Drop(page->Grid1->viewport(), {text, good}));
        const QStringList messages = w.Env.Dialogs.MessageTexts();
        QCOMPARE(messages.size(), 1);
        // Just the beginning is compared, up to the opening quote of the reason; the rest of the
        // message is left open.
        QVERIFY2(messages[0].startsWith(QStringLiteral("This file was not attached:\r\n\r\n") +
                                        QDir::toNativeSeparators(text) +
                                        QStringLiteral(": The picture \"")),
                 qPrintable(messages[0]));
        QCOMPARE(
            Rows(w.File(), QStringLiteral("SELECT ORIG_FILENAME FROM tblIMAGES WHERE ID <> 7")),
            QStringList{"good.png"});
        QCOMPARE(page->Grid1->RowCount() - 1, 2);
        // One file in the folder means that the refused file left no copy behind, besides leaving
        // no row.
        QCOMPARE(Files(w.Env.Path(QStringLiteral("HomeImages"))).size(), 1);
    }

    void filesDroppedOnDocuments() {
        TItemsWindow w;
        auto* page =
            OpenSubPage<TDocumentsPage>(w, QStringLiteral("Home.db3"), 12,
                                        &TMainWindow::actViewDocs, QString::fromLatin1(kRowsSql));
        QVERIFY(page);
        const QString pdf = w.Env.Path(QStringLiteral("receipt.pdf"));
        // A name without a dot covers the case where there is no extension to carry over to the
        // copy.
        const QString txt = w.Env.Path(QStringLiteral("notes"));
        WriteTextFile(pdf, "%PDF-1.4 fake");
        WriteTextFile(txt, "no extension");
        QVERIFY(Drop(page->Grid1->viewport(), {pdf, txt}));
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        const QStringList rows = Rows(
            w.File(), QStringLiteral("SELECT ID, ORIG_FILENAME, DOC_FILENAME FROM tblDOCUMENTS "
                                     "WHERE ID <> 7 ORDER BY ORIG_FILENAME"));
        QCOMPARE(rows.size(), 2);
        const QStringList notes = rows[0].split(QLatin1Char('|'));
        const QStringList receipt = rows[1].split(QLatin1Char('|'));
        // Without an extension the copy's name ends at the row ID, with no trailing dot: ID 8
        // gives ITM12-DOC8, while the PDF with ID 9 would give ITM12-DOC9.pdf.
        QCOMPARE(notes[2], QStringLiteral("ITM12-DOC") + notes[0]);
        QCOMPARE(receipt[2], QStringLiteral("ITM12-DOC") + receipt[0] + QStringLiteral(".pdf"));
        QFile copy(w.Env.Path(QStringLiteral("HomeDocs/")) + receipt[2]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 fake"));
    }

    // Dropped while the current row is marked for deletion: the save before the drop deletes
    // it, and every dropped file goes to a new row of its own, never to a row that was there.
    void aDropOnAMarkedRowTouchesNoOtherRow() {
        TItemsWindow w;
        // Row 8 is the bystander. Once row 7 is deleted, row 8 is the one left in the grid, so a
        // drop that reused an existing row would overwrite its name or its picture.
        auto* page = OpenSubPage<TImagesPage>(
            w, QStringLiteral("Home.db3"), 12, &TMainWindow::actViewImages,
            QString::fromLatin1(kRowsSql) +
                QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR, ORIG_FILENAME, "
                               "IMG_FILENAME) VALUES (8, 12, 2459001.5, 'back', 'Back.png', "
                               "'ITM12-IMG8.png');"));
        QVERIFY(page);
        const QString back = w.Env.Path(QStringLiteral("HomeImages/ITM12-IMG8.png"));
        QVERIFY(!WritePicture(back, 40, 30, Qt::blue).isEmpty());
        // The delete action works on the focused row, so the focus has to be on row 7 before it is
        // triggered.
        page->Grid1->FocusCell(1, RowOfID(page->Grid1, 7));
        w.Main->actRowDelete->trigger();
        const QString tall = WritePicture(w.Env.Path(QStringLiteral("tall.png")), 30, 40);
        QVERIFY(Drop(page->Grid1->viewport(), {tall}));
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join(";")));
        // Row 7 is gone without the test asking for a save, and row 8 still has its original name.
        QCOMPARE(Rows(w.File(), QStringLiteral("SELECT ID, ORIG_FILENAME FROM tblIMAGES WHERE ID "
                                               "IN (7, 8)")),
                 QStringList{QStringLiteral("8|Back.png")});
        // The sizes tell the pictures apart: the bystander's is 40 by 30 and the dropped one 30 by
        // 40, so an overwritten copy would show here.
        QCOMPARE(QImage(back).size(), QSize(40, 30));
        QCOMPARE(Rows(w.File(), QStringLiteral("SELECT ORIG_FILENAME FROM tblIMAGES WHERE ID > 8")),
                 QStringList{QStringLiteral("tall.png")});
    }

    void dragsWithoutLocalFilesAreRefused() {
        TItemsWindow w;
        auto* page =
            OpenSubPage<TDocumentsPage>(w, QStringLiteral("Home.db3"), 12,
                                        &TMainWindow::actViewDocs, QString::fromLatin1(kRowsSql));
        QVERIFY(page);
        const QString file = w.Env.Path(QStringLiteral("a.txt"));
        WriteTextFile(file, "a");
        QVERIFY(!Drop(page->Grid1->viewport(), {QStringLiteral("https://example.org/a.pdf")}));
        QVERIFY(!Drop(page->Grid1->viewport(), {w.Env.Path(QString())}));  // a folder
        // No current item: nothing to attach to.
        const qint64 item = CurrentItemID;
        CurrentItemID = 0;
        const bool dropped = Drop(page->Grid1->viewport(), {file});
        // The item is restored before the result is checked, because a failing QVERIFY returns at
        // once and would leave 0 in the shared variable for whatever runs next.
        CurrentItemID = item;
        QVERIFY(!dropped);
        // The one row is the seeded one, so none of the three refused drops added anything.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblDOCUMENTS")),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestAttachDrop)
#include "tst_attachdrop.moc"
