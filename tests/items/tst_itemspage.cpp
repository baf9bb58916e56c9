// The Items tab driven through its grid and the main window's commands: listing, adding,
// duplicating, marking, saving (and failing to save), sorting, the unsaved-changes question and
// edits that must survive the bounded items cache.
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "ItemsTestKit.h"
#include "items/DetailsDialog.h"
#include "items/DetailsPage.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "shell/TabbedPageHost.h"
#include "storage/RecordTypes.h"

using namespace itemstest;

namespace {

// The IDs are out of order and of different lengths, so sorting by number (5, 7, 12, 120) differs
// from sorting as text (12, 120, 5, 7). The descriptions mix upper and lower case for the same
// reason. Item 5 has every column filled, which makes it the one to duplicate; its 2451544.5 is
// the Julian day of 2000-01-01 00:00. Items 5 and 12 share category 2, which the filter test
// counts on.
const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "VALESCTYPE_ID, CONDITION_ID, DT_ACQUIRED, DT_DISPOSED, MANUFACTURER, MODEL, MODEL_YR, "
    "SERIAL_NBR, BARCODE, AUTHOR, COPYRIGHT, NOTES) VALUES "
    "(7, 'cherry', 3, 3, 3, 3, 1, 3, NULL, NULL, '', '', 0, '', '', '', '', ''),"
    "(5, 'Lamp', 2, 2, 2, 2, 2, 2, 2451544.5, 2451600.75, 'Acme', 'L-1', 1999, 'SN1', 'BC1', "
    "'Ann', '(c) Acme', 'Bright'),"
    "(12, 'banana', 2, 3, 2, 3, 1, 1, NULL, NULL, 'Fruit Co', '', 2001, '', '', '', '', ''),"
    "(120, 'Apple', 3, 2, 3, 2, 2, 2, NULL, NULL, '', 'A', 2010, '', '', '', '', '');";

// Every column of an item but its ID.
const char* const kItemColumns =
    "DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, VALESCTYPE_ID, CONDITION_ID, "
    "DT_ACQUIRED, DT_DISPOSED, MANUFACTURER, MODEL, MODEL_YR, SERIAL_NBR, BARCODE, AUTHOR, "
    "COPYRIGHT, NOTES";

// There is no ORDER BY, so the rows come in whatever order SQLite's plan yields.
// headerClicksSortAndRefreshDropsTheOrder uses that order as the one a plain refresh must show, so
// a change of the tables or their order here can break it.
const QString kListSql = QStringLiteral(
    "SELECT A.ID FROM tblItems A , tblCategories B , tblSubCategories C , tblLocations D , "
    "tblOwners E , tblValEscTypes F , tblCONDITION G  WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = A.VALESCTYPE_ID "
    "AND G.ID = A.CONDITION_ID;");

const QString kUnsavedQuestion =
    QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?");

// Gives the row as one text with "|" between the columns. The ID is left out so that a copy can be
// compared with its source, and DESCR comes first, which duplicatingCopiesAboveTheSource relies on
// when it swaps the name.
QString ItemRow(const QString& file, qint64 id) {
    return Text(file, QStringLiteral("SELECT %1 FROM tblITEMS WHERE ID = %2")
                          .arg(QString::fromLatin1(kItemColumns))
                          .arg(id));
}

// Opens the details dialog of the current row through the Row Edit command and lets edit change
// it before pressing OK (or Cancel when ok is false).
bool EditCurrent(TItemsWindow& w, const std::function<void(TDetailsPage*)>& edit, bool ok = true) {
    // The answer has to be in place before the command is triggered: the command does not return
    // until the modal dialog is closed.
    TModalAnswer answer([&](QWidget* dialog) {
        // With no edit given, the dialog is just confirmed or cancelled.
        auto* page = dialog->findChild<TDetailsPage*>();
        if (page && edit)
            edit(page);
        Child<QPushButton>(dialog, ok ? "btnOK" : "btnCancel")->click();
    });
    w.Main->actRowEdit->trigger();
    // False means that no dialog came up, so the callers' QVERIFY also proves that the command
    // opened one.
    return answer.Ran;
}

}  // namespace

