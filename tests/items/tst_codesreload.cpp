// Codes renamed in the reference-tables dialog show at once in the open Items tab and the open
// Values tab (no F5), while the grids' unsaved edits and marks stay and are saved afterwards as
// they were.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "../reftables/RefTablesTestKit.h"
#include "ItemsTestKit.h"
#include "SubPagesTestKit.h"
#include "common/FakeDialogs.h"
#include "common/GridCells.h"
#include "items/ValuesPage.h"
#include "reftables/CodeTablePages.h"
#include "shell/CodesChangedNotice.h"

namespace {

// Checks that a code renamed in the modal reference-tables dialog reaches grids that are already
// open. Each test opens an inventory, prepares a TModalAnswer whose callback works the dialog, and
// then triggers the menu action; the answer has to exist before the trigger, since the dialog is
// handled during that call. Afterwards the test compares cell texts, row marks and message boxes
// in the main window. Two tests also count signals from the shared TCodesChangedNotice instance,
// which links the dialog to the open pages.
const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID, OWNER_ID) VALUES "
    "(1, 'Hammer', 2, 2), (2, 'Saw', 2, 3), (3, 'Novel', 3, 2);";

// The grid row whose code column shows code, -1 when none does.
int RowShowing(TDataGrid* grid, const QString& code) {
    // The search starts below the fixed header rows and stops at the first match. Column 1 holds
    // the code on the reference pages this is used with.
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (grid->CellText(1, row) == code)
            return row;
    return -1;
}

}  // namespace

