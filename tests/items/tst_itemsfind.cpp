// The find box of the Items tab, typed into with Qt Test: narrowing as you type over the
// searched columns and the item's codes (with the items filter), the typed text taken literally
// and bound, Ctrl+F, Esc, Enter on a barcode or a label's QIV-ITEM:<id> (a scanner), the count
// it leaves in the status line, and edits that a narrowing must not lose.
#include <sqlite3.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "ItemsTestKit.h"
#include "common/FakeDialogs.h"
#include "items/DetailsDialog.h"
#include "items/DetailsPage.h"
#include "items/FindText.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

using namespace itemstest;

namespace {

// Each description holds an "l", so a single typed letter keeps all five rows. Items 1 and 4 share
// category 2 and the first ten barcode digits. 'X_9' and '100%' carry LIKE's wildcard characters
// as plain text, and item 5 has NULL in its other text columns, so a search must cope with those
// too.
const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, MANUFACTURER, MODEL, SERIAL_NBR, BARCODE) "
    "VALUES (1, 'Claw Hammer', 2, 'Stanley', 'H-16', 'SN-100', '4006381333931'),"
    "(2, 'Table Lamp', 1, 'Ikea', 'Lampan', 'X_9', '5012345678900'),"
    "(3, 'Novel', 3, 'Penguin', 'PB', '100%', NULL),"
    "(4, 'Drill', 2, 'Bosch', 'GSB 18', 'ab-77', '4006381333948'),"
    "(5, 'Ärmel', 1, NULL, NULL, NULL, NULL);";

// A home inventory: the codes and descriptions differ, so that each case finds one of them.
const char* const kHomeSql =
    "UPDATE tblCATEGORIES SET DESCR = 'Workshop' WHERE ID = 2;"
    "UPDATE tblCATEGORIES SET DESCR = 'Literature' WHERE ID = 3;"
    "UPDATE tblSUBCATEGORIES SET DESCR = 'Power drills' WHERE ID = 2;"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (4, 'BR1', 'Master Bedroom');"
    "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (4, 'SAM', 'Samuel Jones');"
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "MANUFACTURER, NOTES) VALUES "
    "(1, 'Television', 1, 1, 2, 2, 'Samsung', NULL),"
    "(2, 'Bed', 1, 1, 4, 4, NULL, 'Bought in Lisbon'),"
    "(3, 'Saw', 2, 2, 2, 3, NULL, 'needs a new blade'),"
    "(4, 'Atlas', 3, 3, 3, 4, NULL, NULL),"
    "(5, 'Lamp', 1, 1, 4, 2, NULL, 'Öl-Lampe für draußen');";

// Takes the list by value, so sorting leaves the caller's copy alone. Tests use it where only the
// set of rows matters and not the order in which the grid shows them.
QList<qint64> Sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Looks the box up by its object name, so renaming the widget makes this return null. Most callers
// pass the result straight on to a key click.
QLineEdit* FindBox(TItemsWindow& w) {
    return w.Page()->findChild<QLineEdit*>(QStringLiteral("edtFind"));
}

// Replaces the box's text by typing it, key by key.
void Type(QLineEdit* box, const QString& text) {
    // With the old text selected, the first key replaces all of it; the box is therefore never
    // cleared in a step of its own.
    box->setFocus();
    box->selectAll();
    // Without characters the loop below sends nothing, so Backspace has to delete the selection.
    // In a box that is already empty this changes nothing.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    for (const QChar c : text) {
        // keyClick takes a Latin-1 char, so only ASCII goes that way. Other letters are sent as a
        // key event that carries its own text.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else  // a key whose text is the letter, as a keyboard layout with it sends
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Books and a migrant's labels: the ISBNs as people type them into the barcode field, and two
// items that share one code.
const char* const kScanSql =
    "INSERT INTO tblITEMS (ID, DESCR, BARCODE, NOTES) VALUES "
    "(1, 'The Hobbit', '978-0-547-92822-7', NULL),"
    "(2, 'Dune', '0441013597', NULL),"
    "(3, 'Old atlas', '0 8044 2957 X', NULL),"
    "(4, 'Toolbox', '000-123', NULL),"
    "(5, 'Spare fuse', '4006381333931', NULL),"
    "(6, 'Spare fuse', '4006-381333931', NULL),"
    "(7, 'Letter', NULL, 'about 9780547928227');";

// Counts the items list statements the main connection runs (the lookups by ID aside).
class TListStatements {
public:
    // SQLite keeps one trace callback per connection, so a second counter on the same connection
    // would replace this one. The callback gets the address of this object, which must therefore
    // stay where it is while tracing is on.
    explicit TListStatements(TSQLite3Database* db) : m_db(db->Handle()) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &TListStatements::Trace, this);
    }
    // An empty mask and a null callback end the tracing, so no later statement reaches a dead
    // object. The connection must still be open here: the tests declare the counter after the
    // window, so it is destroyed before the window.
    ~TListStatements() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int Count = 0;

