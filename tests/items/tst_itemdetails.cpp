// The item details dialog opened from the Items tab in every way the user can open it, the
// round trip of every field to the database, and the current item header of the item sub-pages.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "ItemsTestKit.h"
#include "items/DetailsDialog.h"
#include "items/DetailsPage.h"
#include "items/ItemDates.h"
#include "items/ItemSubPage.h"
#include "shell/PageRegistry.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/RecordTypes.h"

using namespace itemstest;

namespace {

// 1 January 2000 and 26 February 2000 18:00.
const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "VALESCTYPE_ID, CONDITION_ID, DT_ACQUIRED, DT_DISPOSED, MANUFACTURER, MODEL, MODEL_YR, "
    "SERIAL_NBR, BARCODE, AUTHOR, COPYRIGHT, NOTES) VALUES "
    "(5, 'Lamp', 2, 2, 2, 2, 2, 2, 2451544.5, 2451601.25, 'Acme', 'L-1', 1999, 'SN1', 'BC1', "
    "'Ann', '(c) Acme', 'Bright'),"
    "(6, 'Chair', 3, 3, 3, 3, 1, 3, NULL, NULL, '', '', 0, '', '', '', '', ''),"
    "(8, 'Table', 1, 1, 1, 1, 1, 1, NULL, NULL, '', '', 0, '', '', '', '', '');";

const double kDay2000 = 36526;  // 1 January 2000 as a day count from 30 December 1899

// The system's short date and time, written with Qt alone: expected texts must not come from the
// program's own date code.
QString ShortDate(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}
QString ShortTime(const QTime& time) {
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

// The width an edit gives its text, measured as the edit paints it: its contents inside the
// frame, less its text margins (a button inside the edit included) and its own two pixels a side.
int TextRoom(const QLineEdit* edit) {
    // initFrom fills in the palette, font metrics, state and whole rectangle of the edit. The
    // rectangle is then narrowed to the contents, so the style measures from the same starting
    // point as the painting does.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    // A frameless edit must report a line width of 0; otherwise the style would take a frame off
    // that is not drawn and the room would come out too small.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    // QLineEdit keeps two pixels free on the left and two on the right of its text, hence 2 * 2.
    // Text whose advance is larger than this result scrolls and is cut off.
    return contents.width() - 2 * 2;
}

// The ways to open the dialog. They pass through the test data table as int, because the column
// "how" is declared as int, and are cast back before OpenDetails.
enum TOpenBy { byF2, byDoubleClick, byCommand, byButton };

// Opens the dialog for the grid's current row, so the caller selects an item first. The dialog is
// answered before this call returns: a TModalAnswer has to exist beforehand, and its results can
// be read right after.
void OpenDetails(TItemsWindow& w, TOpenBy how) {
    TDataGrid* grid = w.Grid();
    switch (how) {
        case byF2:
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_F2);
            break;
        case byDoubleClick: {
            // CellRect gives grid coordinates, but a scroll area receives its mouse events on the
            // viewport, so the viewport's offset is taken off the centre of the cell. Column 2 is
            // the description.
            const QPoint at = grid->CellRect(2, grid->Row()).center() - grid->viewport()->pos();
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            break;
        }
        case byCommand:
            // A disabled action ignores trigger(), and a disabled button ignores click(). If
            // editing were not offered for the current row, no dialog would open and the caller's
            // check of answer.Ran would fail.
            w.Main->actRowEdit->trigger();
            break;
        case byButton:
            Child<QToolButton>(w.Page(), "btnRowEdit")->click();
            break;
    }
}

// A sub-page built on the header and toolbar base, standing in for the valuations page.
class TTestSubPage final : public TItemSubPage {
public:
    TTestSubPage(QWidget* owner, const TPageParams& params) : TItemSubPage(owner, params) {}
    // Counts the calls that arrive through the virtual RefreshItemInfo, which lets a test tell a
    // refreshed header from labels that merely happen to hold the right text.
    int Refreshes = 0;
    void RefreshItemInfo() override {
        ++Refreshes;
        // The base class fills the header labels. Without this call the counter would rise while
        // the labels the test reads stayed as they were.
        TItemSubPage::RefreshItemInfo();
    }
};

}  // namespace

