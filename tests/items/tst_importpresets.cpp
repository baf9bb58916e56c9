// The items import of other programs' exports and of spreadsheets as they are: each layout's
// file written as that program writes it, imported through the dialog with nothing lost;
// separators, date orders, amounts with currency, empty rows; and a file imported twice.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>

#include "ImportTestKit.h"
#include "items/CsvRecord.h"
#include "items/ImportValues.h"
#include "items/ItemsImport.h"
#include "storage/SQLite3Database.h"

using namespace importtest;

namespace {

// A file that cannot be opened gives an empty array, the same as a file with nothing in it.
QByteArray ReadFixture(const char* name) {
    QFile f(Fixture(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Everything the inventory holds of each item, in one text per item: its fields, its codes
// with their descriptions, its dates and its valuations.
QStringList ItemTexts(const QString& db) {
    // In SQLite, || with a NULL operand gives NULL, so IFNULL keeps one unset field from wiping
    // out the whole text. Amounts are printed with two decimals and dates pass through date(),
    // because NothingLost searches for exactly those forms: 349.99 and 2019-11-29. The ORDER BY
    // matters too, since NothingLost pairs items with file rows by position.
    return Rows(
        db, QStringLiteral("SELECT A.DESCR || '|' || B.CODE || '|' || B.DESCR || '|' || D.CODE || "
                           "'|' || D.DESCR || '|' || IFNULL(A.MANUFACTURER, '') || '|' || "
                           "IFNULL(A.MODEL, '') || '|' || IFNULL(A.MODEL_YR, '') || '|' || "
                           "IFNULL(A.SERIAL_NBR, '') || '|' || IFNULL(A.BARCODE, '') || '|' || "
                           "IFNULL(A.AUTHOR, '') || '|' || IFNULL(A.COPYRIGHT, '') || '|' || "
                           "IFNULL(date(A.DT_ACQUIRED), '') || '|' || IFNULL(date(A.DT_DISPOSED), "
                           "'') || '|' || IFNULL(A.NOTES, '') || '|' || IFNULL((SELECT "
                           "group_concat(printf('%.2f', V.VALUE) || ' ' || date(V.VAL_DT), '|') "
                           "FROM tblVALUES V WHERE V.ITEM_ID = A.ID), '') FROM tblITEMS A JOIN "
                           "tblCATEGORIES B ON B.ID = A.CATEGORY_ID JOIN tblLOCATIONS D ON D.ID = "
                           "A.LOCATION_ID ORDER BY A.ID"));
}

// Whether every value of the file is somewhere in the item its row became (amounts and dates
// as they are stored, lists and paths part by part); prints what is missing.
bool NothingLost(const QByteArray& data, const QStringList& items, TDateOrder order,
                 const QString& skipRowsWith) {
    // The separator is detected from the data here as well, so a semicolon or tab file is cut up
    // without the caller naming its separator.
    QList<TCsvRecord> records;
    if (!ParseCsv(data, records, nullptr, DetectCsvSeparator(data)))
        return false;
    const QStringList header = records.takeFirst().Fields;
    // Counts only the rows expected to have become items, so it runs behind the record number once
    // a row has been passed over.
    int item = 0;
    bool whole = true;
    for (const TCsvRecord& record : records) {
        if (record.Fields.join(QString()).trimmed().isEmpty())
            continue;
        // The isEmpty test is needed because every string contains the empty one; without it an
        // empty skipRowsWith would pass over all rows.
        if (!skipRowsWith.isEmpty() && record.Fields.join(QString()).contains(skipRowsWith))
            continue;
        // value() gives an empty text past the end of the list, so a row whose item is missing is
        // reported field by field instead of reading out of range. Both sides are case-folded, so
        // a code stored as KITCHEN still matches Kitchen in the file.
        const QString texts = items.value(item++).toCaseFolded();
        for (int c = 0; c < record.Fields.size(); ++c) {
            const QString field = record.Fields[c].trimmed();
            double amount = 0, when = 0;
            QStringList wanted;
            // A field of 000-000 counts as holding no value, just as an empty one does.
            if (field.isEmpty() || field == QLatin1String("000-000"))
                continue;
            // The order of these cases matters. Dates come first, since the split on slashes below
            // would break 1/23/23 into 1, 23 and 23; read as M/D/Y it is looked for as 2023-01-23.
            // Numbers count as amounts only under a header with "price" or "cost", so $24.99 is
            // looked for as 24.99 while a number elsewhere is compared as plain text. An amount of
            // 0 asks for the empty string, which any text contains, because no valuation is stored
            // for it.
            if (ImportDate(field, when, order))
                wanted << QDate(1899, 12, 30).addDays(qint64(when)).toString(Qt::ISODate);
            else if (ImportAmount(field, false, amount) &&
                     (header[c].contains("price", Qt::CaseInsensitive) ||
                      header[c].contains("cost", Qt::CaseInsensitive)))
                wanted << (amount == 0 ? QString() : QString::number(amount, 'f', 2));
            else
                wanted = field.split(QRegularExpression(QStringLiteral("\\s*[;/]\\s*")));
            // The match is a plain substring search over the whole item text, so it shows that a
            // value was kept but not that it reached the right field. The queries in the tests
            // check the places. The loop goes on after a miss, so one run names everything that is
            // missing.
            for (const QString& part : wanted)
                if (!texts.contains(part.toCaseFolded())) {
                    qWarning("%s: \"%s\" is not in \"%s\"", qPrintable(header[c]), qPrintable(part),
                             qPrintable(texts));
                    whole = false;
                }
        }
    }
    // The count catches the opposite mistake: an item in the inventory that no row of the file
    // accounts for.
    return whole && item == items.size();
}

}  // namespace

// Qt Test runs a slot once for every row of the slot with the same name plus _data, and QFETCH
// finds each value by the column name given to addColumn, so the names and types in the two must
// agree. The import tests each make their own window and inventory, so none depends on what
// another left behind.
class TestImportPresets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each program's export is told from its header and imported with nothing lost.
    void eachLayoutImportsItsExport_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("dateOrder");  // chosen in the dialog (2 = M/D/Y)
        // Text the summary must contain. An empty string is contained in any summary, so such rows
        // check nothing here.
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QStringList>("items");   // DESCR|CATEGORY|LOCATION code and description
        QTest::addColumn<QStringList>("values");  // item|type|value|date
        // A location path gives its last part as the code and the whole path as the description:
        // Home / Garage / Shelf A becomes SHELF A. The drill has no entry among the values because
        // a price of 0 makes no valuation, while the television has two, one for its purchase and
        // one for its sale.
        QTest::newRow("Homebox before 0.26")
            << "homebox-0.25.csv"
            << "Homebox CSV" << 0 << QString()
            << QStringList{"Stand Mixer|APPLIANCES|KITCHEN|Home / Kitchen",
                           "Cordless Drill|TOOLS|SHELF A|Home / Garage / Shelf A",
                           "Old Television|ELECTRONICS|LIVING ROOM|Home / Living Room"}
            << QStringList{"Stand Mixer|PURCHASE|349.99|2019-11-29",
                           "Old Television|PURCHASE|599.0|2012-03-10",
                           "Old Television|SOLD|50.0|2021-06-01"};
        // The rows that describe locations must not turn into items, so only the two real items
        // are expected and the two skipped rows show up in the summary.
        QTest::newRow("Homebox 0.26 with location rows")
            << "homebox-0.26.csv"
            << "Homebox CSV" << 0 << "Location rows skipped: 2."
            << QStringList{"Laptop|ELECTRONICS|OFFICE|Home / Office",
                           "Standing Desk|FURNITURE|OFFICE|Home / Office"}
            << QStringList{"Laptop|PURCHASE|1299.0|2023-01-15",
                           "Standing Desk|PURCHASE|420.5|2022-08-02"};
        // These books end up at the location code !_NS. Only The Hobbit is expected to get a
        // valuation.
        QTest::newRow("Tellico books")
            << "tellico-books.csv"
            << "Tellico books CSV" << 0 << QString()
            << QStringList{"The Hobbit|FANTASY|!_NS|Not Specified / Unknown",
                           "Good Omens|FANTASY|!_NS|Not Specified / Unknown"}
            << QStringList{"The Hobbit|PURCHASE|24.99|2014-05-12"};
        // The only row here with slash dates, so the only one that has to choose a date order
        // before importing.
        QTest::newRow("asset list from a spreadsheet")
            << "asset-list.csv"
            << "Asset list CSV" << 2 << "Empty rows skipped: 2."
            << QStringList{"Espresso Machine|APPLIANCES|KITCHEN|KITCHEN",
                           "Television|ELECTRONICS|LOUNGE|LOUNGE", "Bicycle|SPORTS|GARAGE|Garage"}
            << QStringList{"Espresso Machine|PURCHASE|189.0|2023-01-23",
                           "Television|PURCHASE|1299.0|2021-11-04",
                           "Bicycle|PURCHASE|650.0|2019-04-30"};
    }
    void eachLayoutImportsItsExport() {
        QFETCH(QString, fixture);
        QFETCH(QString, layout);
        QFETCH(int, dateOrder);
        QFETCH(QString, skipped);
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("P.db3")));
        QVERIFY(w.Open(db));
        w.Env.Dialogs.MessageAnswers << mrYes;  // create the codes
        // Declared outside the callback so that the text seen before the date order was chosen can
        // still be checked once the dialog has closed.
        QString problemsBefore;
        // A failed check in here returns from the callback only, not from the test slot.
        // ClickImport comes last, so it is not reached after a failure, and the checks below the
        // call still run.
        const TSeen seen = RunImport(w, Fixture(qPrintable(fixture)), [&](TImportItemsDialog* d) {
            QCOMPARE(Child<QComboBox>(d, "cboPreset")->currentText(), layout);
            if (dateOrder) {
                // Slash dates are never guessed: Import waits for the order.
                problemsBefore = Child<QPlainTextEdit>(d, "mmoProblems")->toPlainText();
                QVERIFY(!Child<QPushButton>(d, "btnImport")->isEnabled());
                QVERIFY(Child<QComboBox>(d, "cboDateOrder")->isVisibleTo(d));
                // The problems are read again right after this, so the dialog has to check the
                // file anew as soon as the order changes, without a further click.
                Child<QComboBox>(d, "cboDateOrder")->setCurrentIndex(dateOrder);
                QCOMPARE(Child<QPlainTextEdit>(d, "mmoProblems")->toPlainText(),
                         QStringLiteral("None."));
            } else {
                // When the dates of a file need no order, the choice stays hidden and nothing has
                // to be set before importing.
                QVERIFY(!Child<QComboBox>(d, "cboDateOrder")->isVisibleTo(d));
            }
            ClickImport(d);
        });
        QVERIFY(seen.Ran);
        if (dateOrder)
            QVERIFY2(problemsBefore.contains("choose the date order"), qPrintable(problemsBefore));
        else
            QCOMPARE(seen.Problems, QStringLiteral("None."));
        QVERIFY2(seen.Summary.contains(skipped), qPrintable(seen.Summary));
        // Every column must have found a place, either in a field or in the notes.
        QVERIFY2(!seen.Summary.contains("Columns not imported"), qPrintable(seen.Summary));
        QCOMPARE(Rows(db, QStringLiteral("SELECT A.DESCR, B.CODE, D.CODE, IFNULL(D.DESCR, '') "
                                         "FROM tblITEMS A JOIN tblCATEGORIES B ON B.ID = "
                                         "A.CATEGORY_ID JOIN tblLOCATIONS D ON D.ID = "
                                         "A.LOCATION_ID ORDER BY A.ID")),
                 items);
        // Valuations are sorted by item and then by date, so the television's purchase of 2012
        // comes before its sale of 2021. The expected lists must keep that order.
        QCOMPARE(Rows(db, QStringLiteral("SELECT B.DESCR, T.CODE, A.VALUE, date(A.VAL_DT) FROM "
                                         "tblVALUES A JOIN tblITEMS B ON B.ID = A.ITEM_ID JOIN "
                                         "tblVALTYPES T ON T.ID = A.VALTYPE_ID ORDER BY B.ID, "
                                         "A.VAL_DT")),
                 values);
        // The date order must be the one chosen in the dialog, or the same text would be looked
        // for as another day. In the homebox files, rows containing /location/ are location rows
        // that became no item; leaving them in would shift every later row onto the wrong item.
        QVERIFY(NothingLost(ReadFixture(qPrintable(fixture)), ItemTexts(db),
                            dateOrder == 2 ? TDateOrder::MDY : TDateOrder::YMD,
                            fixture.startsWith("homebox") ? "/location/" : ""));
    }

    // What the web app's rows say beyond the mapped fields lands in NOTES as "Name: value".
    void homeboxDetailsGoToTheRightPlaces() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("H.db3")));
        QVERIFY(w.Open(db));
        w.Env.Dialogs.MessageAnswers << mrYes;
        QVERIFY(RunImport(w, Fixture("homebox-0.25.csv"), ClickImport).Ran);
        // Empty places between the bars are fields that must stay unset: the drill has no serial
        // number or dates, and the television no barcode.
        QCOMPARE(Rows(db, QStringLiteral("SELECT BARCODE, MANUFACTURER, MODEL, SERIAL_NBR, "
                                         "IFNULL(date(DT_ACQUIRED), ''), IFNULL(date(DT_DISPOSED), "
                                         "'') FROM tblITEMS ORDER BY ID")),
                 (QStringList{"000-001|KitchenAid|5KSM175|W12345678|2019-11-29|",
                              "000-002|Makita|DHP482|||",
                              "|Panasonic|TH-42PX80|PA123XYZ|2012-03-10|2021-06-01"}));
        // The notes are split into lines and each expected line must match one of them whole, so
        // extra text on a line fails the test.
        const QString mixer = Text(db, QStringLiteral("SELECT NOTES FROM tblITEMS WHERE ID = 1"));
        for (const char* line :
             {"Labels: Electric", "Location: Home / Kitchen", "Quantity: 1",
              "Description: Tilt-head, 5 qt bowl", "Insured: true", "Notes: Gift from Mum",
              "Purchase from: Kitchen Shop", "Warranty expires: 2024-11-29",
              "Warranty details: 5 years parts and labour", "Color: Empire Red",
              "Import reference: http://homebox.local:7745/item/"
              "0b6a8c52-6f0e-4d8e-9a51-3f1c2e7d9a10"})
            QVERIFY2(mixer.split('\n').contains(QString::fromUtf8(line)), qPrintable(mixer));
        const QString tv = Text(db, QStringLiteral("SELECT NOTES FROM tblITEMS WHERE ID = 3"));
        // This note spans two lines, so it is searched for in the whole text; a comparison line by
        // line could not find it.
        QVERIFY2(tv.contains("Notes: Wall bracket kept.\nRemote lost."), qPrintable(tv));
        QVERIFY2(tv.contains("Import ref: OLD-17"), qPrintable(tv));
        // A price of 0 is no valuation.
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblVALUES WHERE ITEM_ID = 2")),
                 QStringLiteral("0"));
    }

    // A spreadsheet saved with semicolons, decimal commas and day-first dates, ending in rows of
    // bare separators: each choice shown and changed in the dialog.
    void aSpreadsheetAsItIs() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("S.db3")));
        QVERIFY(w.Open(db));
        w.Env.Dialogs.MessageAnswers << mrYes;
        // Collects the problems text after each change: first with the wrong separator, then with
        // the date order set, then with decimal commas allowed. The texts are compared after the
        // dialog has closed.
        QStringList steps;
        const TSeen seen =
            RunImport(w, Fixture("spreadsheet-semicolon.csv"), [&](TImportItemsDialog* d) {
                // Reads the box anew at each call, so every step records the state after the
                // latest change.
                auto problems = [&] {
                    return Child<QPlainTextEdit>(d, "mmoProblems")->toPlainText();
                };
                auto* separator = Child<QComboBox>(d, "cboSeparator");
                QCOMPARE(separator->currentText(), QStringLiteral("Semicolon"));
                // Deliberately the wrong separator: the header is no longer cut at its semicolons,
                // so no DESCR column is found. The right one is put back two lines below.
                separator->setCurrentIndex(separator->findText(QStringLiteral("Comma")));
                steps << problems();
                separator->setCurrentIndex(separator->findText(QStringLiteral("Semicolon")));
                // Settles the dates only. The amounts still fail, because €8,90 has a comma where
                // a point is expected.
                Child<QComboBox>(d, "cboDateOrder")->setCurrentIndex(3);  // D/M/Y
                steps << problems();
                Child<QCheckBox>(d, "chkDecimalComma")->setChecked(true);
                steps << problems();
                // Every item the file leaves without an escalation type gets the one chosen.
                auto* escalation = Child<QComboBox>(d, "cboEscType");
                escalation->setCurrentIndex(escalation->findText(QStringLiteral("ANTIQUE")));
                // With the last problem gone, Import must be available.
                QVERIFY(Child<QPushButton>(d, "btnImport")->isEnabled());
                ClickImport(d);
            });
        QVERIFY(seen.Ran);
        QVERIFY2(seen.Summary.contains("Empty rows skipped: 1."), qPrintable(seen.Summary));
        QVERIFY2(seen.Summary.contains("Two-digit years are read as 1950 to 2049."),
                 qPrintable(seen.Summary));
        QCOMPARE(Rows(db, QStringLiteral("SELECT B.CODE FROM tblITEMS A JOIN tblVALESCTYPES B ON "
                                         "B.ID = A.VALESCTYPE_ID")),
                 (QStringList{"ANTIQUE", "ANTIQUE"}));
        // value() gives an empty text if the callback stopped early, so this fails with a message
        // instead of reading past the end of the list.
        QVERIFY2(steps.value(0).startsWith("The file has no DESCR column"),
                 qPrintable(steps.value(0)));
        QVERIFY2(steps.value(1).contains(QStringLiteral(
                     "Line 2, VALUE: \"€8,90\" is not a number (use \".\" for decimals)")),
                 qPrintable(steps.value(1)));
        QCOMPARE(steps.value(2), QStringLiteral("None."));
        // With day first, 05/12/2014 is 5 December, and with decimal commas €8,90 is 8.9. The note
        // Eiche; massiv keeps its semicolon although semicolons separate the fields of this file.
        QCOMPARE(Rows(db, QStringLiteral("SELECT B.DESCR, A.VALUE, date(A.VAL_DT), B.NOTES FROM "
                                         "tblVALUES A JOIN tblITEMS B ON B.ID = A.ITEM_ID "
                                         "ORDER BY B.ID")),
                 (QStringList{QStringLiteral("Kaffeemühle|8.9|2014-12-05|"),
                              QStringLiteral("Bücherregal|1234.5|2020-01-31|Eiche; massiv")}));
    }

    void amountsAndDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimalComma");
        // Whether the text must be accepted. Where it is false, the value column is not looked at.
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << false << true << 12.5;
        QTest::newRow("dollar") << "$24.99" << false << true << 24.99;
        // With the point as decimal sign, a comma is accepted as a thousands mark when three
        // digits follow it.
        QTest::newRow("thousands") << "$1,299.00" << false << true << 1299.0;
        QTest::newRow("code before") << "USD 5" << false << true << 5.0;
        QTest::newRow("negative") << "-$5.25" << false << true << -5.25;
        // Refused rather than read as 890: with the point as decimal sign the comma could only
        // group thousands, and two digits are no group. The next row reads the same text once
        // decimal commas are asked for.
        QTest::newRow("euro comma refused") << "€8,90" << false << false << 0.0;
        QTest::newRow("euro comma asked") << "€8,90" << true << true << 8.9;
        // The two signs change roles here: the point groups thousands and the comma starts the
        // decimals.
        QTest::newRow("grouped comma") << "1.234,50 €" << true << true << 1234.5;
        QTest::newRow("code after") << "8,90 EUR" << true << true << 8.9;
        QTest::newRow("bad grouping") << "1,23.00" << false << false << 0.0;
        QTest::newRow("two signs") << "$5$" << false << false << 0.0;
        QTest::newRow("text") << "about 5" << false << false << 0.0;
        // Beyond the range of a double, which ends near 1.8e308, so it must be refused and not
        // become infinity.
        QTest::newRow("too large") << "1e309" << false << false << 0.0;
    }
    void amountsAndDates() {
        QFETCH(QString, text);
        QFETCH(bool, decimalComma);
        QFETCH(bool, read);
        QFETCH(double, value);
        double got = 0;
        QCOMPARE(ImportAmount(text, decimalComma, got), read);
        // QCOMPARE allows doubles a tiny relative difference, so a sum such as 8.9 need not match
        // to the last bit.
        if (read)
            QCOMPARE(got, value);
    }

    void slashDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("date");  // empty: refused
        QTest::newRow("M/D/Y two-digit") << "1/23/23" << int(TDateOrder::MDY) << "2023-01-23";
        QTest::newRow("D/M/Y") << "05/12/2014" << int(TDateOrder::DMY) << "2014-12-05";
        QTest::newRow("M/D/Y same text") << "05/12/2014" << int(TDateOrder::MDY) << "2014-05-12";
        // The two-digit window runs from 1950 to 2049, so 49 and 50 lie a century apart: 49 is
        // 2049 and 50 is 1950. This row and the next pin both ends.
        QTest::newRow("window top") << "12/31/49" << int(TDateOrder::MDY) << "2049-12-31";
        QTest::newRow("window bottom") << "1/1/50" << int(TDateOrder::MDY) << "1950-01-01";
        QTest::newRow("dotted") << "31.01.2020" << int(TDateOrder::DMY) << "2020-01-31";
        QTest::newRow("Y/M/D") << "2020/01/31" << int(TDateOrder::YMD) << "2020-01-31";
        QTest::newRow("no month 13") << "13/13/2013" << int(TDateOrder::DMY) << "";
        // Refused although 23 could not be a month and the text therefore hints at its order. The
        // order has to come from the user.
        QTest::newRow("order not chosen") << "1/23/23" << int(TDateOrder::Unset) << "";
        QTest::newRow("ISO needs no order")
            << "2023-01-23" << int(TDateOrder::Unset) << "2023-01-23";
        // A year of three digits is neither a full year nor one for the two-digit window.
        QTest::newRow("three-digit year") << "1/2/123" << int(TDateOrder::MDY) << "";
    }
    void slashDates() {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QString, date);
        double when = 0;
        // The expected date also says whether the read must succeed: an empty one means ImportDate
        // has to return false.
        QCOMPARE(ImportDate(text, when, TDateOrder(order)), !date.isEmpty());
        if (!date.isEmpty())
            QCOMPARE(QDate(1899, 12, 30).addDays(qint64(when)).toString(Qt::ISODate), date);
    }

    void separatorsAreTold_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("separator");
        // One comma against one semicolon: on a tie the comma wins.
        QTest::newRow("comma") << QByteArray("a,b;c\n") << ",";
        QTest::newRow("semicolon") << QByteArray("a;b;c,d\n") << ";";
        // The header line decides: it has two tabs and no comma, and the four commas in the row
        // below do not outweigh them.
        QTest::newRow("tab") << QByteArray("a\tb\tc\n1,2,3,4,5\n") << "\t";
        // The two semicolons stand inside quotes and do not count, which leaves the single comma.
        QTest::newRow("quoted ignored") << QByteArray("\"a;b;c\",d\n") << ",";
        // With no separator at all the answer is still a comma, so a file of one column can be
        // read.
        QTest::newRow("one column") << QByteArray("DESCR\nx\n") << ",";
    }
    void separatorsAreTold() {
        QFETCH(QByteArray, data);
        QFETCH(QString, separator);
        QCOMPARE(QString(DetectCsvSeparator(data)), separator);
    }

    // The same file twice: the second preview counts the rows already there and, by default,
    // skips them; updating writes only the fields the file fills; new items double.
    void aSecondImportIsCaught_data() {
        // Object name of the radio button to choose; empty leaves the dialog's default.
        QTest::addColumn<QString>("action");
        // Items expected in the inventory after both imports. The file holds three, so only adding
        // them as new gives six.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("skip (default)")
            << ""
            << "3"
            << "0 items were imported. 3 rows were skipped: their items are already there.";
        QTest::newRow("update") << "rbUpdateMatches"
                                << "3"
                                << "0 items were imported. 3 items were updated.";
        QTest::newRow("as new") << "rbAddMatches"
                                << "6"
                                << "3 items were imported.";
    }
    void aSecondImportIsCaught() {
        QFETCH(QString, action);
        QFETCH(QString, count);
        QFETCH(QString, message);
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("Twice.db3")));
        QVERIFY(w.Open(db));
        w.Env.Dialogs.MessageAnswers << mrYes;
        QVERIFY(RunImport(w, Fixture("homebox-0.25.csv"), ClickImport).Ran);
        // Edited since: a field the file leaves empty keeps its edit; one it fills is updated.
        const QString edit = QStringLiteral(
            "UPDATE tblITEMS SET AUTHOR = 'kept', MODEL = 'changed' WHERE DESCR = 'Stand Mixer';");
        {
            // The block ends this second connection to the inventory before the next import
            // begins.
            TSQLite3Database other;
            other.Open(db);
            other.Execute(edit);
        }
        // Drops the messages of the first import, so that the first one left is the result of the
        // second. That also shows the second run does not ask about creating codes again, since
        // they exist by then.
        w.Env.Dialogs.Messages.clear();
        const TSeen second = RunImport(w, Fixture("homebox-0.25.csv"), [&](TImportItemsDialog* d) {
            QVERIFY(Child<QRadioButton>(d, "rbSkipMatches")->isChecked());
            if (!action.isEmpty())
                Child<QRadioButton>(d, qPrintable(action))->setChecked(true);
            ClickImport(d);
        });
        // The matches are counted whichever action is chosen, so this holds for all three rows.
        QVERIFY2(second.Summary.contains("Rows that match items already in the inventory: 3."),
                 qPrintable(second.Summary));
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), count);
        QCOMPARE(w.Env.Dialogs.MessageTexts().value(0), message);
        // No valuation is doubled by an update or a skip.
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblVALUES")),
                 action == "rbAddMatches" ? QStringLiteral("6") : QStringLiteral("3"));
        // The file fills MODEL, so 'changed' goes back to 5KSM175; it has nothing for AUTHOR, so
        // 'kept' stays.
        if (action == "rbUpdateMatches")
            QCOMPARE(Rows(db, QStringLiteral("SELECT AUTHOR, MODEL FROM tblITEMS WHERE ID = 1")),
                     QStringList{"kept|5KSM175"});
    }
};

// Supplies main() with the application object the dialogs need. The moc file included after it
// holds the code Q_OBJECT calls for, which a class defined in a .cpp file has to pull in itself.
QTEST_MAIN(TestImportPresets)
#include "tst_importpresets.moc"