private:
    // For SQLITE_TRACE_STMT the third argument is the prepared statement. sqlite3_sql returns its
    // text with the placeholders unexpanded, which is why the search for "(?" below works whatever
    // values are bound.
    static int Trace(unsigned, void* self, void* statement, void*) {
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        // The match is on the exact start of the statement's text. If the list query is worded
        // differently, the count stays 0 and the tests that expect 0 pass without checking
        // anything.
        if (sql.startsWith(QLatin1String("SELECT A.ID FROM tblItems A")) &&
            !sql.contains(QLatin1String("A.ID IN (?")))
            ++static_cast<TListStatements*>(self)->Count;
        // SQLite ignores the value for now, but asks callbacks to return 0.
        return 0;
    }
    sqlite3* m_db;
};

// Sends the keys at once, as a scanner's burst comes: nothing runs between them.
void Burst(QLineEdit* box, const QString& text) {
    // Unlike Type, this handles neither an empty text, which would leave the old one selected, nor
    // letters outside Latin-1. The explicit delay of 0 keeps a configured default key delay from
    // being asked for between the keys.
    box->setFocus();
    box->selectAll();
    for (const QChar c : text) QTest::keyClick(box, c.toLatin1(), Qt::NoModifier, 0);
}

// Waits until the list follows the box's text (the find box lists once the keys pause).
#define SETTLE(w) QTRY_VERIFY((w).Page()->FindPending() == false)

}  // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs it once per
// row; QFETCH reads the columns by name and type, so both must agree with addColumn. Each run
// makes its own database file and window, and the items filter is the one global that the tests
// set.
class TestItemsFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also when one fails halfway. The
    // filter is global and would otherwise narrow the lists of the tests that follow.
    void cleanup() { ItemsFilterCondition.clear(); }

    void narrowsAsYouType_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        const QString none;
        // The filter is a piece of SQL that starts with AND and names the items table by its alias
        // A.
        const QString tools = QStringLiteral(" AND A.CATEGORY_ID = 2");
        QTest::newRow("description, any case") << none << "hAMMER" << QList<qint64>{1};
        QTest::newRow("manufacturer") << none << "stanley" << QList<qint64>{1};
        QTest::newRow("model") << none << "LAMPAN" << QList<qint64>{2};
        QTest::newRow("serial number") << none << "sn-1" << QList<qint64>{1};
        // 4006381333931 and 4006381333948 differ only in their last two digits, so this shorter
        // text finds both.
        QTest::newRow("barcode part") << none << "4006381333" << QList<qint64>{1, 4};
        QTest::newRow("word inside") << none << "ble la" << QList<qint64>{2};
        QTest::newRow("underscore is literal") << none << "x_9" << QList<qint64>{2};
        // As a wildcard, "b_7" would match the "b-7" in the serial number 'ab-77' of item 4. The
        // empty result proves that the underscore is matched as itself.
        QTest::newRow("underscore is no wildcard") << none << "b_7" << QList<qint64>{};
        // Taken as a wildcard, the percent sign would let this find anything with a 0 in it, such
        // as 'SN-100' or the barcodes of items 2 and 4. Only '100%' has the two characters side by
        // side.
        QTest::newRow("percent is literal") << none << "0%" << QList<qint64>{3};
        QTest::newRow("backslash is literal") << none << "\\" << QList<qint64>{};
        // If the quote ended the string in the SQL, OR 1=1 would list all five items instead of
        // none.
        QTest::newRow("quote cannot change the SQL") << none << "' OR 1=1 --" << QList<qint64>{};
        QTest::newRow("no match") << none << "zebra" << QList<qint64>{};
        // SQLite's built-in LIKE ignores case for ASCII letters only, so "ä" finding 'Ärmel' needs
        // a comparison beyond it.
        QTest::newRow("non-ASCII, other case") << none << QStringLiteral("äRM") << QList<qint64>{5};
        QTest::newRow("non-ASCII, same case")
            << none << QStringLiteral("Ärmel") << QList<qint64>{5};
        QTest::newRow("non-ASCII, no match") << none << QStringLiteral("öl") << QList<qint64>{};
        // The same word finds item 5 without a filter, but that item is in category 1. The
        // non-ASCII search has to obey the filter as well.
        QTest::newRow("non-ASCII with the filter")
            << QStringLiteral(" AND A.CATEGORY_ID = 2") << QStringLiteral("ärm") << QList<qint64>{};
        QTest::newRow("with the items filter") << tools << "4006381333" << QList<qint64>{1, 4};
        QTest::newRow("filter hides a match") << tools << "lamp" << QList<qint64>{};
        // An empty text means no narrowing, yet the filter still holds: the list is items 1 and 4,
        // not all five.
        QTest::newRow("empty lists the filter") << tools << "" << QList<qint64>{1, 4};
    }
    void narrowsAsYouType() {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        TItemsWindow w;
        // Set before Open so that the first list already obeys it. In the row with an empty text
        // the Backspace changes nothing in the box, so no later reload could be relied on to apply
        // the filter.
        ItemsFilterCondition = filter;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Find.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        QVERIFY(box);
        Type(box, text);
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), ids);
        QCOMPARE(w.Page()->FindText(), text);
        // Only a count of 1 takes the singular; 0 reads "0 Items". The check stops before "list"
        // because the words after it depend on whether the list is narrowed, which
        // statusLineSaysWhatTheListIs covers.
        QVERIFY(w.Page()->lblItemCount->text().startsWith(
            QString::number(ids.size()) + (ids.size() == 1 ? " Item in " : " Items in ")));
        // The rows show the items' own texts.
        for (qint64 id : ids) QCOMPARE(w.Grid()->CellText(1, w.RowOf(id)), QString::number(id));
    }

    // These rows run on kHomeSql, where an item is found through the codes and descriptions it
    // refers to. The changed descriptions keep cases apart: category 3 is described as
    // 'Literature', so "books" has to match its code, while "workshop" can only match a
    // description.
    void findsNotesAndCodes_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        const QString none;
        QTest::newRow("notes") << none << "lisbon" << QList<qint64>{2};
        QTest::newRow("notes, inside a word") << none << "ew bla" << QList<qint64>{3};
        QTest::newRow("notes, non-ASCII") << none << QStringLiteral("FÜR") << QList<qint64>{5};
        QTest::newRow("notes, non-ASCII case")
            << none << QStringLiteral("ÖL-L") << QList<qint64>{5};
        QTest::newRow("category code") << none << "books" << QList<qint64>{4};
        QTest::newRow("category description") << none << "workshop" << QList<qint64>{3};
        QTest::newRow("sub-category code") << none << "Novel" << QList<qint64>{4};
        QTest::newRow("sub-category description") << none << "power dr" << QList<qint64>{3};
        // Location 4 is 'BR1', 'Master Bedroom', and holds items 2 and 5. Its code and its
        // description must both lead to the same two items.
        QTest::newRow("location code") << none << "br1" << QList<qint64>{2, 5};
        QTest::newRow("location description") << none << "bedroom" << QList<qint64>{2, 5};
        QTest::newRow("location, part and case") << none << "GaRa" << QList<qint64>{1, 3};
        // One text may match in different places: owner 4 has the code 'SAM' and owns items 2 and
        // 4, and item 1 is made by 'Samsung'. The result is the union of the two.
        QTest::newRow("owner code and a maker") << none << "sam" << QList<qint64>{1, 2, 4};
        QTest::newRow("owner description") << none << "jones" << QList<qint64>{2, 4};
        // The first three letters match the owner code, the whole text does not, so a search that
        // dropped the non-ASCII letter would wrongly list items here.
        QTest::newRow("owner, non-ASCII text") << none << QStringLiteral("samü") << QList<qint64>{};
        QTest::newRow("no match") << none << "kettle" << QList<qint64>{};
        QTest::newRow("a quote stays text") << none << "' OR CODE LIKE '%" << QList<qint64>{};
        // "bedroom" alone finds items 2 and 5, and owner 4 has items 2 and 4; only item 2 meets
        // both conditions.
        QTest::newRow("within the items filter")
            << QStringLiteral(" AND A.OWNER_ID = 4") << "bedroom" << QList<qint64>{2};
        // "books" leads to item 4 in category 3. A match through a code must not bring back an
        // item that the filter leaves out.
        QTest::newRow("a code the filter excludes")
            << QStringLiteral(" AND A.CATEGORY_ID = 1") << "books" << QList<qint64>{};
    }
    void findsNotesAndCodes() {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        TItemsWindow w;
        ItemsFilterCondition = filter;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Home.db3")), kHomeSql)));
        Type(FindBox(w), text);
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), ids);
    }

    void statusLineSaysWhatTheListIs_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString none;
        QTest::newRow("none") << 0 << none << none << "0 Items in list";
        QTest::newRow("one") << 1 << none << none << "1 Item in list";
        QTest::newRow("three") << 3 << none << none << "3 Items in list";
        // "(filtered)" appears as soon as a filter or a find text is set. The number is that of
        // the rows left, here items 2 and 3 of three.
        QTest::newRow("filter set")
            << 3 << QStringLiteral(" AND A.ID > 1") << none << "2 Items in (filtered) list";
        QTest::newRow("filter leaves one")
            << 3 << QStringLiteral(" AND A.ID = 3") << none << "1 Item in (filtered) list";
        QTest::newRow("filter leaves none")
            << 3 << QStringLiteral(" AND A.ID > 3") << none << "0 Items in (filtered) list";
        QTest::newRow("find text") << 3 << none << "item 2"
                                   << "1 Item in (filtered) list";
        // "item" matches all three descriptions, so the 2 comes from the filter alone: both
        // conditions apply, and the word "(filtered)" is still shown once.
        QTest::newRow("find text and filter") << 3 << QStringLiteral(" AND A.ID > 1") << "item"
                                              << "2 Items in (filtered) list";
    }
    void statusLineSaysWhatTheListIs() {
        QFETCH(int, items);
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TItemsWindow w;
        // As a filter kept in the settings comes back at the next start.
        ItemsFilterCondition = filter;
        // With a count of 0 the inventory gets no extra SQL and so no items, which gives the "0
        // Items" case.
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Count.db3")),
                                     items ? ManyItemsSql(items) : QString())));
        if (!text.isEmpty())
            Type(FindBox(w), text);
        SETTLE(w);
        QCOMPARE(w.Page()->lblItemCount->text(), shown);
        // The box cleared, and the filter gone: the whole list, said to be whole.
        if (!text.isEmpty()) {
            QTest::keyClick(FindBox(w), Qt::Key_Escape);
            SETTLE(w);
            // "2 Items in (filtered) list" does not end with " in list", so this holds exactly
            // when no filter is left. Esc clears the find text but must leave the items filter in
            // force.
            QCOMPARE(w.Page()->lblItemCount->text().endsWith(QStringLiteral(" in list")),
                     filter.isEmpty());
        }
        ItemsFilterCondition.clear();
        // Clearing the global does not reload the grid by itself. RefreshKGrid has the new list
        // ready when it returns, so the next line checks without waiting.
        w.Page()->RefreshKGrid();
        QCOMPARE(w.Page()->lblItemCount->text(),
                 QString::number(items) + (items == 1 ? " Item in list" : " Items in list"));
    }

    void eachKeystrokeNarrowsAndEscClears() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Keys.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        // Ctrl+F from the grid puts the caret in the box.
        w.Grid()->setFocus();
        // The key goes to the grid and not to the box, so this tests that the shortcut works while
        // the grid has the focus.
        QTest::keyClick(w.Grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_L);
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2, 3, 4, 5}));  // every one has an "l"
        QTest::keyClick(box, Qt::Key_A);
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2}));  // cLAw, LAmp
        QTest::keyClick(box, Qt::Key_M);
        SETTLE(w);
        // "lam" is in 'Table Lamp' but not in 'Claw Hammer', so the third letter drops item 1. The
        // Backspace that follows has to widen the list again.
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{2}));
        QTest::keyClick(box, Qt::Key_Backspace);
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2}));
        QTest::keyClick(box, Qt::Key_Escape);
        // The box is empty as soon as Esc is handled; the list follows later, which is why SETTLE
        // comes only after this line.
        QCOMPARE(box->text(), QString());
        SETTLE(w);
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{1, 2, 3, 4, 5}));
        // A refresh keeps the narrowing.
        Type(box, QStringLiteral("drill"));
        // Triggered without a SETTLE after the typing, so the refresh may come while the list has
        // yet to follow the box. It must still end with the rows for "drill" and not with the
        // whole list.
        w.Main->actTblRefresh->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(w.IDs(), (QList<qint64>{4}));
    }

    void enterOnABarcodeOpensTheItem() {
        TItemsWindow w;
        FakeDialogs& dialogs = w.Env.Dialogs;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Scan.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        QString shown;
        // Enter opens the details dialog modally, so the key click below returns only after it has
        // closed. The answer must therefore be in place before the key, and it must press Cancel
        // or the test would hang.
        TModalAnswer answer([&](QWidget* dialog) {
            if (auto* page = dialog->findChild<TDetailsPage*>())
                shown = page->edtDescr->text();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        // As a scanner does: the digits, then Enter.
        Type(box, QStringLiteral("4006381333948"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(answer.Ran);
        QCOMPARE(shown, QStringLiteral("Drill"));
        // Opening by barcode also moves the current row, so the grid stands on the item just shown
        // after the dialog closes.
        QCOMPARE(w.Page()->CurrentRecordID(), qint64(4));
        // Ready for the next scan, which replaces the text.
        QCOMPARE(w.Main->focusWidget(), box);
        // The whole text is selected, so the first digit of the next scan overwrites it instead of
        // being added to its end.
        QCOMPARE(box->selectedText(), QStringLiteral("4006381333948"));
        QVERIFY(dialogs.Messages.isEmpty());

        // A text that is only part of a barcode opens nothing and says so.
        TModalAnswer none([](QWidget* dialog) { dialog->close(); });
        // These eleven digits begin the barcodes of both item 1 and item 4. The list narrows to
        // them, but Enter compares whole barcodes and finds none.
        Type(box, QStringLiteral("40063813339"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!none.Ran);
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("No item has the barcode \"40063813339\"."));

        // A barcode the items filter hides.
        dialogs.Clear();
        // The barcode scanned next belongs to item 2 in category 1. Such an item exists but is
        // hidden, and the message must say so instead of claiming that there is no such barcode.
        ItemsFilterCondition = QStringLiteral(" AND A.CATEGORY_ID = 3");
        w.Main->actTblRefresh->trigger();
        QCoreApplication::processEvents();
        Type(box, QStringLiteral("5012345678900"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!none.Ran);
        // Index 0 is the new message because Clear dropped the earlier one.
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("The item with the barcode \"5012345678900\" is not in the "
                                "(filtered) list."));
    }

    // The rows cover the form of a label: the prefix in any case, spaces around it, and an ID that
    // must be a whole positive number of an item in the list. Anything else ends in the message
    // for an unknown barcode, quoting the scanned text.
    void aLabelOpensItsItem_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<qint64>("opened");  // 0: none, and the message
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("label") << none << "QIV-ITEM:4" << qint64(4) << "";
        QTest::newRow("lower-case prefix") << none << "qiv-item:2" << qint64(2) << "";
        QTest::newRow("mixed case, spaces around") << none << " Qiv-Item:1 " << qint64(1) << "";
        QTest::newRow("no such item")
            << none << "QIV-ITEM:99" << qint64(0) << "No item has the barcode \"QIV-ITEM:99\".";
        QTest::newRow("filtered out")
            << QStringLiteral(" AND A.CATEGORY_ID = 2") << "QIV-ITEM:3" << qint64(0)
            << "The item with the barcode \"QIV-ITEM:3\" is not in the (filtered) list.";
        QTest::newRow("zero") << none << "QIV-ITEM:0" << qint64(0)
                              << "No item has the barcode \"QIV-ITEM:0\".";
        // Item 4 exists, so losing the sign would open the wrong item.
        QTest::newRow("negative") << none << "QIV-ITEM:-4" << qint64(0)
                                  << "No item has the barcode \"QIV-ITEM:-4\".";
        // Item 4 exists here too: a number read only up to the first letter would open it, so the
        // whole rest of the text has to be a number.
        QTest::newRow("not a whole number")
            << none << "QIV-ITEM:4x" << qint64(0) << "No item has the barcode \"QIV-ITEM:4x\".";
        // Twenty digits do not fit a signed 64-bit ID, whose largest value has nineteen. The text
        // must count as unknown and not wrap round to some other ID.
        QTest::newRow("too large") << none << "QIV-ITEM:99999999999999999999" << qint64(0)
                                   << "No item has the barcode \"QIV-ITEM:99999999999999999999\".";
    }
    void aLabelOpensItsItem() {
        QFETCH(QString, filter);
        QFETCH(QString, scanned);
        QFETCH(qint64, opened);
        QFETCH(QString, message);
        TItemsWindow w;
        ItemsFilterCondition = filter;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Label.db3")), kItemsSql)));
        QLineEdit* box = FindBox(w);
        // Stays 0 when no dialog opens, which is also the value of "opened" in those rows, so one
        // comparison serves both outcomes.
        qint64 shownID = 0;
        TModalAnswer answer([&](QWidget* dialog) {
            if (auto* page = dialog->findChild<TDetailsPage*>())
                shownID = page->lblItemIDValue->text().toLongLong();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Type(box, scanned);
        // The label's item stays listed while its text is in the box.
        if (opened) {
            SETTLE(w);
            // No column of the item holds the text of its label, so a plain text search would
            // empty the list. The item is there only because the label is recognised while it is
            // being typed.
            QVERIFY(w.IDs().contains(opened));
        }
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(answer.Ran, opened != 0);
        QCOMPARE(shownID, opened);
        if (opened) {
            QCOMPARE(w.Page()->CurrentRecordID(), opened);
            QCOMPARE(w.Main->focusWidget(), box);
            QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        } else {
            // Compares the whole list of messages, so a second message would fail the test as
            // well.
            QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList{message});
        }
    }

    // Item 1 has the barcode 'QIV-ITEM:9' and there is no item 9. Read only as a label the text
    // would find nothing, so the stored barcodes have to be looked up as well.
    void aBarcodeThatLooksLikeALabelStillOpensItsItem() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(
            w.Env.Path(QStringLiteral("Old.db3")),
            QStringLiteral(
                "INSERT INTO tblITEMS (ID, DESCR, BARCODE) VALUES (1, 'Old', 'QIV-ITEM:9');"))));
        QString shown;
        TModalAnswer answer([&](QWidget* dialog) {
            shown = dialog->findChild<TDetailsPage*>()->edtDescr->text();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Type(FindBox(w), QStringLiteral("QIV-ITEM:9"));
        QTest::keyClick(FindBox(w), Qt::Key_Return);
        QVERIFY(answer.Ran);
        QCOMPARE(shown, QStringLiteral("Old"));
    }

    void narrowingNeverLosesEdits() {
        TItemsWindow w;
        FakeDialogs& dialogs = w.Env.Dialogs;
        const QString file = MakeInventory(w.Env.Path(QStringLiteral("Edits.db3")), kItemsSql);
        QVERIFY(w.Open(file));
        QLineEdit* box = FindBox(w);
        // A delete mark is an unsaved change: the item stays in the database until the changes are
        // saved, so reloading the list without asking would drop the mark.
        w.Page()->ToggleItemDeleteMark(w.RowOf(1));
        QVERIFY(!w.Page()->NoUnsavedChanges);

        // Cancel at the question: nothing reloads, the mark and the box's old text stay.
        dialogs.MessageAnswers << mrCancel;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Z);
        SETTLE(w);
        QCOMPARE(dialogs.MessageTexts().value(0),
                 QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?"));
        // The typed "z" is taken back, so the box and FindText both agree with the list still on
        // screen. Otherwise the box would show a text the list does not follow.
        QCOMPARE(box->text(), QString());
        QCOMPARE(w.Page()->FindText(), QString());
        QCOMPARE(w.IDs().size(), 5);
        QVERIFY(w.Grid()->RowDeleted(w.RowOf(1)));
        QVERIFY(!w.Page()->NoUnsavedChanges);

        // Yes: saved first, then narrowed.
        dialogs.MessageAnswers << mrYes;
        QTest::keyClick(box, Qt::Key_L);
        SETTLE(w);
        QCOMPARE(box->text(), QStringLiteral("l"));
        // 'Claw Hammer' has an "l" too, so item 1 is missing only because its deletion was saved
        // before the list was read again.
        QCOMPARE(Sorted(w.IDs()), (QList<qint64>{2, 3, 4, 5}));
        // Asks the database file itself, which shows that the row is really gone and not merely
        // hidden in the grid.
        QCOMPARE(Text(file, QStringLiteral("SELECT COUNT(*) FROM tblITEMS WHERE ID = 1")),
                 QStringLiteral("0"));
        QVERIFY(w.Page()->NoUnsavedChanges);
    }

    // BarcodeKeys gives the forms under which a scanned text is compared: first the text without
    // spaces and hyphens, then the other ISBN form if there is one. QCOMPARE on the lists checks
    // this order too.
    void scannedCodesAsBarcodesAreCompared_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("plain") << "4006381333931" << QStringList{"4006381333931"};
        QTest::newRow("spaces and hyphens go")
            << " 978-0 547-92822-7 " << QStringList{"9780547928227", "054792822X"};
        // The ISBN-10 drops 978 and the last digit, leaving 054792822, and gets its own check
        // digit. Weighted 10 down to 2 the digits add up to 232, which is 1 more than 21 times 11;
        // the check value is 11 - 1 = 10, written X.
        QTest::newRow("ISBN-13 gives its ISBN-10")
            << "9780547928227" << QStringList{"9780547928227", "054792822X"};
        // 978 goes in front of the first nine digits. Weighted 1 and 3 in turn, 978044101359 adds
        // up to 97, so 3 is missing to the next ten and becomes the last digit.
        QTest::newRow("ISBN-10 gives its ISBN-13")
            << "0441013597" << QStringList{"0441013597", "9780441013593"};
        QTest::newRow("ISBN-10 ending in x")
            << "080442957x" << QStringList{"080442957X", "9780804429573"};
        QTest::newRow("ISBN-13 whose ISBN-10 ends in X")
            << "9780804429573" << QStringList{"9780804429573", "080442957X"};
        // The valid last digit is 7. A number that fails its check is kept as a plain code and
        // gets no ISBN-10 made from it.
        QTest::newRow("wrong check digit: no other form")
            << "9780547928228" << QStringList{"9780547928228"};
        // An ISBN-10 can stand only for numbers that begin with 978, so this one keeps its single
        // form.
        QTest::newRow("979 has no ISBN-10") << "9791234567896" << QStringList{"9791234567896"};
        // Of a web address whose path ends in /a/ and an ID, only the ID is kept, and its hyphen
        // goes as in any other code: 000-123 becomes 000123.
        QTest::newRow("asset label")
            << "https://homebox.example.org/a/000-123" << QStringList{"000123"};
        QTest::newRow("asset label, trailing slash")
            << "http://192.168.1.5:7745/a/42/" << QStringList{"42"};
        QTest::newRow("asset label under a path")
            << "https://example.org/inventory/a/A7" << QStringList{"A7"};
        // The ID must be the last part of the path. With "/edit" behind it the text is no label
        // and is kept whole.
        QTest::newRow("a path that is no label")
            << "https://example.org/a/42/edit" << QStringList{"https://example.org/a/42/edit"};
        // Nothing is left once the separators are gone. The result is an empty list and not one
        // empty key, which could be compared with items that have no code.
        QTest::newRow("only separators") << " - - " << QStringList{};
    }
    void scannedCodesAsBarcodesAreCompared() {
        QFETCH(QString, scanned);
        QFETCH(QStringList, keys);
        QCOMPARE(BarcodeKeys(scanned), keys);
    }

    void aScannedCodeFindsItsItem_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<qint64>("opened");
        // Item 7 has the same number in its notes, but only item 1 has it as its barcode, so Enter
        // has a single item to open.
        QTest::newRow("ISBN-13 of a hyphenated ISBN-13") << "9780547928227" << qint64(1);
        QTest::newRow("ISBN-10 of a stored ISBN-13") << "054792822X" << qint64(1);
        QTest::newRow("ISBN-13 of a stored ISBN-10") << "9780441013593" << qint64(2);
        QTest::newRow("ISBN-13 of a spaced ISBN-10 with X") << "9780804429573" << qint64(3);
        QTest::newRow("ISBN-10, small x") << "080442957x" << qint64(3);
        // The address reduces to 000123, and the stored '000-123' is compared without its hyphen
        // too, so the two meet.
        QTest::newRow("a migrant's label") << "https://homebox.local/a/000-123" << qint64(4);
        QTest::newRow("the asset ID typed") << "000123" << qint64(4);
    }
    void aScannedCodeFindsItsItem() {
        QFETCH(QString, scanned);
        QFETCH(qint64, opened);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Books.db3")), kScanSql)));
        qint64 shownID = 0;
        TModalAnswer answer([&](QWidget* dialog) {
            if (auto* page = dialog->findChild<TDetailsPage*>())
                shownID = page->lblItemIDValue->text().toLongLong();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Burst(FindBox(w), scanned);
        QTest::keyClick(FindBox(w), Qt::Key_Return);
        QVERIFY(answer.Ran);
        QCOMPARE(shownID, opened);
        // An exact match, read right after Enter: the list holds the scanned item alone, without
        // item 7, whose notes mention one of the codes.
        QCOMPARE(w.IDs(), QList<qint64>{opened});
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        // The list stays what was scanned, also when it is read anew.
        SETTLE(w);
        w.Page()->RefreshKGrid();
        // Checks less than the exact match above: after a refresh the scanned item must still be
        // listed, whatever else the text finds.
        QVERIFY(w.IDs().contains(opened));
    }

    void severalItemsWithTheCodeNarrowTheList() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Fuses.db3")), kScanSql)));
        {
            // The inner block ends the life of this answer before the next one is set up, so only
            // one of them waits for a dialog at a time.
            TModalAnswer none([](QWidget* dialog) { dialog->close(); });
            Burst(FindBox(w), QStringLiteral("4006381333931"));
            QTest::keyClick(FindBox(w), Qt::Key_Return);
            QVERIFY(!none.Ran);
            // '4006381333931' and '4006-381333931' are the same code once the hyphen is gone. With
            // two candidates Enter opens neither, lists both and makes the first one current.
            QCOMPARE(w.IDs(), (QList<qint64>{5, 6}));
            QCOMPARE(w.Page()->CurrentRecordID(), qint64(5));
            QCOMPARE(w.Page()->lblItemCount->text(), QStringLiteral("2 Items in (filtered) list"));
            QCOMPARE(w.Main->focusWidget(), FindBox(w));
            QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        }
        // The items filter leaves one of them: that one opens.
        ItemsFilterCondition = QStringLiteral(" AND A.ID <> 5");
        // The filter was changed without a refresh, so Enter itself has to apply it: of items 5
        // and 6 only 6 remains, and a single match opens.
        bool opened = false;
        TModalAnswer one([&](QWidget* dialog) {
            opened = dialog->findChild<TDetailsPage*>()->lblItemIDValue->text().toLongLong() == 6;
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Burst(FindBox(w), QStringLiteral("4006381333931"));
        QTest::keyClick(FindBox(w), Qt::Key_Return);
        QVERIFY(opened);
    }

    void aBurstListsOnlyTheLastText() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Burst.db3")), ManyItemsSql(300))));
        // Created after Open, since it needs the handle of the open main connection and should not
        // count the first list.
        TListStatements mainLists(MainDB());
        // Records each list read that the find box's reader starts, with the search parameter as
        // the signal's first argument. Together with the counter on the main connection it shows
        // where the lists are read.
        QSignalSpy reads(w.Page()->FindListReader(), &TItemsListReader::ReadStarted);
        // 23 keys as a scanner sends them, then the pause that ends the burst.
        const QString burst = QStringLiteral("no such item in the box");
        QCOMPARE(burst.size(), 23);
        Burst(FindBox(w), burst);
        SETTLE(w);
        // A read for each key would give 23. One read means that the list waited for the pause,
        // and its parameter must be that of the complete text.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.first().first().toString(), FindItemsParameter(burst));
        // The list came from the reader, so the main connection ran no list statement of its own
        // for the narrowing.
        QCOMPARE(mainLists.Count, 0);
        QCOMPARE(w.Page()->FindText(), burst);
        QVERIFY(w.IDs().isEmpty());
        // The next burst replaces it: one read again, for its last text.
        Burst(FindBox(w), QStringLiteral("item 29"));
        SETTLE(w);
        // The spy keeps counting across both bursts, so 2 means a single read for the second one.
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads.last().first().toString(), FindItemsParameter(QStringLiteral("item 29")));
        // Of the 300 items, "item 29" is part of 29 itself and of 290 to 299, eleven in all.
        QCOMPARE(Sorted(w.IDs()),
                 (QList<qint64>{29, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299}));
        QCOMPARE(mainLists.Count, 0);
    }

    void enterOpensTheItemWithoutThePartialLists_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<qint64>("opened");
        // On the way to 54 the box holds "QIV-ITEM:5", a complete label of another item. Enter
        // must go by the final text alone.
        QTest::newRow("label") << "QIV-ITEM:54" << qint64(54);
        QTest::newRow("barcode") << "4006381333931" << qint64(5);
    }
    void enterOpensTheItemWithoutThePartialLists() {
        QFETCH(QString, scanned);
        QFETCH(qint64, opened);
        TItemsWindow w;
        // The leading semicolon ends the statement from ManyItemsSql, so that the UPDATE runs
        // after the items exist.
        QVERIFY(w.Open(MakeInventory(
            w.Env.Path(QStringLiteral("Enter.db3")),
            ManyItemsSql(300) +
                QStringLiteral(";UPDATE tblITEMS SET BARCODE = '4006381333931' WHERE ID = 5;"))));
        TListStatements mainLists(MainDB());
        QSignalSpy reads(w.Page()->FindListReader(), &TItemsListReader::ReadStarted);
        // Starts at -1, so that a dialog that never opened cannot pass for one that opened after 0
        // reads.
        int readsWhenOpened = -1;
        int listsWhenOpened = -1;
        qint64 shownID = 0;
        TModalAnswer answer([&](QWidget* dialog) {
            // Taken inside the open dialog, since the counts matter at that moment: a check after
            // the key click could not tell reads made before the dialog from later ones.
            readsWhenOpened = reads.size();
            listsWhenOpened = mainLists.Count;
            shownID = dialog->findChild<TDetailsPage*>()->lblItemIDValue->text().toLongLong();
            Child<QPushButton>(dialog, "btnCancel")->click();
        });
        Burst(FindBox(w), scanned);
        // The delay of 0 makes Enter part of the burst, so it comes before the pause after which
        // the list would be read.
        QTest::keyClick(FindBox(w), Qt::Key_Return, Qt::NoModifier, 0);
        QVERIFY(answer.Ran);
        QCOMPARE(shownID, opened);
        QCOMPARE(readsWhenOpened, 0);
        QCOMPARE(listsWhenOpened, 0);
        // Nothing of the partial texts is still to come.
        QVERIFY(!w.Page()->FindPending());
        // Enter has taken over the pending narrowing, so the typed text starts no read afterwards
        // that could replace the list holding only the opened item.
        QCOMPARE(reads.size(), 0);
        QCOMPARE(w.IDs(), QList<qint64>{opened});
    }
};

// Creates main with a QApplication, which the widgets need. The include that follows brings in
// moc's output, because a Q_OBJECT class declared in a .cpp file has no header from which it could
// be built.
QTEST_MAIN(TestItemsFind)
#include "tst_itemsfind.moc"