class TestCodesReload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pages are registered once, before any test opens the dialog and asks it for its active
    // page.
    void initTestCase() { RegisterRefTablePages(); }

    // Items 1 and 2 share location 2 and item 3 has location 3, so one rename has to change two
    // rows and leave the third alone.
    void aRenamedLocationShowsWithoutARefresh() {
        itemstest::TItemsWindow w;
        const QString file =
            itemstest::MakeInventory(w.Env.Path(QStringLiteral("Rename.db3")), kItemsSql);
        QVERIFY(w.Open(file));
        TDataGrid* items = w.Grid();
        constexpr int kLocationCol = 5;
        QCOMPARE(w.IDs().size(), 3);
        QCOMPARE(items->CellText(kLocationCol, w.RowOf(1)), QStringLiteral("GARAGE"));

        // Unsaved: an edit through the details dialog and a deletion mark.
        QVERIFY(itemstest::Describe(w, 1, QStringLiteral("Claw hammer")));
        // This sets a mark and deletes nothing yet; item 3 leaves the database with the save at
        // the end of the test.
        w.Page()->ToggleItemDeleteMark(w.RowOf(3));
        QVERIFY(!w.Page()->NoUnsavedChanges);

        // The lambda below counts through a reference to this local variable.
        int notices = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged,
                             [&notices] { ++notices; });
        reftest::TModalAnswer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<TCodeTablesDialog*>(modal);
            QVERIFY(dialog);
            dialog->PageControl1->setCurrentIndex(reftest::tabLocations);
            // Pending events are handled after the tab change, so that the page asked for next is
            // the one just selected.
            QCoreApplication::processEvents();
            TDataGrid* grid = dialog->ActiveRefPage()->Grid1;
            // The code is typed in lower case, while the database and the grids are expected to
            // show WORKSHOP, so the upper-casing on entry is covered too.
            const bool typed = reftest::TypeInCell(
                grid, 1, RowShowing(grid, QStringLiteral("GARAGE")), QStringLiteral("workshop"));
            dialog->actTblSave->trigger();
            dialog->btnOK->click();
            QVERIFY(typed);
        });
        // The main window updates its active page after the dialog; an edited page asks then, as
        // a refresh does. Cancel there keeps the edits: the codes must not need the reload.
        w.Env.Dialogs.MessageAnswers << mrCancel;
        w.Main->actToolsRefTbls->trigger();
        QVERIFY(answer.Ran);
        // The notice object is a singleton that outlives this test, so the connection is cut
        // before the counter goes out of scope; a later signal would otherwise write to a dead
        // variable.
        QObject::disconnect(counting);
        QCOMPARE(
            itemstest::Text(file, QStringLiteral("SELECT CODE FROM tblLOCATIONS WHERE ID = 2")),
            QStringLiteral("WORKSHOP"));
        // One save gives one notice, even though two item rows show the renamed code.
        QCOMPARE(notices, 1);

        // The new code in every row that has it, the others as they were.
        QCOMPARE(items->CellText(kLocationCol, w.RowOf(1)), QStringLiteral("WORKSHOP"));
        QCOMPARE(items->CellText(kLocationCol, w.RowOf(2)), QStringLiteral("WORKSHOP"));
        QCOMPARE(items->CellText(kLocationCol, w.RowOf(3)), QStringLiteral("ATTIC"));
        // The loop accepts any number of boxes, including none, but each one must be the
        // unsaved-changes question.
        for (const QString& text : w.Env.Dialogs.MessageTexts())
            QCOMPARE(text,
                     QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?"));
        // The column fits the longer code.
        QVERIFY(items->ColWidths(kLocationCol) >=
                items->fontMetrics().horizontalAdvance(QStringLiteral("WORKSHOP")));

        // The edits and the mark are still there, and the save writes them.
        QCOMPARE(items->CellText(2, w.RowOf(1)), QStringLiteral("Claw hammer"));
        // A reload from the database would have cleared both marks and brought back the text
        // Hammer, so these checks show that the codes were changed in place.
        QVERIFY(items->RowModified(w.RowOf(1)));
        QVERIFY(items->RowDeleted(w.RowOf(3)));
        QVERIFY(!w.Page()->NoUnsavedChanges);
        w.Main->actTblSave->trigger();
        // Item 3 is gone and item 1 has its new text, while LOCATION_ID is still 2 in both rows:
        // the rename changed the code of location 2, not the items' link to it.
        QCOMPARE(itemstest::Rows(file, QStringLiteral("SELECT ID, DESCR, LOCATION_ID FROM tblITEMS "
                                                      "ORDER BY ID")),
                 (QStringList{"1|Claw hammer|2", "2|Saw|2"}));
    }

    // The counterpart to the test above, on another reference table: with no pending edits in the
    // grid, the update has no reason to show a question.
    void withoutEditsNothingIsAsked() {
        itemstest::TItemsWindow w;
        const QString file =
            itemstest::MakeInventory(w.Env.Path(QStringLiteral("Plain.db3")), kItemsSql);
        QVERIFY(w.Open(file));
        reftest::TModalAnswer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<TCodeTablesDialog*>(modal);
            dialog->PageControl1->setCurrentIndex(reftest::tabOwners);
            QCoreApplication::processEvents();
            TDataGrid* grid = dialog->ActiveRefPage()->Grid1;
            // OK in every case: a dialog left open would stop the test.
            const bool typed = reftest::TypeInCell(grid, 1, RowShowing(grid, QStringLiteral("YOU")),
                                                   QStringLiteral("sam"));
            dialog->actTblSave->trigger();
            dialog->btnOK->click();
            QVERIFY(typed);
        });
        w.Main->actToolsRefTbls->trigger();
        QVERIFY(answer.Ran);
        // Item 2 has owner 3, whose code was YOU, and follows the rename; item 1 has owner 2 and
        // keeps ME.
        QCOMPARE(w.Grid()->CellText(6, w.RowOf(2)), QStringLiteral("SAM"));
        QCOMPARE(w.Grid()->CellText(6, w.RowOf(1)), QStringLiteral("ME"));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 0);
    }

    void aRenamedValuationTypeShowsOnTheValuesTab() {
        itemstest::TItemsWindow w;
        // Value row 3 has type 2, shown as INSURED, and row 4 has type 3, shown as PAID. Just the
        // first type is renamed below.
        auto* values = subpagestest::OpenSubPage<TValuesPage>(
            w, QStringLiteral("Values.db3"), 12, &TMainWindow::actViewValues,
            QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
                           "(3, 12, 2, 2459000.5, 10), (4, 12, 3, 2459001.5, 20);"));
        QVERIFY(values);
        TDataGrid* grid = values->Grid1;
        // These grid row numbers are used again after the dialog, so the rows also have to keep
        // their places while the codes change.
        const int insured = subpagestest::RowOfID(grid, 3);
        const int paid = subpagestest::RowOfID(grid, 4);
        QCOMPARE(grid->CellText(2, insured), QStringLiteral("INSURED"));
        // An unsaved amount on the other row.
        QVERIFY(EditCell(grid, 3, paid, QStringLiteral("25")));
        QVERIFY(grid->RowModified(paid));

        reftest::TModalAnswer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<TCodeTablesDialog*>(modal);
            dialog->PageControl1->setCurrentIndex(reftest::tabValTypes);
            QCoreApplication::processEvents();
            TDataGrid* types = dialog->ActiveRefPage()->Grid1;
            const bool typed = reftest::TypeInCell(
                types, 1, RowShowing(types, QStringLiteral("INSURED")), QStringLiteral("covered"));
            dialog->actTblSave->trigger();
            dialog->btnOK->click();
            QVERIFY(typed);
        });
        w.Main->actToolsRefTbls->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(grid->CellText(2, insured), QStringLiteral("COVERED"));
        QCOMPARE(grid->CellText(2, paid), QStringLiteral("PAID"));
        // The database still holds 20 for this row. Seeing 25 with the modified mark set proves
        // that the row was not read again.
        QVERIFY(grid->RowModified(paid));
        QCOMPARE(grid->CellText(3, paid, false), QStringLiteral("25"));
    }

    // OK is clicked with nothing typed or saved, so a notice here would mean that it is tied to
    // closing the dialog and not to a change in the codes.
    void aDialogClosedWithoutChangesAnnouncesNothing() {
        itemstest::TItemsWindow w;
        QVERIFY(w.Open(
            itemstest::MakeInventory(w.Env.Path(QStringLiteral("Unchanged.db3")), kItemsSql)));
        int notices = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged,
                             [&notices] { ++notices; });
        reftest::TModalAnswer answer(
            [](QWidget* modal) { qobject_cast<TCodeTablesDialog*>(modal)->btnOK->click(); });
        w.Main->actToolsRefTbls->trigger();
        // Without this check a dialog that never opened would also give zero notices, and the test
        // would pass for the wrong reason.
        QVERIFY(answer.Ran);
        QObject::disconnect(counting);
        QCOMPARE(notices, 0);
    }
};

QTEST_MAIN(TestCodesReload)
#include "tst_codesreload.moc"