// Each test that opens the dialog follows one pattern: build a window on a fresh inventory, select
// an item, construct a TModalAnswer whose function works the dialog, then trigger the opening and
// check answer.Ran. The function mostly copies what it sees into locals of the test, and the
// comparisons come after the dialog has closed, because a failing QVERIFY or QCOMPARE inside the
// function would only leave the function, not the test.
class TestItemDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripThroughTheDialog_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("F2") << int(byF2);
        QTest::newRow("double-click") << int(byDoubleClick);
        QTest::newRow("Row Edit command") << int(byCommand);
        QTest::newRow("btnRowEdit") << int(byButton);
    }

    void roundTripThroughTheDialog() {
        QFETCH(int, how);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Edit.db3")), kItemsSql)));
        const QString file = w.File();
        w.Select(5);
        QStringList shown;
        QString title;
        QSize size;
        int narrowest = 0;
        // The flags start at the value that would fail, so a check that never ran cannot pass.
        // captionsBold is the exception: it is combined with &= over the captions and has to start
        // true.
        bool resetHidden = false, buttonsBold = false, tabsHidden = false, captionsBold = true;
        int catEntries = 0, catRows = 0;
        bool catEditable = true;
        const QDate acquired(2021, 3, 4);
        // Runs while the dialog is open and is the only place where its widgets are read.
        // Everything needed later is copied out by reference capture, since the pointer to the
        // page is not kept.
        TModalAnswer answer([&](QWidget* dialog) {
            title = dialog->windowTitle();
            size = dialog->size();
            narrowest = dialog->minimumSizeHint().width();
            resetHidden = !Child<QPushButton>(dialog, "btnReset")->isVisible();
            buttonsBold = Child<QPushButton>(dialog, "btnOK")->font().bold() &&
                          Child<QPushButton>(dialog, "btnCancel")->font().bold();
            tabsHidden = !dialog->findChild<QTabWidget*>()->tabBar()->isVisible();
            auto* p = dialog->findChild<TDetailsPage*>();
            for (QLabel* caption : p->CaptionLabels()) captionsBold &= caption->font().bold();
            // Taken before any field is changed, so it shows what was loaded from the database.
            // The order of the 18 texts is the order of the expected list further down.
            shown << p->lblItemIDValue->text() << p->edtDescr->text() << p->cbbCat->currentText()
                  << p->cbbSubCat->currentText() << p->cbbLoc->currentText()
                  << p->cbbOwner->currentText() << p->cbbCondition->currentText()
                  << p->cbbValEscType->currentText() << p->edtManufacturer->text()
                  << p->edtModel->text() << QString::number(p->seModelYr->value())
                  << p->edtSN->text() << p->edtBarCode->text() << p->edtDT_ACQ->text()
                  << p->edtDT_DIS->text() << p->edtAuthor->text() << p->edtCopyright->text()
                  << p->mmoNotes->toPlainText();
            catEntries = p->cbbCat->count();
            catRows = p->cbbCat->maxVisibleItems();
            catEditable = p->cbbCat->isEditable();

            // The edits cover each kind of field: plain text, code combo, date set, date cleared,
            // number and multi-line notes. The manufacturer is left alone on purpose of
            // comparison: it must come back from the save unchanged as 'Acme'.
            p->edtDescr->setText(QStringLiteral("Lamp 2"));
            // Codes are chosen by their visible text, and the save is checked by ID: BOOKS must be
            // stored as category 3 and !_NS as type 1. A text that is not in the list gives index
            // -1, which clears the combo.
            p->cbbCat->setCurrentIndex(p->cbbCat->findText(QStringLiteral("BOOKS")));
            p->cbbValEscType->setCurrentIndex(p->cbbValEscType->findText(QStringLiteral("!_NS")));
            p->edtDT_ACQ->setText(ShortDate(acquired));
            p->edtDT_DIS->clear();
            p->seModelYr->setValue(2020);
            p->edtSN->setText(QStringLiteral("SN-9"));
            p->mmoNotes->setPlainText(QStringLiteral("line 1\nline 2"));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        OpenDetails(w, TOpenBy(how));
        QVERIFY(answer.Ran);
        QCOMPARE(title, QStringLiteral("Edit Item Details"));
        // 620 wide, or as wide as the fields need to show their longest texts whole.
        QCOMPARE(size, QSize(qMax(620, narrowest), 500));
        QVERIFY(resetHidden && buttonsBold && tabsHidden && captionsBold);
        QCOMPARE(catEntries, 3);
        QCOMPARE(catRows, 16);
        QVERIFY(!catEditable);
        // Julian days begin at noon, so a fraction of .5 is midnight and .25 is 18:00. DT_DISPOSED
        // 2451601.25 is 2451600.5, midnight of 26 February 2000, plus 0.75 of a day. The whole day
        // in DT_ACQUIRED must show no time at all.
        QCOMPARE(shown,
                 (QStringList{"5", "Lamp", "TOOLS", "HAND", "GARAGE", "ME", "GOOD", "ANTIQUE",
                              "Acme", "L-1", "1999", "SN1", "BC1", ShortDate(QDate(2000, 1, 1)),
                              ShortDate(QDate(2000, 2, 26)) + ' ' + ShortTime(QTime(18, 0)), "Ann",
                              "(c) Acme", "Bright"}));

        const int row = w.RowOf(5);
        QVERIFY(w.Grid()->RowModified(row));
        QCOMPARE(w.Grid()->CellText(2, row), QStringLiteral("Lamp 2"));
        QCOMPARE(w.Grid()->CellText(3, row), QStringLiteral("BOOKS"));
        QCOMPARE(w.Grid()->CellText(7, row), QStringLiteral("!_NS"));
        // Item 6 becomes the current row first, so the style read for item 5 is that of a modified
        // row which is not also the current one.
        w.Select(6);
        QCOMPARE(w.Grid()->CellStyle(2, row).FontStyle, unsigned(fsBold | fsItalic));
        QVERIFY(!w.Page()->NoUnsavedChanges);
        // The trigger below would do nothing on a disabled action, so this also guards the save
        // that follows.
        QVERIFY(w.Main->actTblSave->isEnabled());
        // Nothing reaches the file before the save.
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Lamp"));

        w.Main->actTblSave->trigger();
        // The acquired date is compared inside SQLite, which returns 1 for equal, so no floating
        // point text has to match. The result reads: description, category 3, type 1, date equal
        // 1, cleared date as null, and so on to the untouched manufacturer.
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR, CATEGORY_ID, VALESCTYPE_ID, "
                                           "DT_ACQUIRED = julianday('2021-03-04'), DT_DISPOSED, "
                                           "MODEL_YR, SERIAL_NBR, NOTES, MANUFACTURER FROM "
                                           "tblITEMS WHERE ID = 5")),
                 QStringLiteral("Lamp 2|3|1|1|<null>|2020|SN-9|line 1\nline 2|Acme"));
    }

    // A keyboard user tabbing through the fields: Tab and Shift+Tab leave NOTES without typing,
    // Shift+Enter and Ctrl+Enter start new lines, Enter presses OK, and the field shows a frame
    // while it has the focus.
    void notesFieldKeysAndFocusFrame() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Notes.db3")), kItemsSql)));
        w.Select(5);
        QStringList trail;
        QColor frameUnfocused, frameFocused, highlight;
        bool accepted = false;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TDetailsPage*>();
            QPlainTextEdit* notes = p->mmoNotes;
            notes->setFocus();
            // Focus may arrive only after some events have been handled, so this waits for it.
            // Keys and the picture of the focused frame depend on it.
            QTRY_VERIFY(notes->hasFocus());
            notes->moveCursor(QTextCursor::End);
            // One pixel up and left of the viewport's corner lies outside the text area, in the
            // frame. grab() draws the whole widget including that frame, so the same point can be
            // compared with and without focus.
            const QPoint corner(notes->viewport()->geometry().topLeft() - QPoint(1, 1));
            highlight = notes->palette().color(QPalette::Highlight);
            frameFocused = notes->grab().toImage().pixelColor(corner);

            // The focused picture is already taken at this point. Tab must move the focus away,
            // and the second picture then shows the frame without it.
            QTest::keyClick(notes, Qt::Key_Tab);
            trail << QApplication::focusWidget()->objectName();
            frameUnfocused = notes->grab().toImage().pixelColor(corner);
            notes->setFocus();
            // Shift+Tab can reach a widget either as Key_Backtab or as Key_Tab with the Shift
            // modifier. Both forms are sent, each after the focus is put back on the notes, and
            // both must end on the same field.
            QTest::keyClick(notes, Qt::Key_Backtab);
            trail << QApplication::focusWidget()->objectName();
            notes->setFocus();
            QTest::keyClick(notes, Qt::Key_Tab, Qt::ShiftModifier);
            trail << QApplication::focusWidget()->objectName();

            notes->setFocus();
            // The typed text has to be appended to 'Bright'. The keys then build it up as
            // 'Brighta', new line, 'b', new line, 'c'. A Tab that had typed something earlier
            // would show up in the saved notes as well.
            notes->moveCursor(QTextCursor::End);
            QTest::keyClicks(notes, QStringLiteral("a"));
            QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(notes, QStringLiteral("b"));
            // Key_Enter with the keypad modifier is the Enter key of the number pad, so this
            // covers the second Enter key together with Ctrl.
            QTest::keyClick(notes, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
            QTest::keyClicks(notes, QStringLiteral("c"));
            // Enter without Shift or Ctrl goes to the notes field itself, yet must close the
            // dialog as OK does instead of adding a line.
            QTest::keyClick(notes, Qt::Key_Return);
            accepted = !dialog->isVisible();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QVERIFY2(accepted, "Enter in NOTES presses OK");
        // Checked before the entries are read, because at() needs a valid index and the function
        // may have ended early.
        QCOMPARE(trail.size(), 3);
        QVERIFY(trail.at(0) != QLatin1String("mmoNotes"));
        QVERIFY(trail.at(1) != QLatin1String("mmoNotes"));
        QCOMPARE(trail.at(2), trail.at(1));
        QCOMPARE(frameFocused, highlight);
        QVERIFY(frameUnfocused != highlight);
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT NOTES FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Brighta\nb\nc"));
    }

    // Changes a text, a date and a combo, cancels, and then looks at each place an edit could have
    // leaked into: the cached record, the grid row, the page's unsaved state and the Save command.
    void cancelLeavesRecordAndRow() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Cancel.db3")), kItemsSql)));
        w.Select(5);
        TModalAnswer answer([](QWidget* dialog) {
            auto* p = dialog->findChild<TDetailsPage*>();
            p->edtDescr->setText(QStringLiteral("Changed"));
            p->edtDT_ACQ->clear();
            p->cbbOwner->setCurrentIndex(0);
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        // The record is read from the cache rather than the grid, since the grid could still show
        // the old text while the record behind it had been changed.
        const TItemsData* record = ItemsCache().GetItem(5);
        QVERIFY(record);
        QCOMPARE(record->DESCR, QStringLiteral("Lamp"));
        QCOMPARE(record->DT_ACQUIRED, kDay2000);
        QCOMPARE(record->OWNER_ID, qint64(2));
        QVERIFY(!w.Grid()->RowModified(w.RowOf(5)));
        QCOMPARE(w.Grid()->CellText(2, w.RowOf(5)), QStringLiteral("Lamp"));
        QVERIFY(w.Page()->NoUnsavedChanges);
        QVERIFY(!w.Main->actTblSave->isEnabled());
        // Whatever way the dialog ends, no pin on the item may be left in the cache afterwards.
        QVERIFY(!ItemsCache().IsPinned(5));
    }

    // Keys typed on the model year, with no delay between them: a letter, a comma or a fifth
    // digit is refused with the Error box that names the accepted form, never dropped unseen,
    // and the year stays as it was; OK stores what was shown.
    void modelYearKeysAreTakenOrRefused() {
        TItemsWindow w;
        const QString file = MakeInventory(w.Env.Path(QStringLiteral("Year.db3")), kItemsSql);
        QVERIFY(w.Open(file));
        w.Select(5);
        QStringList shown;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TDetailsPage*>();
            p->seModelYr->setFocus();
            // With the old 1999 selected, the first digit replaces it. Otherwise the four digits
            // would be added to a year that is already full.
            p->seModelYr->selectAll();
            QTest::keyClicks(p->seModelYr, QStringLiteral("1987"));
            shown << QString::number(p->seModelYr->value());
            // Each key is tried on a field that holds 1987 again, because the one before it was
            // refused. That is why the three messages quote '19875', '1987,' and '1987x' and not a
            // growing text, and why the value is recorded as 1987 four times.
            for (const char* keys : {"5", ",", "x"}) {
                QTest::keyClicks(p->seModelYr, QString::fromLatin1(keys));
                shown << QString::number(p->seModelYr->value());
            }
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(shown, (QStringList{"1987", "1987", "1987", "1987"}));
        // The common tail of the three messages. It begins with the quote that closes the refused
        // text, so each expected message is only the field name, the open quote and that text in
        // front of it.
        const QString form = QStringLiteral(
            "' is not a whole number from 0 to 9999.\r\n\r\nType digits only, from 0 to 9999.");
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 (QStringList{"MODEL YR: '19875" + form, "MODEL YR: '1987," + form,
                              "MODEL YR: '1987x" + form}));
        QCOMPARE(w.Env.Dialogs.Messages.first().Caption, QStringLiteral("Error"));
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(file, QStringLiteral("SELECT MODEL_YR FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("1987"));
    }

    // The description opens selected: typing replaces it, for a new item's "X" as for any other.
    void typingReplacesTheDescription_data() {
        QTest::addColumn<bool>("newItem");
        QTest::newRow("new item") << true;
        QTest::newRow("existing item") << false;
    }
    void typingReplacesTheDescription() {
        QFETCH(bool, newItem);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Typed.db3")), kItemsSql)));
        w.Select(5);
        QString shown;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TDetailsPage*>();
            shown = p->edtDescr->text();
            // Nothing is selected here by the test, so the result depends on the dialog having
            // done it. If it had not, the old description would still be part of the text in the
            // grid.
            QTest::keyClicks(p->edtDescr, QStringLiteral("Kettle"));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        (newItem ? w.Main->actRowAdd : w.Main->actRowEdit)->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(shown, newItem ? QStringLiteral("X") : QStringLiteral("Lamp"));
        // Read from the current row instead of item 5's, because a newly added item has to be the
        // current row once the dialog is accepted.
        QCOMPARE(w.Grid()->CellText(2, w.Grid()->Row()), QStringLiteral("Kettle"));
    }

    void dialogOutlivesItsRecord_data() {
        QTest::addColumn<bool>("closePage");
        QTest::newRow("list reloaded while open") << false;
        QTest::newRow("page closed while open") << true;
    }

    // The dialog is open on item 5 while the data under it goes away, either by a reload of the
    // list or by closing the main window. Item 8 is marked for deletion beforehand, so that a
    // change of the page itself is pending next to the one in the dialog. The two cases then
    // differ in what becomes of both changes.
    void dialogOutlivesItsRecord() {
        QFETCH(bool, closePage);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Gone.db3")), kItemsSql)));
        const QString file = w.File();
        // With this preference on, closing saves the pending changes, which the close case relies
        // on: no answer to a message is queued for it.
        QivPrefs.SaveChangesOnClose = true;
        w.Select(8);
        w.Main->actRowDelete->trigger();
        w.Select(5);
        // The reload asks about the marked row: dropped.
        if (!closePage)
            w.Env.Dialogs.MessageAnswers.enqueue(mrNo);
        bool openAfter = true;
        TModalAnswer answer([&](QWidget* dialog) {
            dialog->findChild<TDetailsPage*>()->edtDescr->setText(QStringLiteral("Desk"));
            // What the program does on a termination signal, or a reload, while the dialog waits.
            if (closePage)
                w.Main->close();
            else
                w.Page()->RefreshKGrid();
            openAfter = dialog->isVisible();
            // In the close case the dialog has already gone and must not be clicked. In the reload
            // case it is still waiting, and OK is what ends it.
            if (openAfter)
                Child<QPushButton>(dialog, "btnOK")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        if (closePage) {
            // The dialog closed as OK closes it, then the window: the dialog's fields and the
            // page's own changes were saved as it closed.
            QVERIFY(!openAfter);
            // The page is removed only once the event loop has run on, so its absence is waited
            // for rather than checked at once.
            QTRY_VERIFY(!w.Page());
            QVERIFY(!w.Main->isVisible());
            // Both changes must have reached the file: the deletion of item 8 marked on the page,
            // and the 'Desk' that was typed but never confirmed with OK.
            QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 8")),
                     QStringLiteral("0"));
            QCOMPARE(Text(file, QStringLiteral("SELECT DESCR FROM tblITEMS WHERE ID = 5")),
                     QStringLiteral("Desk"));
            return;
        }
        // The reload dropped the mark and the old record; the edit lands on the reloaded one.
        QCOMPARE(
            w.Env.Dialogs.MessageTexts(),
            QStringList{QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?")});
        QVERIFY(openAfter);
        // The row is looked up only now, since the reload rebuilt the list and an index from
        // before it could point at another item.
        const int row = w.RowOf(5);
        QVERIFY(w.Grid()->RowModified(row));
        QCOMPARE(w.Grid()->CellText(2, row), QStringLiteral("Desk"));
        // The reloaded record has to keep the values that were not edited, so the category here
        // and the model after the save show that only the description was replaced.
        QCOMPARE(w.Grid()->CellText(3, row), QStringLiteral("TOOLS"));
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(file, QStringLiteral("SELECT DESCR, MODEL FROM tblITEMS WHERE ID = 5")),
                 QStringLiteral("Desk|L-1"));
        // The queued answer was No, so the deletion mark was dropped with the reload and the later
        // save must not remove item 8.
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 8")),
                 QStringLiteral("1"));
    }

    // What is typed into a date field and what the save stores; a text that is no date keeps
    // the dialog open with the text and the Error box, and the item keeps its date.
    void datesAsTyped_data() {
        QTest::addColumn<QString>("field");   // edtDT_ACQ or edtDT_DIS
        QTest::addColumn<QString>("typed");   // "=" leaves the field untouched
        QTest::addColumn<bool>("byEnter");    // confirmed with Enter instead of OK
        QTest::addColumn<QString>("stored");  // the column after the save ("" = refused)
        const QString acq = QStringLiteral("edtDT_ACQ"), dis = QStringLiteral("edtDT_DIS");
        QTest::newRow("cleared") << dis << QString() << false << QStringLiteral("<null>");
        // Blanks alone count as an empty field and clear the date; they are not refused as a text
        // that is no date.
        QTest::newRow("blanks") << dis << QStringLiteral("   ") << false << "<null>";
        // The stored value has a time, 18:00, as its fraction .25. Pressing OK without touching
        // the field must give back exactly that value and not midnight of the day.
        QTest::newRow("untouched keeps the time") << dis << "=" << false << "2451601.25";
        QTest::newRow("short date") << dis << ShortDate(QDate(2024, 2, 29)) << false << "2460369.5";
        QTest::newRow("ISO date") << acq << "2023-03-14" << false << "2460017.5";
        QTest::newRow("ISO date, Enter") << acq << "2023-03-14" << true << "2460017.5";
        // Midnight of 14 March 2023 is 2460017.5. Adding 18 hours, 0.75 of a day, gives
        // 2460018.25.
        QTest::newRow("ISO date and time") << acq << "2023-03-14 18:00" << false << "2460018.25";
        QTest::newRow("ISO, one-digit month") << dis << " 2023-3-4 " << false << "2460007.5";
        QTest::newRow("no date") << dis << "next week" << false << "";
        QTest::newRow("no date, Enter") << acq << "next week" << true << "";
        // The text has the right form but February has no 30th day. It must be refused, not
        // carried over into March.
        QTest::newRow("ISO, no such day") << acq << "2023-02-30" << false << "";
        QTest::newRow("ISO, two-digit year") << dis << "23-03-14x" << false << "";
        // A valid day does not rescue a bad time: the whole text is refused, so the date is not
        // stored without its time.
        QTest::newRow("date, bad time") << acq << "2023-03-14 25:99" << false << "";
    }

    void datesAsTyped() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, stored);
        const bool acquired = field == QStringLiteral("edtDT_ACQ");
        const QString column = acquired ? QStringLiteral("DT_ACQUIRED") : "DT_DISPOSED";
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Dates.db3")), kItemsSql)));
        // The column as it is before the dialog opens. In the refused cases it must read the same
        // after the save.
        const QString before = Text(w.File(), "SELECT " + column + " FROM tblITEMS WHERE ID = 5");
        w.Select(5);
        bool openAfterOk = false;
        QString textAfterOk;
        QWidget* focusAfterOk = nullptr;
        TEditButton* edit = nullptr;
        bool active = false;
        TModalAnswer answer([&](QWidget* dialog) {
            // Keys go to the focused field of the active window, as the user's do.
            dialog->activateWindow();
            active = QTest::qWaitForWindowActive(dialog);
            auto* p = dialog->findChild<TDetailsPage*>();
            edit = Child<TEditButton>(p, field.toLatin1().constData());
            if (typed != QStringLiteral("=")) {
                edit->setFocus();
                edit->selectAll();
                // Deleting the selected text first makes the empty case work too: typing an empty
                // string sends no keys, so the field simply stays cleared.
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, typed);
            }
            if (byEnter)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                Child<QPushButton>(dialog, "btnOK")->click();
            openAfterOk = dialog->isVisible();
            textAfterOk = edit->text();
            focusAfterOk = dialog->focusWidget();
            // A refused text leaves the dialog open, and the command that opened it returns only
            // when the dialog ends. It is cancelled here after its state has been recorded.
            if (openAfterOk)
                Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QVERIFY(active);
        w.Main->actTblSave->trigger();
        const QString after = Text(w.File(), "SELECT " + column + " FROM tblITEMS WHERE ID = 5");
        // An empty expected value marks a refused text. A cleared date is a different case and is
        // expected as '<null>'.
        if (!stored.isEmpty()) {
            QVERIFY(!openAfterOk);
            QVERIFY(w.Env.Dialogs.Messages.isEmpty());
            QCOMPARE(after, stored);
            return;
        }
        QVERIFY(openAfterOk);
        // The text must still be there exactly as typed, so the user can correct it, and the
        // message quotes the same text.
        QCOMPARE(textAfterOk, typed);
        QCOMPARE(focusAfterOk, edit);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QCOMPARE(w.Env.Dialogs.Messages.first().Type, mtError);
        QCOMPARE(w.Env.Dialogs.Messages.first().Text,
                 (acquired ? QStringLiteral("DATE ACQUIRED") : QStringLiteral("DATE DISPOSED")) +
                     QStringLiteral(": '") + typed +
                     QStringLiteral("' is not a date.\r\n\r\nType the date as 2023-03-14 or ") +
                     ShortDate(QDate(2023, 3, 14)) + QLatin1Char('.'));
        QCOMPARE(after, before);
    }

    // Typing in a code combo picks the code without opening the list, and Tab goes on to the
    // next field, so a sequence of keystrokes fills one combo after another.
    void codeCombosPickByTyping() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Combos.db3")), kItemsSql)));
        // Item 6 starts with code 3 in all four fields, so each of the stored values 2, 2, 2 and 1
        // proves that typing changed its combo.
        w.Select(6);
        QStringList focusPath;
        bool anyPopup = false;
        bool active = false;
        TModalAnswer answer([&](QWidget* dialog) {
            dialog->activateWindow();
            active = QTest::qWaitForWindowActive(dialog);
            auto* p = dialog->findChild<TDetailsPage*>();
            p->cbbCat->setFocus();
            // TOOLS, Tab, HAND, Tab, GARAGE (two letters), Tab, "!" for the reserved code.
            const QList<int> keys = {Qt::Key_T, Qt::Key_Tab, Qt::Key_H,   Qt::Key_Tab,
                                     Qt::Key_G, Qt::Key_A,   Qt::Key_Tab, Qt::Key_Exclam};
            for (int key : keys) {
                // Asked for again before every key, because Tab moves the focus and the next
                // letter has to go to the combo that has just received it.
                QWidget* target = dialog->focusWidget();
                // The codes of the letter keys are those of the capital letters, so they are
                // lowered to what a keyboard gives without Shift. Tab carries no text.
                const QString text = key == Qt::Key_Tab      ? QString()
                                     : key == Qt::Key_Exclam ? QStringLiteral("!")
                                                             : QString(QChar(key)).toLower();
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::NoModifier);
                // What the key set off in the event loop happens before the next key.
                QCoreApplication::processEvents();
                // All combos are looked at after each key, so a list that opened for a moment and
                // closed again at the next key is still noticed.
                for (QComboBox* combo : p->findChildren<QComboBox*>())
                    anyPopup |= combo->view()->isVisible();
                focusPath << dialog->focusWidget()->objectName();
            }
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QVERIFY(active);
        QVERIFY(!anyPopup);
        // One entry per key, naming the field that has the focus after it: a letter leaves the
        // focus where it was, and only the three Tabs move it on.
        QCOMPARE(focusPath, QStringList({"cbbCat", "cbbSubCat", "cbbSubCat", "cbbLoc", "cbbLoc",
                                         "cbbLoc", "cbbOwner", "cbbOwner"}));
        w.Main->actTblSave->trigger();
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, "
                                               "OWNER_ID FROM tblITEMS WHERE ID = 6")),
                 QStringLiteral("2|2|2|1"));
    }

    void dateTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("not set") << 0.0 << QString();
        QTest::newRow("whole day") << kDay2000 << ShortDate(QDate(2000, 1, 1));
        // The fraction counts from midnight here, unlike in a Julian day: 0.75 is 18:00.
        QTest::newRow("with time")
            << kDay2000 + 0.75 << ShortDate(QDate(2000, 1, 1)) + ' ' + ShortTime(QTime(18, 0));
        // 1 January plus 59 days: 31 bring it to 1 February and 28 more to 29 February, which
        // exists in 2000.
        QTest::newRow("leap day") << kDay2000 + 59 << ShortDate(QDate(2000, 2, 29));
        // Day 0 means that no date is set, and days before it are negative, so -1 must be treated
        // as a real date and not as an empty one.
        QTest::newRow("before 1900") << -1.0 << ShortDate(QDate(1899, 12, 29));
    }

    void dateTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Both directions are checked with the same pair, so a shown text that is read back must
        // give the same value, including 0 for the empty text.
        QCOMPARE(ItemDateToText(value), text);
        QCOMPARE(ItemTextToDate(text), value);
    }

    void modelAndDatesShowTheirLongestTextsWhole() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Widths.db3")), kItemsSql)));
        w.Select(5);
        // 9 October 1995 at noon, as the program writes it and as the user typed it.
        const double noon = QDate(1899, 12, 30).daysTo(QDate(1995, 10, 9)) + 0.5;
        // The value converted here is 34981.5: 34981 days from 30 December 1899 to 9 October 1995,
        // and half a day for noon. The second text is longer than a bare date because it spells
        // the month and has seconds.
        const QStringList dates = {ItemDateToText(noon), QStringLiteral("9 Oct 1995 12:00:00")};
        const QString model = QStringLiteral("KDL-55W955B BRAVIA 4K HDR 55IN");
        // Guards the sample itself: shortening it by accident would make the width check easier to
        // pass.
        QCOMPARE(model.size(), 30);
        QStringList tooNarrow;
        QSize size;
        TModalAnswer answer([&](QWidget* dialog) {
            auto* p = dialog->findChild<TDetailsPage*>();
            size = dialog->size();
            // Misfits are collected instead of ending at the first one, so a failure lists every
            // field that is too narrow with the width it needs and the width it has. The texts are
            // only measured, not entered.
            auto check = [&](const QLineEdit* edit, const QString& text) {
                const int needs = edit->fontMetrics().horizontalAdvance(text);
                if (needs > TextRoom(edit))
                    tooNarrow
                        << edit->objectName() + QStringLiteral(": \"") + text +
                               QStringLiteral("\" needs %1, has %2").arg(needs).arg(TextRoom(edit));
            };
            check(p->edtModel, model);
            for (const QString& date : dates) {
                check(p->edtDT_ACQ, date);
                check(p->edtDT_DIS, date);
            }
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join(QStringLiteral("; "))));
        // The dialog grows for them where it must, never beyond the screen's width at this size.
        QVERIFY(size.width() >= 620 && size.width() < 1000);
    }

    void headerFollowsTheCurrentItem() {
        TItemsWindow w;
        // Registered before the inventory is opened, and the page is searched for after that, so
        // the Values tab is built with the counting test page.
        RegisterPage(qivtab::Values, [](QWidget* owner, const TPageParams& params) {
            return new TTestSubPage(owner, params);
        });
        // The page registry outlives the test.
        struct TUnregister {
            // Done in a destructor because a failing check returns from the test early. The
            // factory must be taken out on that path as well, or later tests would get the test
            // page.
            ~TUnregister() { RegisterPage(qivtab::Values, TRegisteredPageFactory()); }
        } unregister;
        // With this off, changing the tab does not save. The edit made further down must still be
        // unsaved when the header is shown.
        QivPrefs.SaveChangesOnTabChanging = false;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Header.db3")), kItemsSql)));
        // The test page has no meta-object of its own: findChild would take any other item
        // sub-page for it.
        TTestSubPage* sub = nullptr;
        for (TItemSubPage* page : w.Main->findChildren<TItemSubPage*>())
            if (!sub)
                sub = dynamic_cast<TTestSubPage*>(page);
        QVERIFY(sub);
        QTabWidget* tabs = w.Main->PageControl1;
        const int items = w.Main->PageIndexByTag(qivtab::Items);
        const int values = w.Main->PageIndexByTag(qivtab::Values);
        QCOMPARE(tabs->currentIndex(), items);
        QCOMPARE(sub->lblIDvalue->text(), QString());

        // Leaving the Items tab with the Chair's row current. The header is refreshed through
        // the overridable RefreshItemInfo, where the sub-pages add their own rows.
        int refreshes = sub->Refreshes;
        // The count is taken before this, so the refresh is measured across the selection and the
        // tab change together. More than one refresh is allowed; at least one is required.
        w.Select(6);
        tabs->setCurrentIndex(values);
        // CurrentItemID is the state shared between the Items tab and the sub-pages: leaving the
        // tab sets it, and the header is filled for that item.
        QCOMPARE(CurrentItemID, qint64(6));
        QVERIFY(sub->Refreshes > refreshes);
        // Joins the seven value labels into one text, so a single comparison covers the whole
        // header and a failure shows all of it.
        auto header = [sub] {
            return QStringList{sub->lblIDvalue->text(),        sub->lblDescrValue->text(),
                               sub->lblCategoryValue->text(),  sub->lblSubcategoryValue->text(),
                               sub->lblLocationValue->text(),  sub->lblOwnerValue->text(),
                               sub->lblValEscTypeValue->text()}
                .join(QLatin1Char('|'));
        };
        QCOMPARE(header(), QStringLiteral("6|Chair|BOOKS|NOVEL|ATTIC|YOU|!_NS"));

        // Another item, edited but not saved: the header shows what the file holds.
        tabs->setCurrentIndex(items);
        w.Select(5);
        TModalAnswer answer([](QWidget* dialog) {
            dialog->findChild<TDetailsPage*>()->edtDescr->setText(QStringLiteral("Unsaved"));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        w.Main->actRowEdit->trigger();
        QVERIFY(answer.Ran);
        refreshes = sub->Refreshes;
        tabs->setCurrentIndex(values);
        QVERIFY(sub->Refreshes > refreshes);
        // The description is still 'Lamp' although the dialog was accepted with 'Unsaved', because
        // that edit has not been saved.
        QCOMPARE(header(), QStringLiteral("5|Lamp|TOOLS|HAND|GARAGE|ME|ANTIQUE"));

        // No current item: an empty header.
        CurrentItemID = 0;
        // The page is marked as needing a refresh by hand, since the ID was changed directly and
        // not through a tab change. UpdateForm must then refresh exactly once.
        sub->NeedsDisplay = true;
        refreshes = sub->Refreshes;
        sub->UpdateForm();
        QCOMPARE(sub->Refreshes, refreshes + 1);
        // Seven empty labels joined by bars leave six bars. A label that kept a text of the
        // previous item would show between them.
        QCOMPARE(header(), QStringLiteral("||||||"));

        // The bold captions, the splitters at one and two thirds, the Refresh hint.
        QCOMPARE(sub->CaptionLabels().size(), 8);
        for (QLabel* caption : sub->CaptionLabels()) QVERIFY(caption->font().bold());
        QCOMPARE(sub->CaptionLabels().first()->text(), QStringLiteral("Current Item"));
        // The middle of a splitter handle in its parent's coordinates. With a width of 900 the two
        // handles belong at 300 and 600; two pixels either way allow for whole-number division and
        // the layout's rounding.
        auto centre = [](QWidget* handle) { return handle->x() + handle->width() / 2; };
        const int width = sub->Splitter1->parentWidget()->width();
        QVERIFY(qAbs(centre(sub->Splitter1) - width / 3) <= 2);
        QVERIFY(qAbs(centre(sub->Splitter2) - 2 * width / 3) <= 2);
        // Switching the enabled state makes the action announce a change, which can make a button
        // tied to an action take over its texts again. The hint is read after that, so it has to
        // hold through such an update.
        w.Main->actTblRefresh->setEnabled(!w.Main->actTblRefresh->isEnabled());
        QCOMPARE(sub->btnRefresh->toolTip(), QStringLiteral("Refresh display (F5)"));
        QCOMPARE(sub->TableName(), QStringLiteral("tblVALUES"));
    }
};

QTEST_MAIN(TestItemDetails)
#include "tst_itemdetails.moc"
