// The code tables and rates while another program writes the same inventory (the sqlite3 shell,
// else a second connection): edits merge with the other's, one field changed in both asks, and
// a code marked for deletion while unused is not deleted once the other has started using it.
#include <QComboBox>
#include <QtTest>

#include "RefTablesTestKit.h"
#include "common/OtherWriter.h"

using namespace reftest;

namespace {

// Runs sql on file through WriteAsOtherProgram. A failure's error text goes out as a warning,
// because the QVERIFY around each call would print only the failed expression.
bool Other(const QString& file, const QString& sql) {
    QString error;
    const bool ok = WriteAsOtherProgram(file, sql, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

}  // namespace

// The tests share a pattern: leave an edit pending in the grid, let Other change the same file,
// have the dialog save, then check the messages, the stored rows and the grid. The class has no
// fields, so each test starts from its own TRefDialog.
class TestRefWriters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codeEditsMergeAndClashesAsk() {
        TRefDialog d;
        TDataGrid* grid = d.Grid(tabCategories);
        // Column 2 holds DESCR and column 1 CODE. Rows are found by database ID, so the test
        // doesn't depend on the grid's sort order.
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabCategories, 3), QStringLiteral("Mine")));
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabCategories, 2), QStringLiteral("Mine too")));
        QVERIFY(Other(d.File,
                      "UPDATE tblCATEGORIES SET CODE = 'NOVELS' WHERE ID = 3;"
                      "UPDATE tblCATEGORIES SET DESCR = 'Theirs' WHERE ID = 2"));
        // Queued before the save, because the question comes up while Save runs.
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);  // keep mine
        d.Command(commandtag::Save);
        // Row 3 was changed in different fields by the two sides and must merge silently, so the
        // one message belongs to row 2, where both changed DESCR.
        QCOMPARE(d.Env.Dialogs.Messages.size(), 1);
        const QString text = d.Env.Dialogs.MessageTexts().first();
        QVERIFY2(text.contains(QStringLiteral("CODE 'TOOLS'")) &&
                     text.contains(QStringLiteral("DESCR: yours \"Mine too\", theirs \"Theirs\"")),
                 qPrintable(text));
        // Row 3 combines both sides: NOVELS from the other program, Mine from here. Writing back
        // the whole row as first loaded would have lost NOVELS.
        QCOMPARE(Rows(d.File,
                      "SELECT ID, CODE, DESCR FROM tblCATEGORIES WHERE ID IN (2, 3) "
                      "ORDER BY ID"),
                 QStringList({"2|TOOLS|Mine too", "3|NOVELS|Mine"}));
        // The merged code was never typed here, so the grid must have taken it from the file.
        QCOMPARE(grid->CellText(1, d.RowOf(tabCategories, 3)), QStringLiteral("NOVELS"));
        QVERIFY(d.Page(tabCategories)->NoUnsavedChanges);
    }

    // A tab entered shows what the other saved; the edit here, saved on leaving the tab, is
    // merged with the other's change of the same row.
    void aTabEnteredShowsTheOthersSaves() {
        TRefDialog d;
        TDataGrid* grid = d.Grid(tabCategories);
        // Fixes the starting text, so that "Power tools" later can only come from a fresh read.
        QCOMPARE(grid->CellText(2, d.RowOf(tabCategories, 2)), QStringLiteral("Tools"));
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabCategories, 3), QStringLiteral("Mine")));
        QVERIFY(Other(d.File,
                      "UPDATE tblCATEGORIES SET DESCR = 'Power tools' WHERE ID = 2;"
                      "UPDATE tblCATEGORIES SET CODE = 'NOVELS' WHERE ID = 3"));
        d.Activate(tabLocations);
        d.Activate(tabCategories);
        QCOMPARE(grid->CellText(2, d.RowOf(tabCategories, 2)), QStringLiteral("Power tools"));
        QCOMPARE(grid->CellText(1, d.RowOf(tabCategories, 3)), QStringLiteral("NOVELS"));
        QCOMPARE(grid->CellText(2, d.RowOf(tabCategories, 3)), QStringLiteral("Mine"));
        // No Save command is given in this test, so finding Mine in the file proves that leaving
        // the tab wrote it.
        QCOMPARE(Text(d.File, "SELECT CODE, DESCR FROM tblCATEGORIES WHERE ID = 3"),
                 QStringLiteral("NOVELS|Mine"));
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    void codeDeletedElsewhereCanBeKeptAsNew() {
        TRefDialog d;
        d.Activate(tabLocations);
        TDataGrid* grid = d.Grid(tabLocations);
        QVERIFY(TypeInCell(grid, 2, d.RowOf(tabLocations, 3), QStringLiteral("Tool shed")));
        QVERIFY(Other(d.File, "DELETE FROM tblLOCATIONS WHERE ID = 3"));
        // Yes keeps the edited row although its record is gone, so the save has to insert it
        // again.
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        d.Command(commandtag::Save);
        QVERIFY2(d.Env.Dialogs.Messages.size() == 1,
                 qPrintable(d.Env.Dialogs.MessageTexts().join('|')));
        QVERIFY(d.Env.Dialogs.MessageTexts().first().contains(
            QStringLiteral("Another program deleted CODE 'SHED'")));
        QCOMPARE(Rows(d.File, "SELECT CODE, DESCR FROM tblLOCATIONS WHERE ID > 2"),
                 QStringList({"SHED|Tool shed"}));
        // The ID is read back from the file, since the inserted row need not get its old ID 3.
        const qint64 id =
            Text(d.File, "SELECT ID FROM tblLOCATIONS WHERE CODE = 'SHED'").toLongLong();
        const int row = d.RowOf(tabLocations, id);
        QVERIFY(row >= 0);
        QVERIFY(!grid->RowModified(row));
        QCOMPARE(grid->CellText(2, row), QStringLiteral("Tool shed"));
        QVERIFY(d.Page(tabLocations)->NoUnsavedChanges);
    }

    // SPARE is unused when marked; before the save the other gives it to an item.
    void aCodeTakenIntoUseElsewhereIsNotDeleted() {
        TRefDialog d;
        TDataGrid* grid = d.Grid(tabCategories);
        const int row = d.RowOf(tabCategories, 4);
        // The delete command names no row, so the focus must be on SPARE first.
        QVERIFY(grid->FocusCell(1, row));
        d.Command(commandtag::RowDelete);
        // So far the row is only marked; the record stays in the file until the save, which leaves
        // time for the other program to refer to it.
        QVERIFY(grid->RowDeleted(row));
        QVERIFY(Other(d.File, "UPDATE tblITEMS SET CATEGORY_ID = 4 WHERE ID = 3"));
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(d.Env.Dialogs.MessageTexts().first().contains(
                     QStringLiteral("another program has started using it")),
                 qPrintable(d.Env.Dialogs.MessageTexts().first()));
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 4"),
                 QStringLiteral("SPARE"));
        QCOMPARE(Text(d.File, "SELECT CATEGORY_ID FROM tblITEMS WHERE ID = 3"),
                 QStringLiteral("4"));
        // The refused deletion must also drop its mark, or the page would still count it as an
        // unsaved change.
        QVERIFY(!grid->RowDeleted(d.RowOf(tabCategories, 4)));
        QVERIFY(d.Page(tabCategories)->NoUnsavedChanges);
    }

    void rateEditsMergeAndClashesAsk() {
        TRefDialog d;
        d.Activate(tabRates);
        // The type is chosen before the row lookup, and the check that row isn't negative confirms
        // that rate 3 is listed under ANTIQUE.
        d.Rates()->cbb1->setCurrentIndex(d.Rates()->cbb1->findText(QStringLiteral("ANTIQUE")));
        TDataGrid* grid = d.Grid(tabRates);
        const int row = d.RowOf(tabRates, 3);
        QVERIFY(row >= 0);
        QVERIFY(TypeInCell(grid, 2, row, QStringLiteral("6")));
        QVERIFY(Other(d.File, "UPDATE tblVALESCRATES SET RATE = 7 WHERE ID = 3"));
        d.Env.Dialogs.MessageAnswers.enqueue(mrNo);  // take theirs
        d.Command(commandtag::Save);
        QCOMPARE(d.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(d.Env.Dialogs.MessageTexts().first().contains(
                     QStringLiteral("RATE: yours \"6\", theirs \"7\"")),
                 qPrintable(d.Env.Dialogs.MessageTexts().first()));
        // The typed 6 is dropped. The other program's 7 reads back as "7.0", the text SQLite gives
        // a real number.
        QCOMPARE(Text(d.File, "SELECT RATE FROM tblVALESCRATES WHERE ID = 3"),
                 QStringLiteral("7.0"));
    }
};

QTEST_MAIN(TestRefWriters)
#include "tst_refwriters.moc"