// Each test has its own window and its own inventory file. An edit or a deletion mark lives in
// memory until a save, so the tests compare three things: what the grid shows, the page's
// NoUnsavedChanges, and what a query finds in the file.
class TestItemsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void emptyInventoryOffersOnlyAddEditAndFilter() {
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Empty.db3"));
        // The file name is queued first because the command asks for it as soon as it is
        // triggered.
        w.Env.Dialogs.FileAnswers.enqueue(file);
        w.Main->actFileNewDB->trigger();
        QVERIFY(w.Page());
        // RowCount includes the header row, so 1 means no items. The other tests count the same
        // way: four items make 5.
        QCOMPARE(w.Grid()->RowCount(), 1);
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("0 Items in list"));
        QVERIFY(Child<QLabel>(w.Page(), "lblItemCount")->font().bold());
        QVERIFY(w.Main->actRowAdd->isEnabled());
        QVERIFY(w.Main->actRowEdit->isEnabled());
        QVERIFY(w.Main->actSetTblFilter->isEnabled() && w.Main->actSetTblFilter->isVisible());
        // Delete and Duplicate have no row to work on, Save has no change to write, and Refresh is
        // off for an empty list as well.
        for (QAction* a : {w.Main->actRowDelete, w.Main->actRowDuplicate, w.Main->actTblRefresh,
                           w.Main->actTblSave})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // The buttons follow the actions, and carry their command numbers.
        QVERIFY(!Child<QToolButton>(w.Page(), "btnSaveChanges")->isEnabled());
        QCOMPARE(TagOf(Child<QToolButton>(w.Page(), "btnSaveChanges")), 2255);
        QCOMPARE(TagOf(Child<QToolButton>(w.Page(), "btnSetFilter")), 2236);
        // Row Edit on no row does nothing.
        TModalAnswer none([](QWidget* dialog) { dialog->close(); });
        // If a dialog did open by mistake, the handler above would close it, so the test would
        // fail instead of hanging in a modal loop.
        w.Main->actRowEdit->trigger();
        QVERIFY(!none.Ran);
        // 0 stands for "no current record"; duplicatingCopiesAboveTheSource likewise checks that a
        // real row's ID is not 0.
        QCOMPARE(w.Page()->CurrentRecordID(), qint64(0));
    }

    void addingWritesTheItemAtOnce() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Add.db3")), kItemsSql)));
        const QString file = w.File();
        w.Select(5);
        // Cancel: the new item stays, with the table's defaults, above the row that was current.
        QString shownDescr, shownCat, shownDate;
        // Starts at -1 so that the 0 expected below must have been read from the dialog.
        int shownYear = -1;
        // The values are copied out while the dialog is up, because its widgets cannot be relied
        // on after it has closed.
        TModalAnswer cancel([&](QWidget* dialog) {
            auto* page = dialog->findChild<TDetailsPage*>();
            shownDescr = page->edtDescr->text();
            shownCat = page->cbbCat->currentText();
            shownDate = page->edtDT_ACQ->text();
            shownYear = page->seModelYr->value();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actRowAdd->trigger();
        QVERIFY(cancel.Ran);
        QCOMPARE(shownDescr, QStringLiteral("X"));
        QCOMPARE(shownCat, QStringLiteral("!_NS"));
        QVERIFY(shownDate.isEmpty());
        QCOMPARE(shownYear, 0);
        // The seeded IDs end at 120 and the new row gets a higher one, so the maximum is the row
        // just added.
        const qint64 added =
            Text(file, QStringLiteral("SELECT MAX(ID) FROM tblITEMS")).toLongLong();
        QCOMPARE(
            Text(
                file,
                QStringLiteral("SELECT DESCR, CATEGORY_ID FROM tblITEMS WHERE ID = %1").arg(added)),
            QStringLiteral("X|1"));
        // The new row took the place of item 5 and pushed it one down.
        QCOMPARE(w.RowOf(added) + 1, w.RowOf(5));
        QCOMPARE(w.Page()->CurrentRecordID(), added);
        // Although the dialog was cancelled, the row is already in the file with the values shown,
        // so there is nothing left to save.
        QVERIFY(!w.Grid()->RowModified(w.RowOf(added)));
        QVERIFY(w.Page()->NoUnsavedChanges);
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("5 Items in list"));

        // OK: the typed values live in memory until the save.
        TModalAnswer confirm([&](QWidget* dialog) {
            dialog->findChild<TDetailsPage*>()->edtDescr->setText(QStringLiteral("Kettle"));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        w.Main->actRowAdd->trigger();
        QVERIFY(confirm.Ran);
        const qint64 kettle = w.Page()->CurrentRecordID();
        QVERIFY(w.Grid()->RowModified(w.RowOf(kettle)));
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(kettle)), QStringLiteral("Kettle"));
        // The file still has the default description: Add inserts a default row first, and the
        // typed values reach it through a later update.
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = %1").arg(kettle)),
                 QStringLiteral("X"));
        QVERIFY(w.Main->actTblSave->isEnabled());
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = %1").arg(kettle)),
                 QStringLiteral("Kettle"));
        QVERIFY(!w.Grid()->RowModified(w.RowOf(kettle)));
        QVERIFY(w.Page()->NoUnsavedChanges);
        QVERIFY(!w.Main->actTblSave->isEnabled());
    }

    void duplicatingCopiesAboveTheSource() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Dup.db3")), kItemsSql)));
        const QString file = w.File();
        const int before = w.Grid()->RowCount();
        w.Select(5);
        // The copy is inserted at this index and item 5 moves to source + 1, so from here on the
        // same number means the copy's row.
        const int source = w.RowOf(5);
        w.Main->actRowDuplicate->trigger();
        QCOMPARE(w.Grid()->RowCount(), before + 1);
        QCOMPARE(w.RowOf(5), source + 1);
        const qint64 copy = w.Grid()->RowID(source);
        QVERIFY(copy != 5 && copy != 0);
        QCOMPARE(w.Grid()->CellText(2, source), QStringLiteral("*Lamp"));
        QVERIFY(w.Grid()->RowModified(source));
        QVERIFY(!w.Page()->NoUnsavedChanges);
        QVERIFY(w.Main->actTblSave->isEnabled());
        // Only the empty row exists in the file until the save.
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = %1").arg(copy)),
                 QStringLiteral("X"));
        w.Main->actTblSave->trigger();
        // ItemRow starts with the description, so replacing the 4 characters of "Lamp" with
        // "*Lamp" gives the text expected of the copy. All the other columns, dates and codes
        // included, must be the same.
        QString expected = ItemRow(file, 5);
        expected.replace(0, 4, QStringLiteral("*Lamp"));
        QCOMPARE(ItemRow(file, copy), expected);

        // A row marked for deletion is written and unmarked before it is copied.
        w.Select(12);
        // Item 12 has no linked files in this inventory, so the mark is set without a question.
        w.Main->actRowDelete->trigger();
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(12)));
        w.Main->actRowDuplicate->trigger();
        QVERIFY(!w.Grid()->RowDeleted(w.RowOf(12)));
        QVERIFY(!w.Grid()->RowModified(w.RowOf(12)));
        // The copy sits directly above its source, here too.
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(12) - 1), QStringLiteral("*banana"));
        w.Main->actTblSave->trigger();
        // The mark was dropped for good: the save that writes the copy must not still delete the
        // source.
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 12")),
                 QStringLiteral("1"));
        QCOMPARE(
            Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR = '*banana'")),
            QStringLiteral("1"));
    }

    void deletingAnItemTakesItsFilesAndValuations() {
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Del.db3"));
        // Item 12 has two documents and one image, the 3 in the question below. Item 120 has files
        // as well, and its names begin with the same "ITM12", so a match that is too loose would
        // delete them too. Item 7 has valuations but no files.
        QVERIFY(w.Open(MakeInventory(
            file, QString::fromLatin1(kItemsSql) +
                      QStringLiteral(
                          "INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DOC_FILENAME) VALUES "
                          "(5, 12, 'ITM12-DOC5.pdf'), (6, 12, 'ITM12-DOC6.txt'), "
                          "(9, 120, 'ITM120-DOC9.pdf');"
                          "INSERT INTO tblIMAGES (ID, ITEM_ID, IMG_FILENAME) VALUES "
                          "(3, 12, 'ITM12-IMG3.jpg');"
                          "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (12, 2451545, "
                          "10), (7, 2451546, 20), (7, 2451547, 30), (120, 2451548, 40);"))));
        // Asked for after the window has opened the file, because both folders belong to the
        // current inventory.
        const QString docs = CurrentDocsFolder();
        const QString images = CurrentImagesFolder();
        for (const QString& name :
             {QStringLiteral("ITM12-DOC5.pdf"), QStringLiteral("ITM12-DOC6.txt"),
              QStringLiteral("ITM120-DOC9.pdf")})
            WriteTextFile(QDir(docs).filePath(name), "doc");
        WriteTextFile(QDir(images).filePath(QStringLiteral("ITM12-IMG3.jpg")), "img");
        // This image has no row in tblIMAGES. It must still be there after the save, because item
        // 120 is not deleted.
        WriteTextFile(QDir(images).filePath(QStringLiteral("ITM120-IMG4.jpg")), "img");

        // Linked files: the question names their count; No leaves the row alone.
        w.Select(12);
        w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        w.Main->actRowDelete->trigger();
        QCOMPARE(w.Env.Dialogs.MessageTexts().last(),
                 QStringLiteral("This item has 3 documents and / or images linked to it!\r\n\r\n"
                                "Delete it and all linked items?"));
        // After a No there is neither a mark nor an unsaved change, as if the command had not been
        // given.
        QVERIFY(!w.Grid()->RowDeleted(w.RowOf(12)));
        QVERIFY(w.Page()->NoUnsavedChanges);
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actRowDelete->trigger();
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(12)));
        // Valuations alone do not ask.
        const int asked = w.Env.Dialogs.Messages.size();
        w.Select(7);
        w.Main->actRowDelete->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), asked);
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(7)));
        // The struck-out look of a marked row (off the focused row, which keeps its own look).
        w.Select(5);
        // The style is a set of flags, so this tests the strike-out bit and leaves any other style
        // bits open.
        QVERIFY(w.Grid()->CellStyle(2, w.RowOf(7)).FontStyle & fsStrikeOut);

        w.Main->actTblSave->trigger();
        // RowOf gives -1 for an item that is not in the list. Until the save, both rows were still
        // listed and merely marked.
        QCOMPARE(w.RowOf(12), -1);
        QCOMPARE(w.RowOf(7), -1);
        QCOMPARE(Rows(file, QStringLiteral("SELECT ID FROM tblITEMS ORDER BY ID")),
                 (QStringList{"5", "120"}));
        QCOMPARE(Rows(file, QStringLiteral("SELECT ITEM_ID FROM tblDOCUMENTS")),
                 QStringList{"120"});
        QVERIFY(Rows(file, QStringLiteral("SELECT * FROM tblIMAGES")).isEmpty());
        // The valuations of items 12 and 7 go with their items, though those of item 7 never led
        // to a question; the one of item 120 stays.
        QCOMPARE(Rows(file, QStringLiteral("SELECT ITEM_ID FROM tblVALUES")), QStringList{"120"});
        // The copies in the folders go as well as the rows, and the similarly named files of item
        // 120 stay.
        QCOMPARE(QDir(docs).entryList(QDir::Files), QStringList{"ITM120-DOC9.pdf"});
        QCOMPARE(QDir(images).entryList(QDir::Files), QStringList{"ITM120-IMG4.jpg"});
        QVERIFY(w.Page()->NoUnsavedChanges);
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("2 Items in list"));
    }

    void headerClicksSortAndRefreshDropsTheOrder() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Sort.db3")), kItemsSql)));
        TDataGrid* grid = w.Grid();
        // The first click on a column sorts upwards, which the grid calls smDown. Case is ignored:
        // a plain byte comparison would give Apple, Lamp, banana, cherry.
        ClickHeader(grid, 2);
        QCOMPARE(w.Column(2), (QStringList{"Apple", "banana", "cherry", "Lamp"}));
        QCOMPARE(grid->SortMode(2), smDown);
        QCOMPARE(w.Page()->SortColumn(), 2);
        // A second click on the same column turns the order round, and the grid and the page must
        // agree on the new mode.
        ClickHeader(grid, 2);
        QCOMPARE(w.Column(2), (QStringList{"Lamp", "cherry", "banana", "Apple"}));
        QCOMPARE(grid->SortMode(2), smUp);
        QCOMPARE(w.Page()->SortMode(), smUp);
        // A numeric column sorts by number.
        ClickHeader(grid, 1);
        QCOMPARE(w.IDs(), (QList<qint64>{5, 7, 12, 120}));

        // The corner clears the arrows and goes to the first row without reloading.
        grid->SelectRow(3);
        // Qt's table view has its corner button as a direct child without a usable name, so it is
        // found by its type. The search is limited to direct children to avoid buttons deeper
        // inside.
        QTest::mouseClick(grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly),
                          Qt::LeftButton);
        QCOMPARE(grid->SortMode(1), smNone);
        QCOMPARE(grid->Row(), 1);
        // Still the order by ID from the last click: just the arrow went away, not the order of
        // the rows.
        QCOMPARE(w.IDs(), (QList<qint64>{5, 7, 12, 120}));

        // A plain refresh comes in SQLite's own order again.
        w.Main->actTblRefresh->trigger();
        // Worked out by running the same kind of unordered query on the file, not written down
        // here, because the order depends on SQLite's plan.
        QList<qint64> natural;
        for (const QString& id : Rows(w.File(), kListSql)) natural << id.toLongLong();
        QCOMPARE(w.IDs(), natural);
    }

    // Two ways to trigger a reload times three answers. Yes saves and reloads, No reloads without
    // saving, Cancel does neither; there is no case that saves and then does not reload.
    void unsavedChangesQuestion_data() {
        QTest::addColumn<bool>("bySort");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<bool>("saved");
        for (bool bySort : {false, true}) {
            const char* how = bySort ? "sort" : "refresh";
            QTest::addRow("%s yes", how) << bySort << int(mrYes) << true << true;
            QTest::addRow("%s no", how) << bySort << int(mrNo) << true << false;
            QTest::addRow("%s cancel", how) << bySort << int(mrCancel) << false << false;
        }
    }

    void unsavedChangesQuestion() {
        QFETCH(bool, bySort);
        QFETCH(int, answer);
        QFETCH(bool, reloaded);
        QFETCH(bool, saved);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Ask.db3")), kItemsSql)));
        const QString file = w.File();
        // Leaves two kinds of unsaved change, a deletion mark on item 120 and an edit of item 5,
        // so that each answer has to deal with both.
        w.Select(120);
        w.Main->actRowDelete->trigger();
        w.Select(5);
        QVERIFY(
            EditCurrent(w, [](TDetailsPage* p) { p->edtDescr->setText(QStringLiteral("Desk")); }));
        const QList<qint64> before = w.IDs();

        w.Env.Dialogs.MessageAnswers.enqueue(answer);
        if (bySort)
            ClickHeader(w.Grid(), 2);
        else
            w.Main->actTblRefresh->trigger();
        QCOMPARE(w.Env.Dialogs.MessageTexts().last(), kUnsavedQuestion);
        // Enter must lead to saving, the answer that loses nothing.
        QCOMPARE(w.Env.Dialogs.Messages.last().DefaultResult, int(mrYes));

        // Read from the file and not from the grid, because after a No the grid shows item 120
        // again and after a Cancel it still shows it.
        const bool itemGone = Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = "
                                                        "120")) == QStringLiteral("0");
        QCOMPARE(itemGone, saved);
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                 saved ? QStringLiteral("Desk") : QStringLiteral("Lamp"));
        // Cancel must leave everything as it was: the order, the mark, the edited text and the
        // unsaved state.
        if (!reloaded) {
            QCOMPARE(w.IDs(), before);
            QVERIFY(w.Grid()->RowDeleted(w.RowOf(120)));
            QVERIFY(w.Grid()->RowModified(w.RowOf(5)));
            QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), QStringLiteral("Desk"));
            QVERIFY(!w.Page()->NoUnsavedChanges);
            // The refused sort must not leave its arrow in the header, or the header would claim
            // an order that the rows do not have.
            QCOMPARE(w.Grid()->SortMode(2), smNone);
            return;
        }
        // After the reload, item 120 is listed exactly when its deletion was not saved.
        QCOMPARE(w.RowOf(120) >= 0, !saved);
        QVERIFY(!w.Grid()->RowDeleted(w.RowOf(5)) && !w.Grid()->RowModified(w.RowOf(5)));
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), saved ? QStringLiteral("Desk") : "Lamp");
        QVERIFY(w.Page()->NoUnsavedChanges);
        // The sort that raised the question must be carried out after Yes and after No.
        if (bySort)
            QCOMPARE(w.Grid()->SortMode(2), smDown);
    }

    // The two reasons are SQLite's own messages, which the error box must pass on.
    void failedSaveKeepsTheEdits_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another connection")
            << true << QStringLiteral("database is locked");
        QTest::newRow("read-only")
            << false << QStringLiteral("attempt to write a readonly database");
    }

    void failedSaveKeepsTheEdits() {
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Fail.db3"));
        // Item 12 gets a document with ID 1. The file that belongs to it is created next under the
        // name ITM12-DOC1.pdf, so the test can see when the save removes it.
        QVERIFY(w.Open(MakeInventory(
            file, QString::fromLatin1(kItemsSql) +
                      QStringLiteral("INSERT INTO tblDOCUMENTS (ID, ITEM_ID) VALUES (1, 12);"))));
        const QString docCopy =
            QDir(CurrentDocsFolder()).filePath(QStringLiteral("ITM12-DOC1.pdf"));
        WriteTextFile(docCopy, "doc");
        w.Select(12);
        // Item 12 has a linked document, so marking it asks first and needs this answer.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actRowDelete->trigger();
        w.Select(5);
        QVERIFY(
            EditCurrent(w, [](TDetailsPage* p) { p->edtDescr->setText(QStringLiteral("Desk")); }));
        // The state to compare with, taken while nothing is locked and after the edits, which must
        // not have reached the file yet.
        const QStringList before = Rows(file, QStringLiteral("SELECT * FROM tblITEMS ORDER BY ID"));

        TSQLite3Database other;
        if (locked) {
            // A transaction on a second connection keeps the write lock until the COMMIT below, so
            // both the save and the refresh that follow run into it.
            other.Open(file);
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            // query_only belongs to one connection, so it is set on the program's own. Statements
            // that would change the file then fail, while reading goes on.
            MainDB()->Execute(QStringLiteral("PRAGMA query_only = 1"));
        }
        w.Env.Dialogs.Messages.clear();
        w.Main->actTblSave->trigger();
        // One box for the whole save, not one per item. It names both items, so the failure of the
        // first did not keep the second from being tried.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const TMessageRequest box = w.Env.Dialogs.Messages.first();
        QCOMPARE(box.Type, mtError);
        QVERIFY2(box.Text.contains(QStringLiteral("ID 12 \"banana\": ") + reason),
                 qPrintable(box.Text));
        // The item is named by its edited description, "Desk", not by the "Lamp" that is still in
        // the file.
        QVERIFY2(box.Text.contains(QStringLiteral("ID 5 \"Desk\": ") + reason),
                 qPrintable(box.Text));
        // The mark, the edit and the Save command must all survive, so that the user can try again
        // without redoing the work.
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(12)));
        QVERIFY(w.Grid()->RowModified(w.RowOf(5)));
        QVERIFY(!w.Page()->NoUnsavedChanges);
        QVERIFY(w.Main->actTblSave->isEnabled());
        // The document's file may go only once its row is deleted. Removed earlier, it would be
        // lost although the item is still in the inventory.
        QVERIFY(QFile::exists(docCopy));
        // A refresh whose save fails keeps the rows as they are.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblRefresh->trigger();
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(12)));
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), QStringLiteral("Desk"));

        if (locked) {
            // Two failed attempts, the save and the one inside the refresh, must not have changed
            // a single row.
            QCOMPARE(Rows(file, QStringLiteral("SELECT * FROM tblITEMS ORDER BY ID")), before);
            other.Execute(QStringLiteral("COMMIT"));
            other.Close();
        } else {
            MainDB()->Execute(QStringLiteral("PRAGMA query_only = 0"));
            QCOMPARE(Rows(file, QStringLiteral("SELECT * FROM tblITEMS ORDER BY ID")), before);
        }
        // Emptied so that the check after the next save sees messages of that save and no older
        // ones.
        w.Env.Dialogs.Messages.clear();
        // The same pending changes, not entered again, now go through once the obstacle is gone.
        w.Main->actTblSave->trigger();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        QCOMPARE(w.RowOf(12), -1);
        QVERIFY(!QFile::exists(docCopy));
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Desk"));
        QVERIFY(w.Page()->NoUnsavedChanges);
        QVERIFY(!w.Grid()->RowModified(w.RowOf(5)));
    }

    // Another QIV changes, adds and deletes items: a refresh here shows the file as it now is.
    void refreshShowsAnotherProgramsEdits() {
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Shared.db3"));
        QVERIFY(w.Open(MakeInventory(file, QString::fromLatin1(kItemsSql))));
        // Reads the old text first, so that a record kept in memory across the refresh would show
        // up below as a stale "Lamp".
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), QStringLiteral("Lamp"));
        {
            // The block ends the life of the second connection before the refresh, so the list is
            // read from a file that nobody else is using.
            TSQLite3Database other;
            other.Open(file);
            other.Execute(
                QStringLiteral("UPDATE tblITEMS SET DESCR = 'Floor lamp' WHERE ID = 5;"
                               "DELETE FROM tblITEMS WHERE ID = 12;"
                               "INSERT INTO tblITEMS (ID, DESCR) VALUES (300, 'Rug');"));
        }
        w.Main->actTblRefresh->trigger();
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), QStringLiteral("Floor lamp"));
        QCOMPARE(w.RowOf(12), -1);
        QVERIFY(w.RowOf(300) >= 0);
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(300)), QStringLiteral("Rug"));
    }

    // Another QIV committing while this one saves: the save waits for it and goes through.
    void saveWaitsForAnotherProgramsCommit() {
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("Busy.db3"));
        QVERIFY(w.Open(MakeInventory(file, QString::fromLatin1(kItemsSql))));
        w.Select(5);
        QVERIFY(
            EditCurrent(w, [](TDetailsPage* p) { p->edtDescr->setText(QStringLiteral("Desk")); }));
        // Set by the thread once it has the write lock. The main thread waits for it, so the save
        // is sure to meet the lock, whichever thread runs first.
        std::atomic<bool> holding(false);
        std::thread other([&] {
            TSQLite3Database db;
            db.Open(file);
            // BEGIN IMMEDIATE takes the write lock at once instead of at the first change. Item 12
            // is changed here and item 5 by the program, so both changes can be told apart at the
            // end.
            db.Execute(
                QStringLiteral("BEGIN IMMEDIATE; UPDATE tblITEMS SET NOTES = 'other' "
                               "WHERE ID = 12;"));
            holding = true;
            // Keeps the lock long enough for the save to start and find the file busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            db.Execute(QStringLiteral("COMMIT"));
        });
        while (!holding) std::this_thread::yield();
        w.Env.Dialogs.Messages.clear();
        w.Main->actTblSave->trigger();
        // Joined before the first check: a failing check returns from the test, and destroying a
        // thread that has not been joined ends the whole process.
        other.join();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        QVERIFY(w.Page()->NoUnsavedChanges);
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Desk"));
        // The save must not overwrite what the other program committed while it was waiting.
        QCOMPARE(Text(file, QStringLiteral("SELECT NOTES FROM tblITEMS WHERE ID = 12")),
                 QStringLiteral("other"));
    }

    void sqliteFailureLeavesAUsableGrid_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");  // the table that goes away
        // Gone as the program's own connection knows it, a statement cannot even be prepared
        // and SQLite raises; gone behind its back, the statement runs and fails.
        QTest::addColumn<bool>("raises");
        QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("tblITEMS") << true;
        // The one row with raises false. Here the program has to notice a statement that failed
        // and tell the user, instead of passing on an exception.
        QTest::newRow("add, insert fails")
            << QStringLiteral("add") << QStringLiteral("tblITEMS") << false;
        QTest::newRow("duplicate")
            << QStringLiteral("duplicate") << QStringLiteral("tblITEMS") << true;
        QTest::newRow("mark") << QStringLiteral("mark") << QStringLiteral("tblIMAGES") << true;
        // The deletion fails at tblDOCUMENTS, while the items table is still there. The mark must
        // then stay on the row.
        QTest::newRow("save") << QStringLiteral("save") << QStringLiteral("tblDOCUMENTS") << true;
        QTest::newRow("refresh") << QStringLiteral("refresh") << QStringLiteral("tblITEMS") << true;
    }

    // A command is run while one of its tables is missing, then the grid, the label and the cursor
    // are checked, the table is put back, and the same grid is used again.
    void sqliteFailureLeavesAUsableGrid() {
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(bool, raises);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Gone.db3")), kItemsSql)));
        const QString file = w.File();
        TItemsPage* page = w.Page();
        w.Select(5);
        if (command == QStringLiteral("duplicate")) {
            // The update statement is ready from an earlier save; the insert is not.
            QVERIFY(EditCurrent(w, nullptr));
            w.Main->actTblSave->trigger();
        }
        // The save needs something to delete. Selecting item 5 again keeps the start the same as
        // for the other commands.
        if (command == QStringLiteral("save")) {
            w.Select(7);
            w.Main->actRowDelete->trigger();
            w.Select(5);
        }
        const QList<qint64> before = w.IDs();
        // Used in both directions. The connection that renames decides which failure follows: the
        // program's own when SQLite is to raise, a second one when the statement is to fail as it
        // runs.
        auto rename = [&](const QString& from, const QString& to) {
            const QString sql = QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to);
            if (raises) {
                MainDB()->Execute(sql);
                return;
            }
            TSQLite3Database other;
            other.Open(file);
            other.Execute(sql);
        };
        rename(table, QStringLiteral("tblAWAY"));

        // Calls the page directly and not through the actions, because an exception must not
        // travel through Qt's signal delivery and QVERIFY_THROWS_EXCEPTION has to catch it here.
        auto run = [&] {
            if (command == QStringLiteral("add"))
                page->AddItemRow();
            else if (command == QStringLiteral("duplicate"))
                page->DuplicateItemRow();
            else if (command == QStringLiteral("mark"))
                page->ToggleItemDeleteMark(w.RowOf(5));
            else if (command == QStringLiteral("save"))
                page->FormDataSave();
            else
                page->RefreshKGrid();
        };
        if (raises) {
            QVERIFY_THROWS_EXCEPTION(ESQLite3Error, run());
        } else {
            run();
            QCOMPARE(w.Env.Dialogs.MessageTexts(),
                     QStringList{QStringLiteral("The new item could not be added to the "
                                                "inventory:\r\n\r\nno such table: tblITEMS")});
        }
        // The wait cursor has to be taken back on the way out through an exception too, or it
        // would stay for the rest of the session.
        QVERIFY(!QApplication::overrideCursor());
        // A refresh has dropped the old rows by the time it fails, so just the header row is left.
        // The other commands must leave the list as it was.
        if (command == QStringLiteral("refresh")) {
            QCOMPARE(w.Grid()->RowCount(), 1);
        } else {
            // No half-made row, the marks as they were.
            QCOMPARE(w.IDs(), before);
            QVERIFY(!w.Grid()->RowDeleted(w.RowOf(5)));
            // For the save, item 7 was marked before the failure and must still be marked; for the
            // other commands it never was.
            QCOMPARE(w.Grid()->RowDeleted(w.RowOf(7)), command == QStringLiteral("save"));
        }
        // One row is the header, so the count is RowCount - 1, and a RowCount of 2 is the case for
        // the singular "Item".
        QCOMPARE(Child<QLabel>(page, "lblItemCount")->text(),
                 QString::number(w.Grid()->RowCount() - 1) +
                     (w.Grid()->RowCount() == 2 ? " Item in list" : " Items in list"));
        // Painting the grid after the failure reads the rows it shows, and they are whole.
        w.Grid()->grab();
        if (command != QStringLiteral("refresh"))
            QCOMPARE(w.Grid()->CellText(2, w.RowOf(12)), QStringLiteral("banana"));

        // Back in place, the same commands work on the same grid.
        rename(QStringLiteral("tblAWAY"), table);
        // The mark on item 7 is still pending, so a second save deletes it without it being marked
        // again.
        if (command == QStringLiteral("save")) {
            page->FormDataSave();
            QCOMPARE(w.RowOf(7), -1);
            QVERIFY(page->NoUnsavedChanges);
        } else {
            page->RefreshKGrid();
            // Exactly the four seeded items, so the failed add and the failed duplicate left no
            // row in the file either.
            QCOMPARE(w.IDs().size(), 4);
        }
    }

    void failedReadNeverBlanksAnItem() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Blank.db3")), kItemsSql)));
        const QString file = w.File();
        // The row as stored, to show at the end that no command wrote an empty record over it.
        const QString lamp = ItemRow(file, 5);
        w.Select(5);
        const int row = w.RowOf(5);
        TSQLite3Database other;
        other.Open(file);
        // Reading an item needs this table too, so item 5 becomes unreadable although its own row
        // in tblITEMS is untouched.
        other.Execute(QStringLiteral("ALTER TABLE tblCONDITION RENAME TO tblAWAY"));
        // The record has left the bounded cache; reading it again fails.
        ItemsCache().DeleteItem(5);
        // Painting survives the failed read: the row shows empty, the others their texts.
        w.Grid()->grab();
        QCOMPARE(w.Grid()->CellText(2, row), QString());
        // Item 7 was not dropped from the cache, so it can be shown without going to the file.
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(7)), QStringLiteral("cherry"));

        // Commands must raise where painting shows an empty cell. Going on with an empty record
        // could make a blank copy, or blank the Lamp at the next save.
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, w.Page()->DuplicateItemRow());
        TModalAnswer dialog([](QWidget* d) { d->close(); });
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, w.Page()->EditCurrentItem());
        // The dialog must not even open, because its OK would write back the empty fields.
        QVERIFY(!dialog.Ran);
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, w.Page()->ToggleItemDeleteMark(row));
        QVERIFY(!w.Grid()->RowDeleted(row));
        QCOMPARE(ItemRow(file, 5), lamp);
        QCOMPARE(w.Grid()->RowCount(), 5);
        QVERIFY(!w.Grid()->RowModified(w.RowOf(5)));

        other.Execute(QStringLiteral("ALTER TABLE tblAWAY RENAME TO tblCONDITION"));
        // There was no refresh in between: the cell is read again when asked for, so the failure
        // was not remembered as an empty item.
        QCOMPARE(w.Grid()->CellText(2, row), QStringLiteral("Lamp"));
    }

    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        // The recursive query makes items 1 to 300, named "Item 1" to "Item 300".
        QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
            "n WHERE i < 300) INSERT INTO tblITEMS (ID, DESCR) SELECT i, "
            "'Item ' || i FROM n;");
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Many.db3")), sql)));
        const QString file = w.File();
        TDataGrid* grid = w.Grid();
        // 300 copies held only in memory, each source row moving one down.
        for (int k = 0; k < 300; ++k) {
            // Each copy takes the row of its source and pushes it down. For k = 0 the source is
            // row 1, the copy takes row 1 and Item 1 moves to row 2; for k = 1 the next source is
            // row 3. In the end copies have the odd rows 2k + 1 and sources the even rows.
            grid->SelectRow(2 * k + 1);
            w.Main->actRowDuplicate->trigger();
        }
        // Edits through the dialog and deletion marks as well.
        grid->SelectRow(grid->RowCount() - 1);
        QVERIFY(
            EditCurrent(w, [](TDetailsPage* p) { p->edtModel->setText(QStringLiteral("M9")); }));
        // The last row, 600, is a source item and not a copy, so its edit does not disturb the
        // check of the copies.
        const qint64 edited = grid->RowID(grid->RowCount() - 1);
        // Even rows hold sources, here Items 1, 2 and 3, so the copies checked below are not among
        // the deleted rows.
        for (int row : {2, 4, 6}) {
            grid->SelectRow(row);
            w.Main->actRowDelete->trigger();
        }
        // Unsaved records cannot be dropped, since the file does not have their values yet. The
        // 300 copies alone take the count past 256.
        QVERIFY(ItemsCache().Count() > 256);

        // Scroll through every row, then read every cell.
        for (int row = 1; row < grid->RowCount(); row += 20) {
            // Letting the events run paints the rows just scrolled to, which reads their records
            // through the cache as a user's scrolling would.
            grid->ScrollToCell(2, row);
            QCoreApplication::processEvents();
        }
        // The texts are thrown away; the point is to pull every record through the cache, so that
        // an unsaved one would be pushed out if it could be.
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int col = 1; col < grid->ColCount(); ++col) grid->CellText(col, row);
        for (int k = 0; k < 300; ++k) {
            const int row = 2 * k + 1;
            QVERIFY(grid->RowModified(row));
            // Row 2k + 1 must still hold the copy of Item k + 1: row 1 is "*Item 1", row 599 is
            // "*Item 300". A copy lost from the cache would show the default description "X" from
            // the file.
            QCOMPARE(grid->CellText(2, row), QStringLiteral("*Item %1").arg(k + 1));
        }
        QCOMPARE(ItemsCache().GetItem(edited)->MODEL, QStringLiteral("M9"));

        w.Main->actTblSave->trigger();
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE DESCR LIKE '*%'")),
                 QStringLiteral("300"));
        // 300 items plus 300 copies less the 3 marked rows.
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")),
                 QStringLiteral("597"));
        QCOMPARE(Text(file, QStringLiteral("SELECT MODEL FROM tblITEMS WHERE ID = %1").arg(edited)),
                 QStringLiteral("M9"));
        // Saved records are no longer held: the cache is back within its bounds.
        QCOMPARE(ItemsCache().PinnedCount(), 0);
    }

    void closingTheTabSavesWhenAsked_data() {
        QTest::addColumn<bool>("saveOnClose");
        QTest::newRow("save on close") << true;
        QTest::newRow("discard on close") << false;
    }

    void closingTheTabSavesWhenAsked() {
        QFETCH(bool, saveOnClose);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Close.db3")), kItemsSql)));
        const QString file = w.File();
        // The setting takes the place of the question: when the tab closes, it alone decides about
        // the pending deletion of item 7.
        QivPrefs.SaveChangesOnClose = saveOnClose;
        w.Select(7);
        w.Main->actRowDelete->trigger();
        w.Main->actFileCloseCurrentTab->trigger();
        QVERIFY(!w.Page());
        // No question in either case, unlike a refresh or a sort with unsaved changes.
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 7")),
                 saveOnClose ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void failedCountOfLinkedFilesMarksNothing() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(
            w.Env.Path(QStringLiteral("Count.db3")),
            QString::fromLatin1(kItemsSql) +
                QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID) VALUES (1, 12);"))));
        TItemsPage* page = w.Page();
        // The counting statements are ready from an earlier mark; then the table goes behind
        // the program's back, so that the count itself fails.
        page->ToggleItemDeleteMark(w.RowOf(7));
        // The second call takes the mark off again, so item 7 ends as it began and just the
        // prepared statements are left over.
        page->ToggleItemDeleteMark(w.RowOf(7));
        {
            TSQLite3Database other;
            other.Open(w.File());
            other.Execute(QStringLiteral("ALTER TABLE tblIMAGES RENAME TO tblAWAY"));
        }
        // A failed count must not pass for a count of 0. Item 12 has an image, and with 0 it would
        // be marked without the question about linked files.
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, page->ToggleItemDeleteMark(w.RowOf(12)));
        QVERIFY(!w.Grid()->RowDeleted(w.RowOf(12)));
    }

    void listThatCannotBeReadToTheEndSaysSo() {
        TItemsWindow w;
        const QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
            "n WHERE i < 400) INSERT INTO tblITEMS (ID, DESCR) SELECT i, 'Item ' || i FROM n;");
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Part.db3")), sql)));
        // How much work the whole list takes, then a refresh that is interrupted half-way.
        static int steps = 0;
        // Static because SQLite takes a plain C function pointer: the lambda cannot capture
        // locals, but it can use statics.
        static int limit = 0;
        // Called after each single instruction of SQLite's virtual machine; a result other than 0
        // interrupts the running statement. While limit is 0 it just counts, and once it is set
        // the statement is stopped as soon as steps goes past it.
        sqlite3_progress_handler(
            MainDB()->Handle(), 1, [](void*) { return ++steps > limit && limit > 0 ? 1 : 0; },
            nullptr);
        // Whatever was counted since the handler was set does not belong to the refresh being
        // measured.
        steps = 0;
        limit = 0;
        w.Page()->RefreshKGrid();
        QCOMPARE(w.IDs().size(), 400);
        // Half the work of a full refresh: if that took 1000 steps, the second one is interrupted
        // at step 501, with some of the rows already read.
        limit = steps / 2;
        steps = 0;
        w.Env.Dialogs.Messages.clear();
        w.Page()->RefreshKGrid();
        // Taken off before anything else is read. Steps stays above the limit, so every later
        // statement on this connection would be interrupted too.
        sqlite3_progress_handler(MainDB()->Handle(), 0, nullptr, nullptr);

        const int listed = w.IDs().size();
        // Must be a real part of the list; with 0 or 400 rows the test would say nothing about an
        // incomplete one.
        QVERIFY2(listed > 0 && listed < 400, qPrintable(QString::number(listed)));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages.first().Type, mtError);
        // The number in the message must be that of the rows really in the grid.
        QCOMPARE(w.Env.Dialogs.Messages.first().Text,
                 QStringLiteral("The items list could not be read to the end:\r\n\r\n"
                                "interrupted\r\n\r\nOnly the first %1 items are listed.")
                     .arg(listed));
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("%1 Items in list (incomplete)").arg(listed));

        // A later complete refresh must take away the "(incomplete)" note.
        w.Page()->RefreshKGrid();
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("400 Items in list"));
    }

    void codeColumnsFitTheWidestCodeOfTheirList() {
        TItemsWindow w;
        const QString longCode = QStringLiteral("EXTRAORDINARILY-LONG-LOCATION-CODE");
        // Location 9 with the long code is used by item 200 alone; the other 199 items have
        // location 1.
        const QString sql =
            QStringLiteral(
                "INSERT INTO tblLOCATIONS (ID, CODE) VALUES (9, '%1');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID) SELECT i, 'Item ' || i, "
                "CASE WHEN i = 200 THEN 9 ELSE 1 END FROM n;")
                .arg(longCode);
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Wide.db3")), sql)));
        TDataGrid* grid = w.Grid();
        // The long code sits on the last row, far below the rows on screen.
        QVERIFY(grid->rowViewportPosition(grid->RowCount() - 1 - grid->FixedRows()) < 0 ||
                grid->rowViewportPosition(grid->RowCount() - 1 - grid->FixedRows()) >
                    grid->viewport()->height());
        // Bold and italic together are taken as the widest look of a cell, so the column must have
        // room for the code in that style as well.
        QFont styled = grid->font();
        styled.setBold(true);
        styled.setItalic(true);
        QVERIFY(grid->ColWidths(5) > QFontMetrics(styled).horizontalAdvance(longCode));
        // Column 4 shows codes of another list and must stay narrower, so each column goes by its
        // own list and not by the longest code of all.
        QVERIFY(grid->ColWidths(4) < QFontMetrics(styled).horizontalAdvance(longCode));

        // A larger font (the Options menu, or the window's font reaching the page on a tab
        // change) widens the columns with it.
        QFont larger = w.Main->font();
        larger.setPointSize(larger.pointSize() * 2);
        w.Main->setFont(larger);
        SetParentFontAll(w.Main.get(), true);
        QCoreApplication::processEvents();
        // Read from the grid again, because the width must now fit the doubled font and not the
        // one measured before.
        styled = grid->font();
        styled.setBold(true);
        styled.setItalic(true);
        QVERIFY(grid->ColWidths(5) > QFontMetrics(styled).horizontalAdvance(longCode));
    }

    void detailsCodeCombosShowUpperCase() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(
            w.Env.Path(QStringLiteral("Upper.db3")),
            QString::fromLatin1(kItemsSql) +
                QStringLiteral("INSERT INTO tblLOCATIONS (ID, CODE) VALUES (4, 'Kitchen');"))));
        w.Select(5);
        QStringList shown;
        // Collects what the list offers and then picks the new code by its upper-case text, the
        // way a user would find it.
        QVERIFY(EditCurrent(w, [&shown](TDetailsPage* p) {
            for (int i = 0; i < p->cbbLoc->count(); ++i) shown << p->cbbLoc->itemText(i);
            p->cbbLoc->setCurrentIndex(p->cbbLoc->findText(QStringLiteral("KITCHEN")));
        }));
        QVERIFY2(shown.contains(QStringLiteral("KITCHEN")), qPrintable(shown.join(',')));
        // The stored spelling must not be offered beside the upper-case one.
        QVERIFY(!shown.contains(QStringLiteral("Kitchen")));
        // The code as stored travels on: the grid shows it and the save writes its ID.
        QCOMPARE(w.Grid()->CellText(5, w.RowOf(5)), QStringLiteral("Kitchen"));
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT LOCATION_ID FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("4"));
    }

    void filterDialogRefreshesTheList() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Filter.db3")), kItemsSql)));
        // No filter dialog yet: the command does nothing.
        w.Main->actSetTblFilter->trigger();
        // The header and all four items, so nothing was filtered.
        QCOMPARE(w.Grid()->RowCount(), 5);
        bool confirm = false;
        // Stands in for the filter dialog. It sets the condition even when it returns false, so
        // the first call shows that the result decides about the refresh, not the changed
        // condition. The condition starts with AND because it continues a WHERE clause; B is the
        // categories table.
        ItemsFilterDialog = [&confirm] {
            ItemsFilterCondition = QStringLiteral(" AND B.ID = 2");
            return confirm;
        };
        w.Main->actSetTblFilter->trigger();
        QCOMPARE(w.Grid()->RowCount(), 5);
        confirm = true;
        w.Main->actSetTblFilter->trigger();
        // Items 5 and 12 are the two in category 2.
        QCOMPARE(w.IDs().size(), 2);
        QVERIFY(w.IDs().contains(5) && w.IDs().contains(12));
        QCOMPARE(Child<QLabel>(w.Page(), "lblItemCount")->text(),
                 QStringLiteral("2 Items in (filtered) list"));
        // The condition is global and outlives this window, so left set it would also filter the
        // lists of the tests that follow.
        ItemsFilterCondition.clear();
    }

    void chosenRowsArePublishedForPrinting() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Chosen.db3")), kItemsSql)));
        TDataGrid* grid = w.Grid();
        const QList<qint64> ids = w.IDs();
        QCOMPARE(ids.size(), 4);
        const int first = grid->FixedRows();
        // CellRect is in the grid's coordinates while the click goes to the viewport, so the
        // viewport's offset, made by the headers, is subtracted.
        auto click = [grid](int row, Qt::KeyboardModifiers keys) {
            const QPoint at = grid->CellRect(2, row).center() - grid->viewport()->pos();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, at);
        };
        // One row is no choice.
        click(first, Qt::NoModifier);
        QCOMPARE(SelectedItemIDs, QVector<qint64>());
        // Shift extends, Ctrl adds and takes away; the list's order whatever the clicks' order.
        click(first + 2, Qt::ShiftModifier);
        // The plain click before this one is the anchor, so Shift takes in the rows from first to
        // first + 2.
        QCOMPARE(SelectedItemIDs, (QVector<qint64>{ids[0], ids[1], ids[2]}));
        // Ctrl adds ids[3] to the three chosen rows, and the next click takes ids[1] out of the
        // middle, which leaves a choice with a gap.
        click(first + 3, Qt::ControlModifier);
        click(first + 1, Qt::ControlModifier);
        QCOMPARE(SelectedItemIDs, (QVector<qint64>{ids[0], ids[2], ids[3]}));
        // Keys too.
        click(first + 3, Qt::NoModifier);
        // Extends upwards from first + 3 to first + 2. The IDs still come in the order of the
        // list, ids[2] before ids[3].
        QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(SelectedItemIDs, (QVector<qint64>{ids[2], ids[3]}));
        // A plain click drops the old choice, and the single row left over is published as none.
        click(first + 1, Qt::NoModifier);
        QCOMPARE(SelectedItemIDs, QVector<qint64>());

        // A reload forgets the choice, and so does closing the inventory.
        click(first + 1, Qt::NoModifier);
        click(first + 3, Qt::ShiftModifier);
        QCOMPARE(SelectedItemIDs.size(), 3);
        // The rows are built anew, so a choice made on the old ones must not be printed by
        // accident.
        w.Page()->RefreshKGrid();
        QCOMPARE(SelectedItemIDs, QVector<qint64>());
        click(first, Qt::NoModifier);
        click(first + 1, Qt::ShiftModifier);
        QCOMPARE(SelectedItemIDs.size(), 2);
        // The IDs belong to the inventory being closed; in the next one the same numbers could be
        // other items.
        w.Main->CloseInventory();
        QCOMPARE(SelectedItemIDs, QVector<qint64>());
    }
};

QTEST_MAIN(TestItemsPage)
#include "tst_itemspage.moc"
