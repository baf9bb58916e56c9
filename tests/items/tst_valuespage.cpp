// The Values tab: adding, showing and editing valuations in the grid cells, marking, saving,
// sorting, the unsaved-changes question, and the mends: a second valuation on one day, writes
// that fail, and edits that must outlive the bounded valuations cache. Without a current item no
// valuation, image or document row is added or written (a row of item 0 belongs to no item).
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "items/ValueText.h"
#include "items/ValuesPage.h"
#include "shell/SharedState.h"
#include "storage/RecordTypes.h"

using namespace subpagestest;

namespace {

// The text a DATE cell is expected to show for today. It goes through SubGridDateText, and the
// tests compare it with column 1 of the grid.
QString Today() {
    return SubGridDateText(TodayDate());
}

// Opens the Values tab on item 12 unless told otherwise, with sql supplying the valuation rows a
// test starts from. The result is a pointer that callers check with QVERIFY before use, because a
// test cannot go on without the page.
TValuesPage* OpenValues(TItemsWindow& w, const QString& sql = QString(), qint64 item = 12) {
    return OpenSubPage<TValuesPage>(w, QStringLiteral("Values.db3"), item,
                                    &TMainWindow::actViewValues, sql);
}

}  // namespace

// Each test builds its own TItemsWindow, so no rows, pending edits or recorded message boxes pass
// from one test to the next. Throughout, grid row 0 is the header, so RowCount is the number of
// valuations plus one, and columns 1, 2 and 3 are date, type and value. Slots ending in _data
// supply the table for the test of the same name.
class TestValuesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void anItemWithoutValuationsOffersOnlyAdd() {
        TItemsWindow w;
        TValuesPage* page = OpenValues(w);
        QVERIFY(page);
        QCOMPARE(CurrentItemID, qint64(12));
        QCOMPARE(page->lblIDvalue->text(), QStringLiteral("12"));
        // One row means the header alone; the column captions are there even when nothing is
        // listed.
        QCOMPARE(page->Grid1->RowCount(), 1);
        QCOMPARE(page->Grid1->CellText(1, 0), QStringLiteral("DATE"));
        QCOMPARE(page->Grid1->CellText(2, 0), QStringLiteral("VAL_TYPE"));
        QCOMPARE(page->Grid1->CellText(3, 0), QStringLiteral("VALUE"));
        QVERIFY(w.Main->actRowAdd->isEnabled());
        // Each of these commands needs a row or a pending change, and an empty list has neither.
        // The action's object name is printed on failure, since the loop alone would not tell
        // which one was on.
        for (QAction* a : {w.Main->actRowDelete, w.Main->actTblRefresh, w.Main->actTblSave,
                           w.Main->actRowDuplicate, w.Main->actRowEdit, w.Main->actSetTblFilter})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w.Main->actRowEdit->isVisible());
    }

    // Adding writes to the file at once: the query below finds the row although no save was
    // triggered. That is why Delete and Refresh come on straight after.
    void addingStoresTodayTypeOneAndZero() {
        TItemsWindow w;
        TValuesPage* page = OpenValues(w);
        QVERIFY(page);
        w.Main->actRowAdd->trigger();
        TDataGrid* grid = page->Grid1;
        QCOMPARE(grid->RowCount(), 2);
        const qint64 id = grid->RowID(1);
        // A positive ID shows that the grid row stands for a stored record and is not a
        // placeholder.
        QVERIFY(id > 0);
        QCOMPARE(grid->CellText(1, 1), Today());
        QCOMPARE(grid->CellText(2, 1), QStringLiteral("!_NS"));
        QCOMPARE(grid->CellText(3, 1), ValueDisplayText(0));
        // The last column is a comparison, so 1 means that VAL_DT is exactly midnight of the local
        // day. Without 'localtime' SQLite would take the UTC day, which differs from the local one
        // for part of the day. VALUE comes back as 0.0 because it is stored as a real number.
        QCOMPARE(
            Text(w.File(), QStringLiteral("SELECT ITEM_ID, VALTYPE_ID, VALUE, VAL_DT = "
                                          "julianday(date('now','localtime')) FROM tblVALUES")),
            QStringLiteral("12|1|0.0|1"));
        QVERIFY(w.Main->actRowDelete->isEnabled());
        QVERIFY(w.Main->actTblRefresh->isEnabled());
    }

    // Follows one row through display, edit, save and refusal. The dates in the inserted rows end
    // in .5 because Julian days begin at noon, so 2459000.5 is midnight at the start of
    // 2020-05-31.
    void valuesShowTwoDecimalsAndEditInFull() {
        TItemsWindow w;
        TValuesPage* page =
            OpenValues(w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, "
                                         "VALUE) VALUES (3, 12, 2, 2459000.5, 1234.5),"
                                         "(4, 7, 1, 2459001.5, 1);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QCOMPARE(grid->RowCount(), 2);  // item 7's valuation is not listed
        QCOMPARE(grid->CellText(3, 1), ValueDisplayText(1234.5));
        // Only the last two digits are checked, because the decimal separator may depend on the
        // locale.
        QVERIFY(grid->CellText(3, 1).endsWith(QStringLiteral("50")));
        // With false as third argument CellText gives the text for editing, 1234.5, instead of the
        // two-decimal display text.
        QCOMPARE(grid->CellText(3, 1, false), QStringLiteral("1234.5"));
        QCOMPARE(grid->CellText(2, 1), QStringLiteral("INSURED"));

        // Typing a new amount and a new type: in memory until the save.
        QVERIFY(EditCell(grid, 3, 1, QStringLiteral("99.25")));
        QVERIFY(grid->RowModified(1));
        // Moving to another cell of the same row must not lose the amount just typed; the save
        // below has to store both changes together.
        QVERIFY(grid->FocusCell(2, 1));
        grid->SetEditorMode(true);
        // The type column edits through a combo box, unlike the line edits of date and value, so
        // EditCell's typed text is not used here.
        auto* combo = qobject_cast<QComboBox*>(grid->Editor());
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("INSURED"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("PAID")));
        grid->SetEditorMode(false);
        // The file still holds the old amount, which proves that edits stay in memory until the
        // save.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT VALUE FROM tblVALUES WHERE ID = 3")),
                 QStringLiteral("1234.5"));
        QVERIFY(w.Main->actTblSave->isEnabled());
        w.Main->actTblSave->trigger();
        // PAID is stored as type 3. VAL_DT must come back as 2459000.5, since saving a row whose
        // date was not touched must not move its instant.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT VALUE, VALTYPE_ID, VAL_DT FROM tblVALUES "
                                               "WHERE ID = 3")),
                 QStringLiteral("99.25|3|2459000.5"));
        QVERIFY(!grid->RowModified(1));
        QVERIFY(!w.Main->actTblSave->isEnabled());

        // Texts that are no number or no date are refused with the Error box while the editor
        // is open: the editor keeps the text, nothing changes.
        w.Env.Dialogs.Clear();
        QVERIFY(!EditCell(grid, 3, 1, QStringLiteral("abc")));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        // Escape gives up the refused text. The editor may close only once events have run, hence
        // the wait before the next cell is edited.
        QTest::keyClick(grid->Editor(), Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditorMode());
        // An empty date is refused just like an unreadable one. The dialog list was not cleared in
        // between, so the count goes to 2.
        QVERIFY(!EditCell(grid, 1, 1, QString()));
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QTest::keyClick(grid->Editor(), Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditorMode());
        QVERIFY(!grid->RowModified(1));
        QCOMPARE(grid->CellText(3, 1, false), QStringLiteral("99.25"));
        QVERIFY(!grid->CellText(1, 1).isEmpty());
    }

    // Keys typed on a cell, as the user types them, and what the save stores. The first key
    // starts the editor and is kept; a date the program cannot read stays in its editor with the
    // Error box, and the save stores nothing of it.
    void typedCellsAndWhatIsStored_data() {
        // For accepted texts, stored is what the query returns as text: values are real numbers,
        // so -10 reads back as -10.0, and dates are Julian days, so 2023-03-14 reads back as
        // 2460017.5.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // "" = refused, the row keeps its values
        QTest::newRow("negative value") << 3 << "-10"
                                        << "-10.0";
        QTest::newRow("value from the decimal point") << 3 << ".5"
                                                      << "0.5";
        QTest::newRow("value with a plus") << 3 << "+7.25"
                                           << "7.25";
        QTest::newRow("ISO date") << 1 << "2023-03-14"
                                  << "2460017.5";
        // The text is built in the system's short format, so the row holds under whatever locale
        // the test runs. 29 February also checks that a leap day is accepted.
        QTest::newRow("short date")
            << 1 << QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat)
            << "2460369.5";
        QTest::newRow("no date") << 1 << "next week"
                                 << "";
        // Well formed but impossible, as February 2023 has 28 days. It must be refused and not
        // rolled over into March.
        QTest::newRow("ISO, no such day") << 1 << "2023-02-30"
                                          << "";
        // Every key reaches the cell: a comma or a letter is refused with the text as typed,
        // never dropped (1,5 is not 15, 12abc not 12), and a number no double holds is never
        // stored as infinity.
        QTest::newRow("decimal comma") << 3 << "1,5"
                                       << "";
        QTest::newRow("thousands point, decimal comma") << 3 << "1.234,5"
                                                        << "";
        QTest::newRow("letters after digits") << 3 << "12abc"
                                              << "";
        // The largest double is about 1.8E308, so 1e309 would overflow to infinity if it were
        // merely converted.
        QTest::newRow("beyond a double") << 3 << "1e309"
                                         << "";
        QTest::newRow("below a double") << 3 << "-1e309"
                                        << "";
    }
    // Drives the grid with real key events instead of EditCell, then splits: an accepted text must
    // reach the file without any message, a refused one must leave file and editor as they were
    // until it is corrected or dropped.
    void typedCellsAndWhatIsStored() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TItemsWindow w;
        TValuesPage* page =
            OpenValues(w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, "
                                         "VALUE) VALUES (3, 12, 2, 2459000.5, 1234.5);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        // Keys go to the widget with the focus, and Qt has none to offer until the window is
        // active.
        w.Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.Main.get()));
        grid->setFocus();
        QVERIFY(grid->FocusCell(col, 1));
        // The focus widget is looked up anew for each key, because the first key goes to the grid
        // and opens the editor, which takes the later ones. The typed texts must stay within
        // Latin-1, since toLatin1 gives 0 for other characters.
        for (QChar ch : typed) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QVERIFY(grid->EditorMode());
        // Enter closes the editor from the event loop, before the key comes up, as it does for
        // the user.
        QTest::keyPress(grid->Editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // By now the editor may be gone, so the release goes to whichever widget has the focus,
        // not to the pointer used for the press.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        // Dates are rounded to their day, since a stored instant may lie a little after midnight:
        // 2460017.5001 less 0.5 rounds to 2460017.0, and adding 0.5 gives 2460017.5.
        const QString column = col == 3 ? QStringLiteral("VALUE") : "round(VAL_DT - 0.5) + 0.5";
        const QString sql = "SELECT " + column + " FROM tblVALUES WHERE ID = 3";
        if (!stored.isEmpty()) {
            QTRY_VERIFY(!grid->EditorMode());
            QVERIFY(grid->RowModified(1));
            page->FormDataSave();
            QCOMPARE(Text(w.File(), sql), stored);
            QVERIFY(w.Env.Dialogs.Messages.isEmpty());
            return;
        }
        QTRY_COMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        // The message is compared in full: it names the column, quotes the text exactly as typed
        // and gives an example. The second date example follows the system locale, as the page's
        // own text does.
        const QString refusal =
            col == 3
                ? QStringLiteral("VALUE: '") + typed +
                      QStringLiteral(
                          "' is not a number that can be stored.\r\n\r\nType the "
                          "number with \".\" as decimal point and no thousands "
                          "separator, for example 1234.56 or -0.5 (at most 1E308).")
                : QStringLiteral("DATE: '") + typed +
                      QStringLiteral("' is not a date.\r\n\r\nType the date as 2023-03-14 or ") +
                      QLocale::system().toString(QDate(2023, 3, 14), QLocale::ShortFormat) + ".";
        QCOMPARE(w.Env.Dialogs.Messages.first().Text, refusal);
        QVERIFY(grid->EditorMode());
        QCOMPARE(qobject_cast<QLineEdit*>(grid->Editor())->text(), typed);
        // Saving with the editor open stores nothing and asks nothing more; the text stays.
        page->FormDataSave();
        // Lets anything the save has queued run first, so that a late close of the editor or a
        // second box would be seen by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(grid->EditorMode());
        QCOMPARE(qobject_cast<QLineEdit*>(grid->Editor())->text(), typed);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        // The old value is still in the file: 1234.5, or the date 2459000.5.
        QCOMPARE(Text(w.File(), sql), col == 3 ? QStringLiteral("1234.5") : "2459000.5");
        // Corrected in place, the value is taken as typed.
        auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
        // Selecting the whole text makes the next keys replace it; otherwise 1.5 would be added to
        // the refused text.
        editor->selectAll();
        QTest::keyClicks(editor, "1.5");
        // 1.5 is a valid amount but no date. The value column therefore confirms with Enter and
        // stores 1.5, while the date column leaves with Escape and keeps 2459000.5.
        QTest::keyClick(editor, col == 3 ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditorMode());
        page->FormDataSave();
        QCOMPARE(Text(w.File(), sql), col == 3 ? QStringLiteral("1.5") : "2459000.5");
    }

    // Delete only marks the focused row, and triggering it again takes the mark off. The record
    // leaves the file at the save.
    void aMarkedRowOpensNoEditorAndIsDeletedOnSave() {
        TItemsWindow w;
        TValuesPage* page =
            OpenValues(w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE) "
                                         "VALUES (3, 12, 2459000.5, 5), (4, 12, 2459002.5, 6);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QVERIFY(grid->FocusCell(3, 1));
        w.Main->actRowDelete->trigger();
        QVERIFY(grid->RowDeleted(1));
        QVERIFY(w.Main->actTblSave->isEnabled());
        // Asking for the editor on a marked row has no effect, so a row cannot be both edited and
        // about to be deleted.
        grid->SetEditorMode(true);
        QVERIFY(!grid->EditorMode());
        QVERIFY(!EditCell(grid, 3, 1, QStringLiteral("7")));
        // Unmarking gives the editor back.
        w.Main->actRowDelete->trigger();
        QVERIFY(!grid->RowDeleted(1));
        QVERIFY(EditCell(grid, 3, 1, QStringLiteral("7")));
        // The mark now goes on the other row. One save then has to carry out both an update of ID
        // 3 and a delete of ID 4.
        QVERIFY(grid->FocusCell(3, 2));
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        QCOMPARE(Rows(w.File(), QStringLiteral("SELECT ID, VALUE FROM tblVALUES ORDER BY ID")),
                 QStringList{QStringLiteral("3|7.0")});
        // The header and ID 3: the save takes the deleted row out of the grid too, without a
        // refresh.
        QCOMPARE(grid->RowCount(), 2);
    }

    // The page keeps its own flag, NoUnsavedChanges, apart from the grid's mark on a row. Opening
    // and closing an editor leaves the row unmarked but clears the flag, so Save comes on and
    // Refresh asks.
    void anEditorClosedUnchangedStillCountsAsAChange() {
        TItemsWindow w;
        TValuesPage* page =
            OpenValues(w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE) "
                                         "VALUES (3, 12, 2459000.5, 5);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QVERIFY(grid->FocusCell(3, 1));
        grid->SetEditorMode(true);
        QVERIFY(grid->EditorMode());
        // Save and Add are off while an editor is open. The wait is there because the actions may
        // be updated only when events run.
        QTRY_VERIFY(!w.Main->actTblSave->isEnabled() && !w.Main->actRowAdd->isEnabled());
        grid->SetEditorMode(false);
        QVERIFY(!grid->RowModified(1));
        QVERIFY(w.Main->actTblSave->isEnabled());
        // Refresh asks; Cancel keeps everything, No reloads.
        w.Env.Dialogs.MessageAnswers.enqueue(mrCancel);
        // The answer must be queued before the trigger, because the question is asked and answered
        // while the refresh runs.
        w.Main->actTblRefresh->trigger();
        QCOMPARE(
            w.Env.Dialogs.MessageTexts(),
            QStringList{QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?")});
        QVERIFY(!page->NoUnsavedChanges);
        // No gives up the changes: the list is reloaded, the flag is set again and Save goes off.
        w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        w.Main->actTblRefresh->trigger();
        QVERIFY(page->NoUnsavedChanges);
        QVERIFY(!w.Main->actTblSave->isEnabled());
    }

    // One click on a header sorts upwards, a second one downwards. The values column lists the
    // amounts in the order expected, which identifies the rows because the amounts 1, 2 and 3 are
    // all different.
    void sortingAppendsTheColumnsKey_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("value up") << 3 << 1 << " ORDER BY VALUE COLLATE NOCASE;"
                                  << QStringList{"1", "2", "3"};
        QTest::newRow("value down")
            << 3 << 2 << " ORDER BY VALUE COLLATE NOCASE DESC;" << QStringList{"3", "2", "1"};
        // Type sorts by its code, not by date or amount: !_NS, INSURED, PAID belong to the amounts
        // 1, 3, 2.
        QTest::newRow("type") << 2 << 1 << " ORDER BY B.CODE COLLATE NOCASE;"
                              << QStringList{"1", "3", "2"};
        QTest::newRow("date down")
            << 1 << 2 << " ORDER BY VAL_DT COLLATE NOCASE DESC;" << QStringList{"2", "3", "1"};
    }
    // Checks both the end of the query and the rows shown, so a clause that is appended but does
    // not take effect would still fail.
    void sortingAppendsTheColumnsKey() {
        QFETCH(int, col);
        QFETCH(int, clicks);
        QFETCH(QString, tail);
        QFETCH(QStringList, values);
        TItemsWindow w;
        TValuesPage* page = OpenValues(
            w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) "
                              "VALUES (1, 12, 3, 2459005.5, 2), (2, 12, 1, 2459001.5, 1),"
                              "(3, 12, 2, 2459003.5, 3);"));
        QVERIFY(page);
        for (int i = 0; i < clicks; ++i) ClickHeader(page->Grid1, col);
        QVERIFY2(page->LastListQuery().endsWith(tail), qPrintable(page->LastListQuery()));
        QStringList shown;
        for (int row = 1; row < page->Grid1->RowCount(); ++row)
            shown << page->Grid1->CellText(3, row, false);
        QCOMPARE(shown, values);
        // A plain refresh drops the order again.
        w.Main->actTblRefresh->trigger();
        // Ending in the join condition means that no ORDER BY follows it.
        QVERIFY(page->LastListQuery().endsWith(QStringLiteral("B.ID = A.VALTYPE_ID;")));
    }

    // Valuations may share a day on screen while the stored instants stay distinct. Three clashes
    // are provoked: with another item's row of today, between two new rows, and by editing a date
    // to a day already taken.
    void aSecondValuationOnOneDayIsKept() {
        TItemsWindow w;
        // Item 7 already has a valuation today, item 12 one on another day.
        TValuesPage* page = OpenValues(
            w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE) VALUES "
                              "(1, 7, julianday(date('now','localtime')), 10),"
                              "(2, 12, 2459000.5, 20);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        w.Main->actRowAdd->trigger();
        w.Main->actRowAdd->trigger();
        // The header, the old valuation and the two new ones; item 7's row is not listed.
        QCOMPARE(grid->RowCount(), 4);
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        for (int row = 1; row < 3; ++row) QCOMPARE(grid->CellText(1, row), Today());
        // The date already used by item 12's other valuation.
        const int old = RowOfID(grid, 2);
        const QString oldDay = grid->CellText(1, old);
        // Row 1 is one of today's new valuations. Its new date has the same text as that of record
        // 2, so the save has to find a free instant within that day.
        QVERIFY(EditCell(grid, 1, 1, oldDay));
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        // Reloading makes the checks below read what was stored instead of what the grid still
        // held in memory.
        w.Main->actTblRefresh->trigger();
        QCOMPARE(grid->RowCount(), 4);
        QStringList days;
        for (int row = 1; row < 4; ++row) days << grid->CellText(1, row);
        // Both lists are sorted as text, so the test does not depend on the order of the rows in
        // the grid.
        days.sort();
        QStringList expected{oldDay, oldDay, Today()};
        expected.sort();
        QCOMPARE(days, expected);
        // Counts over the whole table, item 7 included: four rows with four different instants,
        // although they cover only two days.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(DISTINCT VAL_DT), COUNT(*) FROM "
                                               "tblVALUES")),
                 QStringLiteral("4|4"));
        // Every instant lies within its day.
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblVALUES WHERE "
                                               "VAL_DT - julianday(date(VAL_DT)) >= 1.0 / 24")),
                 QStringLiteral("0"));
    }

    // A failed write must lose nothing: the row keeps its edit or its mark, the page stays
    // unsaved, and a later save can try again.
    void writesThatFailAreReportedAndKept() {
        TItemsWindow w;
        TValuesPage* page =
            OpenValues(w, QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE) "
                                         "VALUES (3, 12, 2459000.5, 5), (4, 12, 2459002.5, 6);"));
        QVERIFY(page);
        // Another program adds the refusals once the file is open (a file that came with
        // triggers would not be opened as it is).
        TSQLite3Database other;
        other.Open(w.File());
        // The conditions are narrow on purpose: only an update to 66 and the deletion of ID 4 are
        // refused, so the program's other writes go through.
        other.Execute(
            QStringLiteral("CREATE TRIGGER noUpdate BEFORE UPDATE ON tblVALUES "
                           "WHEN NEW.VALUE = 66 BEGIN SELECT RAISE(ABORT, "
                           "'value refused'); END;"
                           "CREATE TRIGGER noDelete BEFORE DELETE ON tblVALUES "
                           "WHEN OLD.ID = 4 BEGIN SELECT RAISE(ABORT, "
                           "'delete refused'); END;"));
        // Closed before the page writes, so that the second connection cannot hold a lock on the
        // file.
        other.Close();
        TDataGrid* grid = page->Grid1;
        const int r3 = RowOfID(grid, 3);
        const int r4 = RowOfID(grid, 4);
        QVERIFY(EditCell(grid, 3, r3, QStringLiteral("66")));
        QVERIFY(grid->FocusCell(3, r4));
        w.Main->actRowDelete->trigger();
        w.Main->actTblSave->trigger();
        // One save with two failures gives a single box, which must name both rows by ID with the
        // database's own reason for each.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const QString text = w.Env.Dialogs.Messages.first().Text;
        QVERIFY2(text.contains(QStringLiteral("ID 3: value refused")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ID 4: delete refused")), qPrintable(text));
        // Rows are looked up by ID again, since a save may have rebuilt the grid and moved them.
        QVERIFY(grid->RowModified(RowOfID(grid, 3)));
        QVERIFY(grid->RowDeleted(RowOfID(grid, 4)));
        QVERIFY(!page->NoUnsavedChanges);
        QVERIFY(w.Main->actTblSave->isEnabled());
        QCOMPARE(grid->CellText(3, RowOfID(grid, 3), false), QStringLiteral("66"));
        // The refresh's Yes tries again and, failing, keeps the rows.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblRefresh->trigger();
        QCOMPARE(grid->CellText(3, RowOfID(grid, 3), false), QStringLiteral("66"));

        // An insert that does not complete leaves no empty row behind.
        w.Env.Dialogs.Clear();
        TSQLite3Database db;
        db.Open(w.File());
        db.Execute(
            QStringLiteral("CREATE TRIGGER noInsert BEFORE INSERT ON tblVALUES BEGIN "
                           "SELECT RAISE(ABORT, 'no new valuations'); END;"));
        db.Close();
        const int rows = grid->RowCount();
        w.Main->actRowAdd->trigger();
        // The row count is compared with the one taken just before, because the two rows that
        // failed earlier are still pending in the grid.
        QCOMPARE(grid->RowCount(), rows);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY(w.Env.Dialogs.Messages.first().Text.contains(QStringLiteral("no new valuations")));
    }

    // The find box matches nothing: the sub-pages have no current item. Add is off, and asked
    // all the same the page stores nothing (a row of item 0 would belong to no item).
    void withoutACurrentItemNoRowIsWritten_data() {
        QTest::addColumn<int>("tab");  // 0 Values, 1 Images, 2 Documents
        QTest::addColumn<QString>("table");
        QTest::newRow("values") << 0 << "tblVALUES";
        QTest::newRow("images") << 1 << "tblIMAGES";
        QTest::newRow("documents") << 2 << "tblDOCUMENTS";
    }
    // Runs the same steps on the three tabs. It opens the inventory itself instead of using
    // OpenValues, because it needs the item list with its find box before any sub-page is shown.
    void withoutACurrentItemNoRowIsWritten() {
        QFETCH(int, tab);
        QFETCH(QString, table);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Home.db3")),
                                     QString::fromLatin1(kTwoItemsSql))));
        auto* find = w.Page()->findChild<QLineEdit*>(QStringLiteral("edtFind"));
        QVERIFY(find);
        find->setFocus();
        QTest::keyClicks(find, QStringLiteral("no such item"));
        // The list is filtered after typing, not necessarily at once, so the test waits until it
        // is empty before it changes tabs.
        QTRY_VERIFY(w.IDs().isEmpty());
        // The order must match the tab numbers of the data table, which are used as the index.
        QAction* const views[] = {w.Main->actViewValues, w.Main->actViewImages,
                                  w.Main->actViewDocs};
        views[tab]->trigger();
        // Searching for the base class finds the page of whichever tab was opened.
        auto* page = w.Main->findChild<TSubGridPage*>();
        QVERIFY(page);
        QCOMPARE(CurrentItemID, qint64(0));
        QVERIFY(!w.Main->actRowAdd->isEnabled());

        // A disabled action ignores trigger, so the command is sent to the page directly. This
        // reaches the page's own check, which must refuse even when the action does not stop the
        // call.
        page->RunCommand(commandtag::RowAdd);
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList{QStringLiteral("The new row could not be added to the inventory:"
                                            "\r\n\r\nNo item is selected; a row must belong "
                                            "to an item.")});
        QCOMPARE(page->Grid1->RowCount(), 1);
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM ") + table),
                 QStringLiteral("0"));

        // With an item again, adding works and writes the item's ID.
        w.Main->actViewItems->trigger();
        // Escape in the find box brings the items back; item 7 can be selected only once it is
        // listed again.
        QTest::keyClick(find, Qt::Key_Escape);
        QTRY_VERIFY(w.RowOf(7) >= 0);
        w.Select(7);
        views[tab]->trigger();
        QVERIFY(w.Main->actRowAdd->isEnabled());
        w.Main->actRowAdd->trigger();
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT ITEM_ID FROM ") + table),
                 QStringLiteral("7"));
    }

    // Edited records are pinned in the cache and must not be dropped to make room. Forty edits are
    // well beyond the sixteen records it otherwise keeps, so an edit lost on the way would show up
    // in the file.
    void editsSurviveTheBoundedCache() {
        TItemsWindow w;
        // The recursive query counts from 1 to 40 and makes one valuation for each number, on days
        // of their own from 2459001.5 to 2459040.5.
        QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO tblVALUES (ID, ITEM_ID, VAL_DT, VALUE) SELECT i, 12, 2459000.5 + i, i "
            "FROM n;");
        TValuesPage* page = OpenValues(w, sql);
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QCOMPARE(grid->RowCount(), 41);
        // The new amount is tied to the record, for example 1007 for ID 7, so an edit saved under
        // the wrong record would also be found by the count below.
        for (int row = 1; row < 41; ++row)
            QVERIFY(EditCell(grid, 3, row, QString::number(1000 + grid->RowID(row))));
        // Scrolling through every row loads the clean records again and again.
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 1; row < 41; ++row) {
                grid->ScrollToCell(1, row);
                grid->CellText(1, row);
                grid->repaint();
            }
        // One pin for each edited row, still held after two passes of scrolling.
        QVERIFY(ValuesCache().PinnedCount() == 40);
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT COUNT(*) FROM tblVALUES WHERE VALUE = "
                                               "1000 + ID")),
                 QStringLiteral("40"));
        // The save releases the pins, after which the cache can shrink back to its normal limit.
        QCOMPARE(ValuesCache().PinnedCount(), 0);
        // Sixteen records, or the rows on screen when more fit.
        QVERIFY(ValuesCache().Count() <= qMax(16, grid->VisibleRowCount() + 2));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below it
// because a class with Q_OBJECT declared in a .cpp file has no header from which its meta-object
// code could be built.
QTEST_MAIN(TestValuesPage)
#include "tst_valuespage.moc"
