// The reference-table dialog and its code-table pages, on real inventory files: tabs and their
// tables, new rows stored at once under a placeholder code, deferred saves, the deletion checks,
// failed writes, sorting, the refresh and close questions, and the wiring to the main window.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "RefTablesTestKit.h"
#include "reftables/CodeTablePages.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

using namespace reftest;

namespace {

// Asked when a page with unsaved edits is about to be reloaded, by Refresh or by coming back to
// its tab. It offers Yes, No and Cancel: Yes saves and then reloads, No reloads and drops the
// edits, Cancel leaves the page as it is.
const QString kUnsavedQuestion =
    QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?");
// Asked when the dialog closes with unsaved edits. Here Yes means "close anyway" and does not
// itself promise a save: whether the edits reach the file depends on QivPrefs.SaveChangesOnClose.
// No is the default and keeps the dialog open.
const QString kContinueQuestion = QStringLiteral("Unsaved changes will be lost!\r\n\r\nContinue?");

// Finds a tool button by its object name and gives null when the page has none, so a renamed
// button shows up as a failed check in the dialog test and not as a compile error.
QToolButton* Button(TCodeTablePage* page, const char* name) {
    return page->findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace

// Runs the dialog against a real database file and checks two sides separately: what the grid and
// the unsaved flag show, and what SQL reads back from the file. Most tests build a TRefDialog,
// activate a tab, send commands or type into cells, then compare both sides. Message boxes are
// recorded in Env.Dialogs, and answers queued in MessageAnswers beforehand are given to the
// questions that follow, so the order of queueing and acting matters.
class TestRefPages : public QObject {
    Q_OBJECT

private Q_SLOTS:

    // Pins the fixed layout: captions, table names, command numbers and shortcuts. Any change to a
    // tab, button or action has to be repeated in the tables below.
    void dialogShowsNineTablesInOrderWithOnlyOK() {
        TRefDialog d;
        QCOMPARE(d.Dlg->windowTitle(), QStringLiteral("Edit Reference Tables"));
        QVERIFY(d.Dlg->btnOK->isVisible());
        QVERIFY(!d.Dlg->btnCancel->isVisible());
        QVERIFY(!d.Dlg->btnReset->isVisible());
        QCOMPARE(d.Dlg->PageControl1->currentIndex(), 0);
        // One row per tab, in tab order, because the loop uses the row index as the tab index.
        // Items, Values and Docs are the names expected from the page's three ID column getters;
        // an empty string means the page has none of that kind. The rates tab has none at all, and
        // it must be the only page that is a TRatesPage.
        const struct {
            const char* Caption;
            const char* Table;
            const char* Items;
            const char* Values;
            const char* Docs;
        } tabs[] = {
            {"&Categories", "tblCATEGORIES", "CATEGORY_ID", "", ""},
            {"Co&ndition", "tblCONDITION", "CONDITION_ID", "", ""},
            {"&DocTypes", "tblDOCTYPES", "", "", "DOCTYPE_ID"},
            {"&Locations", "tblLOCATIONS", "LOCATION_ID", "", ""},
            {"&Owners", "tblOWNERS", "OWNER_ID", "", ""},
            {"&SubCategories", "tblSUBCATEGORIES", "SUBCATEGORY_ID", "", ""},
            {"&ValEscRates", "tblVALESCRATES", "", "", ""},
            {"Val&EscTypes", "tblVALESCTYPES", "VALESCTYPE_ID", "", ""},
            {"Val&Types", "tblVALTYPES", "", "VALTYPE_ID", ""},
        };
        // The count is checked before the loop, since the loop bound is the same literal 9: a
        // tenth tab would otherwise go unnoticed.
        QCOMPARE(d.Dlg->PageControl1->count(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(d.Dlg->PageControl1->tabText(i), QString::fromLatin1(tabs[i].Caption));
            TCodeTablePage* page = d.Page(i);
            QVERIFY(page);
            QCOMPARE(page->TableName(), QString::fromLatin1(tabs[i].Table));
            QCOMPARE(page->ItemsIdCol(), QString::fromLatin1(tabs[i].Items));
            QCOMPARE(page->ValuesIdCol(), QString::fromLatin1(tabs[i].Values));
            QCOMPARE(page->DocsIdCol(), QString::fromLatin1(tabs[i].Docs));
            QCOMPARE(qobject_cast<TRatesPage*>(page) != nullptr, i == tabRates);
        }
        // The grid: the fixed column, CODE and DESCR; every page lists its table at creation.
        TDataGrid* grid = d.Grid(tabCategories);
        QCOMPARE(grid->ColCount(), 3);
        QCOMPARE(grid->ColWidths(0), 40);
        QCOMPARE(grid->CellText(1, 0), QStringLiteral("CODE"));
        QCOMPARE(grid->CellText(2, 0), QStringLiteral("DESCR"));
        // The rows come in ID order, not by code: TOOLS (ID 2) stands before BOOKS (ID 3). Later
        // tests rely on these IDs.
        QCOMPARE(d.Column(tabCategories, 1), QStringList({"!_NS", "TOOLS", "BOOKS", "SPARE"}));
        QCOMPARE(d.Column(tabLocations, 2),
                 QStringList({"Not Specified / Unknown", "Garage", "Shed"}));
        // Four commands on the tool bar, each with its number and hint.
        TCodeTablePage* page = d.Page(tabCategories);
        // Buttons that are not offered on this page must still exist and carry their command
        // number; they are only hidden. A null Hint means that the tool tip is not compared.
        const struct {
            const char* Name;
            int Tag;
            const char* Hint;
            bool Visible;
        } buttons[] = {
            {"btnRowAdd", 2221, "Add / Insert Row (Ctrl+Ins)", true},
            {"btnRowDelete", 2222, "(Un)Mark for Deletion (Ctrl+Del)", true},
            {"btnSaveChanges", 2255, "Save Changes (Ctrl+S)", true},
            {"btnRefresh", 2254, "Refresh display (F5)", true},
            {"btnRowDuplicate", 2223, nullptr, false},
            {"btnEdit", 2224, nullptr, false},
            {"btnSetFilter", 2236, "Set / Clear Items Filter (Ctrl+Alt+F)", false},
        };
        for (const auto& b : buttons) {
            QToolButton* button = Button(page, b.Name);
            QVERIFY2(button, b.Name);
            QCOMPARE(TagOf(button), b.Tag);
            // isVisible() is true only if the parents are shown as well, so this works for the
            // Categories page because its tab is the current one in a shown dialog.
            QCOMPARE(button->isVisible(), b.Visible);
            if (b.Hint)
                QCOMPARE(button->toolTip(), QString::fromLatin1(b.Hint));
        }
        QVERIFY(!Button(page, "btnSaveChanges")->isEnabled());
        // The dialog's actions and their keys.
        const struct {
            QAction* Action;
            const char* Caption;
            QKeySequence Key;
        } actions[] = {
            {d.Dlg->actRowAdd, "Row Add / &Insert", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
            {d.Dlg->actRowDelete, "Row &Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
            {d.Dlg->actRowDuplicate, "actRowDuplicate", QKeySequence(Qt::CTRL | Qt::Key_D)},
            {d.Dlg->actTblRefresh, "&Refresh", QKeySequence(Qt::Key_F5)},
            {d.Dlg->actTblSave, "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {d.Dlg->actCloseCurrentTab, "C&lose Current Tab", QKeySequence(Qt::CTRL | Qt::Key_L)},
        };
        for (const auto& a : actions) {
            QCOMPARE(a.Action->text(), QString::fromLatin1(a.Caption));
            QCOMPARE(a.Action->shortcut(), a.Key);
        }
    }

    // Follows two inserts in a row to show where the placeholder code comes from: it is "!__" plus
    // the last row ID inserted on the main connection, which makes successive new rows differ.
    void newRowsAreStoredAtOnceUnderPlaceholderCodes() {
        // Categories up to ID 6: the first new row gets ID 7 and "!__0" (nothing was inserted on
        // the main connection yet), the next one "!__7".
        TRefDialog d(QStringLiteral(
            "INSERT INTO tblCATEGORIES (ID, CODE) VALUES (2, 'B'), (3, 'C'), (4, 'D'), (5, 'E'), "
            "(6, 'F');"));
        // SQLite keeps the last inserted row ID per connection. The rows that filled the file do
        // not count here, so the value is still 0 and the first placeholder can be foretold as
        // "!__0".
        QCOMPARE(MainDB()->LastInsertRowId(), qint64(0));
        TDataGrid* grid = d.Grid(tabCategories);
        grid->FocusCell(1, d.RowOf(tabCategories, 3));
        d.Dlg->actRowAdd->trigger();
        QCOMPARE(Text(d.File, "SELECT ID, CODE, DESCR FROM tblCATEGORIES WHERE ID = 7"),
                 QStringLiteral("7|!__0|<null>"));
        // Inserted at the current row, which moved down; it becomes the current row.
        QCOMPARE(d.IDs(tabCategories), QList<qint64>({1, 2, 7, 3, 4, 5, 6}));
        QCOMPARE(grid->Row(), d.RowOf(tabCategories, 7));
        QCOMPARE(grid->CellText(1, grid->Row()), QStringLiteral("!__0"));
        QVERIFY(!grid->RowModified(grid->Row()) && !grid->RowDeleted(grid->Row()));
        d.Command(commandtag::RowAdd);
        QCOMPARE(Text(d.File, "SELECT ID, CODE FROM tblCATEGORIES WHERE ID = 8"),
                 QStringLiteral("8|!__7"));
        // The second row goes in at the current row, which is now the first new one, so 8 lands
        // above 7 while both stay above 3.
        QCOMPARE(d.IDs(tabCategories), QList<qint64>({1, 2, 8, 7, 3, 4, 5, 6}));
        // Nothing waits to be saved: the rows are in the file already.
        QVERIFY(d.Page(tabCategories)->NoUnsavedChanges);
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    // Makes the insert fail through the unique code. Since nothing was inserted on the main
    // connection yet, the new row would be called "!__0", which row 2 already has.
    void aNewRowThatCannotBeStoredIsReported() {
        // The placeholder "!__0" is taken: the insert fails. The row used to stay with ID 0,
        // never written, and vanish at the next refresh without a word.
        TRefDialog d(QStringLiteral("INSERT INTO tblLOCATIONS (ID, CODE) VALUES (2, '!__0');"));
        d.Activate(tabLocations);
        d.Command(commandtag::RowAdd);
        QCOMPARE(d.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtError);
        // Only the start of the text is compared: what follows "UNIQUE" is SQLite's own wording.
        QVERIFY2(d.Env.Dialogs.Messages[0].Text.startsWith(
                     QStringLiteral("The new row could not be stored.\r\n\r\nUNIQUE")),
                 qPrintable(d.Env.Dialogs.Messages[0].Text));
        // Grid and file must agree after the failure: the two old rows and no leftover row without
        // a stored ID.
        QCOMPARE(d.IDs(tabLocations), QList<qint64>({1, 2}));
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblLOCATIONS"), QStringLiteral("2"));
    }

    // Follows one edit from cell to file. The code turns upper case in the grid as it is typed,
    // while the description keeps its case, and the file holds the old row until Save.
    void editsWaitForSaveAndCodesAreUpperCase() {
        TRefDialog d;
        TCodeTablePage* page = d.Page(tabCategories);
        TDataGrid* grid = d.Grid(tabCategories);
        const int row = d.RowOf(tabCategories, 4);
        QVERIFY(TypeInCell(grid, 1, row, QStringLiteral("furniture")));
        QVERIFY(TypeInCell(grid, 2, row, QStringLiteral("Tables and chairs")));
        QCOMPARE(grid->CellText(1, row), QStringLiteral("FURNITURE"));
        QCOMPARE(grid->CellText(2, row), QStringLiteral("Tables and chairs"));
        QVERIFY(grid->RowModified(row));
        QVERIFY(!page->NoUnsavedChanges);
        QVERIFY(Button(page, "btnSaveChanges")->isEnabled());
        // Read before saving on purpose: the grid already shows the new values, so this proves
        // that leaving the editor writes nothing.
        QCOMPARE(Text(d.File, "SELECT CODE, DESCR FROM tblCATEGORIES WHERE ID = 4"),
                 QStringLiteral("SPARE|Unused"));
        // Save from the tool bar.
        Button(page, "btnSaveChanges")->click();
        QCOMPARE(Text(d.File, "SELECT CODE, DESCR FROM tblCATEGORIES WHERE ID = 4"),
                 QStringLiteral("FURNITURE|Tables and chairs"));
        QVERIFY(!grid->RowModified(row));
        QVERIFY(page->NoUnsavedChanges);
        QVERIFY(!Button(page, "btnSaveChanges")->isEnabled());
        QVERIFY2(d.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(d.Env.Dialogs.MessageTexts().join("##")));
    }

    // The reserved "!_NS" row keeps its code: a tab opens on the first other row, typing or F2
    // on the reserved code opens no editor, and its description stays editable.
    void theReservedCodeCannotBeTyped_data() {
        // The three cases differ in how the page gets its first cursor position: the tab shown at
        // creation, a tab activated later, and a table where no other row exists, so that the
        // cursor has to stay on the reserved row.
        QTest::addColumn<int>("tab");
        QTest::addColumn<qint64>("startID");  // the row the cursor starts on
        QTest::newRow("categories, first tab") << int(tabCategories) << qint64(2);
        QTest::newRow("locations, opened later") << int(tabLocations) << qint64(2);
        QTest::newRow("owners, only the reserved row") << int(tabOwners) << qint64(1);
    }
    void theReservedCodeCannotBeTyped() {
        QFETCH(int, tab);
        QFETCH(qint64, startID);
        TRefDialog d;
        d.Activate(tab);
        d.Dlg->activateWindow();
        // setFocus() gives a widget the keyboard focus only once its window is active, so the test
        // waits for that before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(d.Dlg.get()));
        TDataGrid* grid = d.Grid(tab);
        QCOMPARE(grid->RowID(grid->Row()), startID);
        QCOMPARE(grid->Col(), 1);
        const int reserved = d.RowOf(tab, 1);
        // Keys on the reserved code: nothing opens, nothing changes.
        QVERIFY(grid->FocusCell(1, reserved));
        grid->setFocus();
        // Two ways of opening an editor are tried, typing straight into the cell and F2. Both must
        // leave the grid out of edit mode, or the letters could replace the reserved code.
        QTest::keyClicks(grid, QStringLiteral("RING"));
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(!grid->EditorMode());
        QCOMPARE(grid->CellText(1, reserved), QStringLiteral("!_NS"));
        QVERIFY(TypeInCell(grid, 2, reserved, QStringLiteral("Nothing chosen")));
        d.Command(commandtag::Save);
        QCoreApplication::processEvents();
        // A tab other than the first two is taken for owners, so a new data row for another tab
        // needs its table added here too.
        const QString tableName = tab == tabCategories  ? "tblCATEGORIES"
                                  : tab == tabLocations ? "tblLOCATIONS"
                                                        : "tblOWNERS";
        QCOMPARE(Text(d.File, "SELECT CODE, DESCR FROM " + tableName + " WHERE ID = 1"),
                 QStringLiteral("!_NS|Nothing chosen"));
    }

    // Checks that an edit survives when the page reads more records than it caches. The edit is
    // made first, then the other rows are read, then the same cell is looked at again.
    void editedRecordsOutliveTheBoundedCache() {
        QString sql = QStringLiteral("INSERT INTO tblOWNERS (ID, CODE) VALUES ");
        // The first arg() fills both places of %1 and the second puts in the separator: ID 2 gives
        // "(2, 'O2')," and ID 400 ends the statement with "(400, 'O400');". With the reserved row
        // that makes 400 owners.
        for (int id = 2; id <= 400; ++id)
            sql += QStringLiteral("(%1, 'O%1')%2").arg(id).arg(id < 400 ? ',' : ';');
        TRefDialog d(sql);
        d.Activate(tabOwners);
        TDataGrid* grid = d.Grid(tabOwners);
        const int row = d.RowOf(tabOwners, 2);
        QVERIFY(TypeInCell(grid, 2, row, QStringLiteral("kept")));
        // Reading every row pushes far more than 256 records through the page's cache.
        QCOMPARE(d.Column(tabOwners, 1).size(), 400);
        // The text is not in the file yet, so it can only come from the edited record still held
        // in memory.
        QCOMPARE(grid->CellText(2, row), QStringLiteral("kept"));
        d.Command(commandtag::Save);
        QCOMPARE(Text(d.File, "SELECT DESCR FROM tblOWNERS WHERE ID = 2"), QStringLiteral("kept"));
    }

    void aCodeThatDiffersOnlyInCaseIsRefusedAndTheEditKept() {
        // The lower-case code is put in with SQL because typing it would turn it into upper case.
        // "Books" then becomes "BOOKS" in the cell, which differs from the stored 'books' in case
        // alone.
        TRefDialog d(QString::fromLatin1(kInventorySql) +
                     QStringLiteral("UPDATE tblCATEGORIES SET CODE = 'books' WHERE ID = 3;"));
        TCodeTablePage* page = d.Page(tabCategories);
        TDataGrid* grid = d.Grid(tabCategories);
        const int row = d.RowOf(tabCategories, 4);
        QVERIFY(TypeInCell(grid, 1, row, QStringLiteral("Books")));
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"Duplicate CODE: 'BOOKS'.\r\n\r\nUpdate not saved."}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtError);
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 4"),
                 QStringLiteral("SPARE"));
        // The row keeps its edit and its mark, and the page stays unsaved (it used to be
        // flagged saved, so that closing the dialog dropped the edit without asking).
        QVERIFY(grid->RowModified(row));
        QCOMPARE(grid->CellText(1, row), QStringLiteral("BOOKS"));
        QVERIFY(!page->NoUnsavedChanges);
        QVERIFY(Button(page, "btnSaveChanges")->isEnabled());
        d.Env.Dialogs.Clear();
        d.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        // With No as the answer the close query must return false. Had the failed save cleared the
        // unsaved flag, no question would come and the edit would be lost.
        QVERIFY(!d.Dlg->FormCloseQuery());
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({kContinueQuestion}));
        QCOMPARE(d.Env.Dialogs.Messages[0].DefaultResult, int(mrNo));
    }

    // A code that is empty or has a space before or after it is refused where it was typed,
    // the text left in the editor: " !_NS" would read as the reserved code.
    void codesWithOuterSpacesOrNoneAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "a code cannot be empty";
        QTest::newRow("the reserved code after a space")
            << " !_ns"
            << "a code cannot begin or end with a space";
        QTest::newRow("a space after") << "books "
                                       << "a code cannot begin or end with a space";
    }
    // Types a bad code, checks that the editor stays open with the text, then corrects it in that
    // same editor. The message and the editor show the text in upper case, so " !_ns" is reported
    // as " !_NS".
    void codesWithOuterSpacesOrNoneAreRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        TRefDialog d;
        TDataGrid* grid = d.Grid(tabCategories);
        const int row = d.RowOf(tabCategories, 4);
        QVERIFY(!TypeInCell(grid, 1, row, typed));
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList{"CODE: '" + typed.toUpper() + "' cannot be taken: " + reason +
                             ".\r\n\r\nType the code with no space before or after it."});
        QCOMPARE(d.Env.Dialogs.Messages.first().Type, mtError);
        auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed.toUpper());
        // Corrected in place, it is taken.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("chairs"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->EditorMode());
        d.Command(commandtag::Save);
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 4"),
                 QStringLiteral("CHAIRS"));
        // In LIKE the "_" stands for any one character and the "%" for any text, so this finds
        // "!_NS" with or without spaces around it. A count of 1 means that only the reserved row
        // matches.
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblCATEGORIES WHERE CODE LIKE '%!_NS%'"),
                 QStringLiteral("1"));
    }

    // Each row names a tab, a row ID and the message expected; an empty message means that the row
    // is marked. The order of the checks shows where several apply: a reserved code first, then
    // use by items, values or documents, then attached rates.
    void deletionChecksRunInOrder_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("refusal");
        // Every tab but the rates tab has a reserved row with ID 1. The rates page lists years and
        // rates, not codes, and has no such row.
        for (int tab : {tabCategories, tabCondition, tabDocTypes, tabLocations, tabOwners,
                        tabSubCategories, tabValEscTypes, tabValTypes})
            QTest::addRow("reserved row of tab %d", tab)
                << tab << qint64(1) << QStringLiteral("This code cannot be deleted.");
        QTest::newRow("category of 3 items")
            << int(tabCategories) << qint64(2)
            << QStringLiteral("This code is used by 3 items and cannot be deleted.");
        QTest::newRow("valuation type of 2 values")
            << int(tabValTypes) << qint64(2)
            << QStringLiteral("This code is used by 2 Values and cannot be deleted.");
        QTest::newRow("document type of 1 document")
            << int(tabDocTypes) << qint64(2)
            << QStringLiteral("This code is used by 1 Documents and cannot be deleted.");
        QTest::newRow("type with rates and no items")
            << int(tabValEscTypes) << qint64(3)
            << QStringLiteral(
                   "This ValEscType has 2 ValEscRate(s) associated with it.\r\n\r\nIt cannot be "
                   "deleted.");
        // This type has both an item and rates. Only the message about the item may appear, which
        // proves that the checks stop at the first refusal.
        QTest::newRow("type with items and rates: the items first")
            << int(tabValEscTypes) << qint64(2)
            << QStringLiteral("This code is used by 1 items and cannot be deleted.");
        QTest::newRow("unused category") << int(tabCategories) << qint64(4) << QString();
        QTest::newRow("unused type") << int(tabValEscTypes) << qint64(4) << QString();
    }
    // Refusals are shown as information, not as errors, and must leave the page without unsaved
    // changes. A mark that is accepted makes the page unsaved, though nothing has been deleted
    // from the file yet.
    void deletionChecksRunInOrder() {
        QFETCH(int, tab);
        QFETCH(qint64, id);
        QFETCH(QString, refusal);
        TRefDialog d;
        d.Activate(tab);
        const int row = d.RowOf(tab, id);
        QVERIFY(d.Grid(tab)->FocusCell(1, row));
        d.Dlg->actRowDelete->trigger();
        if (refusal.isEmpty()) {
            QVERIFY(d.Env.Dialogs.Messages.isEmpty());
            QVERIFY(d.Grid(tab)->RowDeleted(row));
            QVERIFY(!d.Page(tab)->NoUnsavedChanges);
        } else {
            QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({refusal}));
            QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtInformation);
            QVERIFY(!d.Grid(tab)->RowDeleted(row));
            QVERIFY(d.Page(tab)->NoUnsavedChanges);
        }
    }

    // The same command toggles the mark: the first call marks the row, the second unmarks it, the
    // third marks it again. The fourth would unmark it, but the usage check runs in that direction
    // as well and refuses.
    void unmarkingChecksAgain() {
        TRefDialog d;
        d.Activate(tabLocations);
        TDataGrid* grid = d.Grid(tabLocations);
        const int row = d.RowOf(tabLocations, 3);
        grid->FocusCell(1, row);
        d.Command(commandtag::RowDelete);
        QVERIFY(grid->RowDeleted(row));
        d.Command(commandtag::RowDelete);
        QVERIFY(!grid->RowDeleted(row));
        d.Command(commandtag::RowDelete);
        // Meanwhile an item takes the location: the row cannot be unmarked any more.
        Execute(d.File, QStringLiteral("UPDATE tblITEMS SET LOCATION_ID = 3 WHERE ID = 3;"));
        d.Command(commandtag::RowDelete);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"This code is used by 1 items and cannot be deleted."}));
        QVERIFY(grid->RowDeleted(row));
    }

    // Depends on the order inside one save. If the edit of row 3 were written first, its new code
    // SPARE would clash with row 4, which still has it, and the save would be refused as a
    // duplicate.
    void saveDeletesMarkedRowsBeforeWritingEdits() {
        TRefDialog d;
        TDataGrid* grid = d.Grid(tabCategories);
        // SPARE goes and BOOKS takes its code in the same save: the deletion runs first, though
        // BOOKS is further up.
        grid->FocusCell(1, d.RowOf(tabCategories, 4));
        d.Command(commandtag::RowDelete);
        QVERIFY(TypeInCell(grid, 1, d.RowOf(tabCategories, 3), QStringLiteral("spare")));
        d.Command(commandtag::Save);
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Rows(d.File, "SELECT ID, CODE FROM tblCATEGORIES ORDER BY ID"),
                 QStringList({"1|!_NS", "2|TOOLS", "3|SPARE"}));
        QCOMPARE(d.IDs(tabCategories), QList<qint64>({1, 2, 3}));
        QVERIFY(d.Page(tabCategories)->NoUnsavedChanges);
    }

    // A trigger in the file makes the delete fail, so the failure comes from SQLite itself and its
    // text has to reach the message. The mark must survive, because it is what the next save uses
    // to try again.
    void aDeletionThatFailsKeepsTheRowMarked() {
        TRefDialog d;
        Execute(d.File, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON tblLOCATIONS BEGIN "
                                       "SELECT RAISE(ABORT, 'locations are kept'); END;"));
        d.Activate(tabLocations);
        TDataGrid* grid = d.Grid(tabLocations);
        grid->FocusCell(1, d.RowOf(tabLocations, 3));
        d.Command(commandtag::RowDelete);
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"CODE 'SHED' was not deleted.\r\n\r\nlocations are kept"}));
        // The row is looked up anew after the save. Row 0 is the header, so a number above 0 means
        // that the row is still listed.
        const int row = d.RowOf(tabLocations, 3);
        QVERIFY(row > 0);
        QVERIFY(grid->RowDeleted(row));
        QVERIFY(!d.Page(tabLocations)->NoUnsavedChanges);
        // Once the file lets it go, the next save finishes the deletion.
        Execute(d.File, QStringLiteral("DROP TRIGGER keep;"));
        d.Command(commandtag::Save);
        QCOMPARE(d.IDs(tabLocations), QList<qint64>({1, 2}));
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblLOCATIONS"), QStringLiteral("2"));
    }

    void headerClicksSortWithoutRegardToCase() {
        // The descriptions mix cases on purpose: by plain character codes "C upper" and "Not
        // Specified / Unknown" would come before "a first". Without regard to case the order is a,
        // b, C, N.
        TRefDialog d(QStringLiteral(
            "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (2, 'ZED', 'b lower'), (3, 'AL', "
            "'C upper'), (4, 'MO', 'a first');"));
        d.Activate(tabOwners);
        TDataGrid* grid = d.Grid(tabOwners);
        ClickHeader(grid, 2);
        QCOMPARE(d.Column(tabOwners, 2),
                 QStringList({"a first", "b lower", "C upper", "Not Specified / Unknown"}));
        // The first click sorts ascending and is reported as smDown; the second sorts descending
        // and is reported as smUp. The names do not tell the sort direction by themselves.
        QCOMPARE(grid->SortMode(2), smDown);
        ClickHeader(grid, 2);
        QCOMPARE(grid->SortMode(2), smUp);
        QCOMPARE(d.Column(tabOwners, 2),
                 QStringList({"Not Specified / Unknown", "C upper", "b lower", "a first"}));
        // Clicking another column starts again with ascending order. The reserved code comes first
        // because "!" sorts before the letters.
        ClickHeader(grid, 1);
        QCOMPARE(d.Column(tabOwners, 1), QStringList({"!_NS", "AL", "MO", "ZED"}));
        // The corner clears the arrows and goes to the first row; a refresh lists in table order.
        auto* corner = grid->findChild<QAbstractButton*>();
        QVERIFY(corner);
        corner->click();
        QCOMPARE(grid->SortMode(1), smNone);
        QCOMPARE(grid->Row(), 1);
        d.Command(commandtag::Refresh);
        QCOMPARE(d.IDs(tabOwners), QList<qint64>({1, 2, 3, 4}));
    }

    // Goes through the three answers in the order Cancel, No, Yes on one dialog, each step
    // starting from the state that the one before left behind.
    void refreshAsksBeforeDroppingEdits() {
        TRefDialog d;
        TCodeTablePage* page = d.Page(tabCategories);
        TDataGrid* grid = d.Grid(tabCategories);
        // Leaving an editor without a change still counts as an edit.
        grid->FocusCell(2, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->EditorMode());
        QVERIFY(!Button(page, "btnSaveChanges")->isEnabled());
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditorMode());
        QVERIFY(!page->NoUnsavedChanges);
        QVERIFY(Button(page, "btnSaveChanges")->isEnabled());
        // Cancel keeps everything.
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabCategories, 2), QStringLiteral("edited")));
        // The answer has to be queued before the command, because the question is asked and
        // answered while Refresh runs.
        d.Env.Dialogs.MessageAnswers.enqueue(mrCancel);
        d.Command(commandtag::Refresh);
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({kUnsavedQuestion}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Buttons, QList<int>({mrYes, mrNo, mrCancel}));
        QVERIFY(grid->RowModified(d.RowOf(tabCategories, 2)));
        // No drops the edit.
        d.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        d.Command(commandtag::Refresh);
        QCOMPARE(grid->CellText(2, d.RowOf(tabCategories, 2)), QStringLiteral("Tools"));
        QVERIFY(page->NoUnsavedChanges);
        // Yes saves first.
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabCategories, 2), QStringLiteral("edited")));
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        d.Command(commandtag::Refresh);
        QCOMPARE(Text(d.File, "SELECT DESCR FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("edited"));
        // A page without rows does not ask.
        Execute(d.File, QStringLiteral("DELETE FROM tblCONDITION;"));
        d.Activate(tabCondition);
        // RowCount() includes the header, so 1 means that no rows are listed.
        QCOMPARE(d.Grid(tabCondition)->RowCount(), 1);
        // Without rows there is nothing to edit, so the flag is cleared by hand. With rows this
        // state would bring up the question; here Refresh must go ahead and set the flag again.
        d.Page(tabCondition)->NoUnsavedChanges = false;
        d.Env.Dialogs.Clear();
        d.Command(commandtag::Refresh);
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        QVERIFY(d.Page(tabCondition)->NoUnsavedChanges);
    }

    // The question is the same in both cases and is answered with Yes in both. Only the setting
    // decides what the file holds afterwards: the typed "kept" or the old "Garage".
    void closingAsksForUnsavedTabsThatAreNotActive_data() {
        QTest::addColumn<bool>("saveOnClose");
        QTest::addColumn<QString>("stored");
        QTest::newRow("saved on close") << true << QStringLiteral("kept");
        QTest::newRow("dropped") << false << QStringLiteral("Garage");
    }
    void closingAsksForUnsavedTabsThatAreNotActive() {
        QFETCH(bool, saveOnClose);
        QFETCH(QString, stored);
        TRefDialog d;
        QivPrefs.SaveChangesOnClose = saveOnClose;
        // Must be off, or switching to the owners tab would already save the edit and leave
        // nothing to ask about on closing.
        QivPrefs.SaveChangesOnTabChanging = false;
        d.Activate(tabLocations);
        QVERIFY(
            TypeInCell(d.Grid(tabLocations), 2, d.RowOf(tabLocations, 2), QStringLiteral("kept")));
        d.Activate(tabOwners);
        QVERIFY(!d.Page(tabLocations)->NoUnsavedChanges);
        // No (the default) keeps the dialog open.
        d.Dlg->close();
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({kContinueQuestion}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Buttons, QList<int>({mrYes, mrNo}));
        QVERIFY(d.Dlg->isVisible());
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        // OK takes the same path as closing the window and asks again. With Yes the dialog is
        // hidden and its result is mrOk.
        d.Dlg->btnOK->click();
        QVERIFY(!d.Dlg->isVisible());
        QCOMPARE(d.Dlg->ModalResult(), int(mrOk));
        // The dialog is freed before the file is read, so whatever closing it writes is already
        // there.
        d.Free();
        QCOMPARE(Text(d.File, "SELECT DESCR FROM tblLOCATIONS WHERE ID = 2"), stored);
    }

    void leavingATabSavesItWhenTheSettingsSaySo_data() {
        QTest::addColumn<bool>("saveOnTabChange");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Edits BOOKS, leaves the tab and comes back. With the setting on, the file has "Novels" on
    // leaving and no question follows; with it off, the file keeps "Books" until the question on
    // return is answered with Yes. Both end with "Novels" in file and grid.
    void leavingATabSavesItWhenTheSettingsSaySo() {
        QFETCH(bool, saveOnTabChange);
        TRefDialog d;
        QivPrefs.SaveChangesOnTabChanging = saveOnTabChange;
        QVERIFY(TypeInCell(d.Grid(tabCategories), 2, d.RowOf(tabCategories, 3),
                           QStringLiteral("Novels")));
        d.Activate(tabLocations);
        QCOMPARE(Text(d.File, "SELECT DESCR FROM tblCATEGORIES WHERE ID = 3"),
                 saveOnTabChange ? QStringLiteral("Novels") : QStringLiteral("Books"));
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        // Coming back reloads the tab from the file; unsaved edits are offered for saving first.
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        d.Activate(tabCategories);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 saveOnTabChange ? QStringList() : QStringList({kUnsavedQuestion}));
        QCOMPARE(Text(d.File, "SELECT DESCR FROM tblCATEGORIES WHERE ID = 3"),
                 QStringLiteral("Novels"));
        QCOMPARE(d.Grid(tabCategories)->CellText(2, d.RowOf(tabCategories, 3)),
                 QStringLiteral("Novels"));
    }

    // Goes the whole way from the main window's menu action to the dialog and back, and checks
    // that a code added there is known to the application's category list afterwards.
    void toolsMenuOpensTheDialogAndReloadsTheLists() {
        RegisterRefTablePages();
        TQivTestEnv env;
        const QString file =
            MakeInventory(env.Path(QStringLiteral("Main.db3")), QString::fromLatin1(kInventorySql));
        TMainWindow main;
        main.show();
        QVERIFY(main.OpenInventoryFile(file));
        QVERIFY(main.actToolsRefTbls->isEnabled());
        QVERIFY(CategoriesList().IDOf(QStringLiteral("FURNITURE")) == 0);
        // Has to be set up before the action is triggered: the dialog is modal, so trigger()
        // returns only after it has closed, and the steps in the lambda run while it is open.
        TModalAnswer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<TCodeTablesDialog*>(modal);
            QVERIFY(dialog);
            dialog->ActiveChildForm()->RunCommand(commandtag::RowAdd);
            // The row just added is the current one, so grid->Row() points at it and typing
            // replaces its placeholder code.
            TDataGrid* grid = dialog->ActiveRefPage()->Grid1;
            TypeInCell(grid, 1, grid->Row(), QStringLiteral("furniture"));
            dialog->actTblSave->trigger();
            dialog->btnOK->click();
        });
        main.actToolsRefTbls->trigger();
        // Guards against the dialog never having opened, in which case none of the steps in the
        // lambda would have run.
        QVERIFY(answer.Ran);
        // Saved, and known to every code picker.
        QCOMPARE(Text(file, "SELECT COUNT() FROM tblCATEGORIES WHERE CODE = 'FURNITURE'"),
                 QStringLiteral("1"));
        // IDOf gave 0 for the unknown code before the dialog opened. An ID above 0 now shows that
        // the list in memory was reloaded, which the check of the file alone could not tell.
        QVERIFY(CategoriesList().IDOf(QStringLiteral("FURNITURE")) > 0);
    }
};

QTEST_MAIN(TestRefPages)
#include "tst_refpages.moc"
