// File > Import Items from CSV... driven through the main window's action and the dialog's
// widgets: RFC 4180 reading, the preview and its problems, the question about new codes, one
// transaction for the whole file, unique valuation instants, and reading back the CSV that the
// program's own report export writes.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "ImportTestKit.h"
#include "items/CsvRecord.h"
#include "items/ImportItemsDialog.h"
#include "storage/InventoryDatabase.h"

using namespace itemstest;
using namespace importtest;

namespace {

// Gives item 50 a valuation at exactly midnight of 2024-03-01, the day on which both items of
// kGoodCsv are valued. The Lamp's bare date would land on the same instant, so the import has to
// move it.
const char* const kValuationSql =
    "INSERT INTO tblITEMS (ID, DESCR) VALUES (50, 'Old');"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (50, 1, "
    "julianday('2024-03-01'), 1);";

// The byte order mark is a literal of its own because a hex escape takes in the hex digits after
// it: joined up, the "de" of "descr" would become part of the last escape. The header has 16
// names, the first in lower case and the last, EXTRA, unknown to the import. The first record
// names codes that exist, "tools" in another case; the second names the new code Kitchen and
// leaves the 11 fields between CATEGORY and VALUE empty.
const QByteArray kGoodCsv =
    "\xEF\xBB\xBF"
    "descr,CATEGORY,LOCATION,OWNER,SUBCATEGORY,CONDITION,MANUFACTURER,MODEL,MODEL_YR,SERIAL_NBR,"
    "BARCODE,DT_ACQUIRED,NOTES,VALUE,VAL_DT,EXTRA\r\n"
    "Lamp,tools,GARAGE,ME,HAND,GOOD,Acme,L-1,1999,SN1,111,2020-05-17,\"Bright, \"\"warm\"\"\r\n"
    "second line\",12.5,2024-03-01,x\r\n"
    "Kettle,Kitchen,,,,,,,,,,,,3,2024-03-01 15:30,y\r\n";

}  // namespace

// The reader is tested by itself in readsRfc4180. The other tests build a new window and a new
// inventory file, run the dialog through RunImport and then look at the messages or query the
// file, so no test depends on what another one left behind.
class TestItemsImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty error means that the read must succeed. For input that fails, records holds what
    // was read before the failure, which is not always nothing.
    void readsRfc4180_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain, LF")
            << QByteArray("a,b\n1,2\n") << QList<QStringList>{{"a", "b"}, {"1", "2"}} << QString();
        // The end of the data closes the last record just as a line end does, so "1,2" is not
        // lost.
        QTest::newRow("CRLF, no last line end")
            << QByteArray("a,b\r\n1,2") << QList<QStringList>{{"a", "b"}, {"1", "2"}} << QString();
        // The literal is split after the mark because "a" is a hex digit and would be read as part
        // of the escape. The mark must not turn up in the first field.
        QTest::newRow("BOM") << QByteArray(
                                    "\xEF\xBB\xBF"
                                    "a\r\n")
                             << QList<QStringList>{{"a"}} << QString();
        // Inside quotes a comma is text and a doubled quotation mark stands for one, so "say
        // ""hi""" is read as say "hi".
        QTest::newRow("quotes, comma, doubled quote")
            << QByteArray("\"x,y\",\"say \"\"hi\"\"\"\n")
            << QList<QStringList>{{"x,y", "say \"hi\""}} << QString();
        // Breaks inside quotes are kept byte for byte, CRLF as CRLF and LF as LF, and do not end
        // the record; the CRLF after the closing quote does.
        QTest::newRow("line breaks inside quotes")
            << QByteArray("\"one\r\ntwo\",\"three\nfour\"\r\nnext\r\n")
            << QList<QStringList>{{"one\r\ntwo", "three\nfour"}, {"next"}} << QString();
        // Two commas make three empty fields, but a line with nothing on it makes no record at
        // all. A quoted empty field counts as a field, so the last line has two.
        QTest::newRow("empty fields and lines")
            << QByteArray(",,\r\n\r\n\"\",x\r\n") << QList<QStringList>{{"", "", ""}, {"", "x"}}
            << QString();
        QTest::newRow("UTF-8") << QByteArray("Ärmel,\xE2\x82\xAC\n")
                               << QList<QStringList>{{QStringLiteral("Ärmel"), QStringLiteral("€")}}
                               << QString();
        QTest::newRow("quote never closed")
            << QByteArray("a\n\"open,b\n") << QList<QStringList>{{"a"}}
            << QStringLiteral("Line 2: a quoted field is not closed.");
        QTest::newRow("text after closing quote")
            << QByteArray("\"a\"b\n") << QList<QStringList>{}
            << QStringLiteral("Line 1: text after the closing quotation mark of a field.");
        // 0xE9 starts a sequence of three bytes in UTF-8, and the line feed after it cannot
        // continue one. The message names no line and no record comes back.
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9\n") << QList<QStringList>{}
                                   << QStringLiteral("The file is not UTF-8 text.");
    }
    void readsRfc4180() {
        QFETCH(QByteArray, data);
        QFETCH(QList<QStringList>, records);
        QFETCH(QString, error);
        QList<TCsvRecord> read;
        QString reason;
        // The return value, the reason and the records are checked together: success must leave
        // the reason empty, and a failure must give the exact text.
        QCOMPARE(ParseCsv(data, read, &reason), error.isEmpty());
        QCOMPARE(reason, error);
        QList<QStringList> fields;
        for (const TCsvRecord& r : read) fields << r.Fields;
        QCOMPARE(fields, records);
    }

    void previewsThenWritesEverything() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("Imp.db3")), kValuationSql);
        QVERIFY(w.Open(db));
        const QString csv = w.Env.Path(QStringLiteral("items.csv"));
        WriteFile(csv, kGoodCsv);
        w.Env.Dialogs.MessageAnswers << mrYes;  // create KITCHEN
        const TSeen seen = RunImport(w, csv, ClickImport);
        QVERIFY(seen.Ran);
        // The file says "descr"; the preview shows the column under its upper-case name, so header
        // names are matched without regard to case.
        QCOMPARE(seen.Headers.first(), QStringLiteral("DESCR"));
        // 16 names in the header less EXTRA.
        QCOMPARE(seen.Headers.size(), 15);
        QCOMPARE(seen.Rows.size(), 2);
        // The preview shows the code as the file spells it, "tools". The query on the file further
        // down finds the item under TOOLS, the existing code.
        QCOMPARE(seen.Rows[0].mid(0, 3), (QStringList{"Lamp", "tools", "GARAGE"}));
        QVERIFY2(seen.Summary.contains("2 items in the file"), qPrintable(seen.Summary));
        QVERIFY2(seen.Summary.contains("Columns not imported: EXTRA"), qPrintable(seen.Summary));
        QCOMPARE(seen.Problems, QStringLiteral("None."));
        QVERIFY(seen.ImportEnabled);

        const QStringList messages = w.Env.Dialogs.MessageTexts();
        // Just KITCHEN is asked about, in upper case although the file has "Kitchen". "tools"
        // matched an existing code, and empty code fields are not taken for new ones.
        QCOMPARE(messages.value(0), QStringLiteral("These codes are not in the inventory:\r\n\r\n"
                                                   "CATEGORY: KITCHEN\r\n\r\nCreate them and "
                                                   "import?"));
        QCOMPARE(messages.value(1), QStringLiteral("2 items were imported."));
        // Inner joins leave out an item whose code IDs point nowhere, so a wrong ID would show as
        // a missing row. For the Kettle the empty code fields give !_NS, the empty year 0, and the
        // empty date NULL rather than some default day.
        QCOMPARE(
            Rows(db,
                 QStringLiteral("SELECT A.DESCR, B.CODE, D.CODE, E.CODE, C.CODE, G.CODE, "
                                "A.MANUFACTURER, A.MODEL, A.MODEL_YR, A.SERIAL_NBR, A.BARCODE, "
                                "date(A.DT_ACQUIRED), A.NOTES FROM tblITEMS A JOIN tblCATEGORIES B "
                                "ON B.ID = A.CATEGORY_ID JOIN tblSUBCATEGORIES C ON C.ID = "
                                "A.SUBCATEGORY_ID JOIN tblLOCATIONS D ON D.ID = A.LOCATION_ID JOIN "
                                "tblOWNERS E ON E.ID = A.OWNER_ID JOIN tblCONDITION G ON G.ID = "
                                "A.CONDITION_ID WHERE A.ID <> 50 ORDER BY A.ID")),
            (QStringList{"Lamp|TOOLS|GARAGE|ME|HAND|GOOD|Acme|L-1|1999|SN1|111|2020-05-17|Bright, "
                         "\"warm\"\r\nsecond line",
                         "Kettle|KITCHEN|!_NS|!_NS|!_NS|!_NS|||0|||<null>|"}));
        // The day already had 00:00:00: a bare date takes the next free second, a valuation
        // with its own time keeps it.
        QCOMPARE(Rows(db, QStringLiteral("SELECT B.DESCR, A.VALUE, datetime(A.VAL_DT) FROM "
                                         "tblVALUES A JOIN tblITEMS B ON B.ID = A.ITEM_ID "
                                         "ORDER BY A.VAL_DT")),
                 (QStringList{"Old|1.0|2024-03-01 00:00:00", "Lamp|12.5|2024-03-01 00:00:01",
                              "Kettle|3.0|2024-03-01 15:30:00"}));
        // The Items tab lists them, and the new code is in the list the pages pick from.
        QCOMPARE(w.IDs().size(), 3);
        // The list in memory has to be brought up to date too, not just the table, or the new code
        // could not be picked until the inventory is opened again.
        QVERIFY(CategoriesList().IndexOfCode(QStringLiteral("KITCHEN")) >= 0);
    }

    // No answer is queued here, because a file with problems must not get as far as a question or
    // a message.
    void problemsAreShownAndNothingIsWritten() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("Bad.db3")));
        QVERIFY(w.Open(db));
        const QString csv = w.Env.Path(QStringLiteral("bad.csv"));
        WriteFile(csv,
                  "DESCR,DT_ACQUIRED,VALUE,MODEL_YR,VAL_DT\n"
                  "Ok,2020-01-02,1.5,2000,\n"
                  "Bad date,2020-13-40,,,\n"
                  "Bad number,,12.5x,,\n"
                  ",,,2000,\n"
                  "Bad year,,,19x9,\n"
                  "Date alone,,,,2020-01-01\n"
                  "Too many,,,,,extra\n");
        const TSeen seen = RunImport(w, csv, ClickImport);
        QVERIFY(seen.Ran);
        QVERIFY(!seen.ImportEnabled);
        // Records with problems are still listed in the preview, even the one with too many
        // fields.
        QCOMPARE(seen.Rows.size(), 7);
        for (const char* line :
             {"Line 3, DT_ACQUIRED: \"2020-13-40\" is not a date (YYYY-MM-DD)",
              "Line 4, VALUE: \"12.5x\" is not a number (use \".\" for decimals)",
              "Line 5, DESCR: no description",
              "Line 6, MODEL_YR: \"19x9\" is not a year (0 to 9999)",
              "Line 7, VAL_DT: a valuation date (\"2020-01-01\") without a VALUE",
              "Line 8: 6 fields, the header names 5"})
            QVERIFY2(seen.Problems.contains(QString::fromUtf8(line)), qPrintable(seen.Problems));
        QVERIFY(!seen.Problems.contains("Line 2"));
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), QStringLiteral("0"));
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
    }

    // Codes are taken exactly or refused: a space before or after one is a problem of its
    // line, never cut off (" TOOLS" and "TOOLS" would be two codes that read the same); a
    // VALUE no double holds is no number. The "'" the CSV export puts before a text that starts
    // like a formula is taken off again.
    void codesAsTheyAreAndTheExportsGuardTakenOff() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("Codes.db3")));
        QVERIFY(w.Open(db));
        // Taken before the refused import, to show afterwards that no code was added for " TOOLS"
        // or "TOOLS ".
        const QString categories =
            Text(db, QStringLiteral("SELECT group_concat(CODE) FROM tblCATEGORIES"));
        const QString bad = w.Env.Path(QStringLiteral("bad.csv"));
        WriteFile(bad,
                  "DESCR,CATEGORY,OWNER,VALUE,VAL_DT\n"
                  "Lamp,\" TOOLS\",ME,1e309,2020-01-01\n"
                  "Chair,TOOLS ,,,\n"
                  "Desk,TOOLS,,-1e309,2020-01-01\n"
                  "Shelf,TOOLS,,,\n");
        const TSeen refused = RunImport(w, bad, ClickImport);
        QVERIFY(refused.Ran);
        QVERIFY(!refused.ImportEnabled);
        for (const char* line :
             {"Line 2, CATEGORY: \" TOOLS\" - a code cannot begin or end with a space",
              "Line 2, VALUE: \"1e309\" is not a number (use \".\" for decimals)",
              "Line 3, CATEGORY: \"TOOLS \" - a code cannot begin or end with a space",
              "Line 4, VALUE: \"-1e309\" is not a number (use \".\" for decimals)"})
            QVERIFY2(refused.Problems.contains(QString::fromUtf8(line)),
                     qPrintable(refused.Problems));
        QVERIFY(!refused.Problems.contains("Line 5"));
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), QStringLiteral("0"));
        QCOMPARE(Text(db, QStringLiteral("SELECT group_concat(CODE) FROM tblCATEGORIES")),
                 categories);

        const QString guarded = w.Env.Path(QStringLiteral("guarded.csv"));
        // One apostrophe is taken off, and just where a formula-like start follows it: '=Lamp
        // gives =Lamp and '-2 gives -2. ''=Twice loses the first of its two and becomes '=Twice,
        // ''<tab>tab likewise keeps one, and 'plain stays as it is because "p" starts no formula.
        WriteFile(guarded,
                  "DESCR,MODEL,NOTES\n"
                  "'=Lamp,'-2,\"'@note, \"\"quoted\"\"\"\n"
                  "''=Twice,'plain,\"''\ttab\"\n");
        const TSeen taken = RunImport(w, guarded, ClickImport);
        QVERIFY(taken.Ran);
        QCOMPARE(taken.Problems, QStringLiteral("None."));
        QCOMPARE(Rows(db, QStringLiteral("SELECT DESCR, MODEL, NOTES FROM tblITEMS ORDER BY ID")),
                 (QStringList{"=Lamp|-2|@note, \"quoted\"", "'=Twice|'plain|'\ttab"}));
    }

    // These faults concern the file as a whole, so there is nothing to preview. This differs from
    // faults in single records, which the dialog lists.
    void unusableFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::newRow("no DESCR") << QByteArray("NAME,VALUE\nx,1\n")
                                  << "The file has no DESCR column: the first line must name the "
                                     "columns (DESCR, CATEGORY, LOCATION, ...).";
        // The names differ in case alone and still count as the same column; the message gives the
        // upper-case name.
        QTest::newRow("column twice")
            << QByteArray("DESCR,descr\nx,y\n") << "The column DESCR appears twice in the header.";
        QTest::newRow("empty") << QByteArray("") << "The file is empty.";
        // The reader's own message reaches the user unchanged; it is the same text that
        // readsRfc4180 expects.
        QTest::newRow("broken quotes")
            << QByteArray("DESCR\n\"x\n") << "Line 2: a quoted field is not closed.";
    }
    void unusableFilesAreRefused() {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("U.db3")))));
        const QString csv = w.Env.Path(QStringLiteral("u.csv"));
        WriteFile(csv, data);
        const TSeen seen = RunImport(w, csv, ClickImport);
        // The dialog must not open at all, and the reason must be the one message shown.
        QVERIFY(!seen.Ran);
        QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList{error});
    }

    void declinedCodesWriteNothing() {
        TItemsWindow w;
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("No.db3")));
        QVERIFY(w.Open(db));
        const QString csv = w.Env.Path(QStringLiteral("items.csv"));
        WriteFile(csv, kGoodCsv);
        w.Env.Dialogs.MessageAnswers << mrNo;
        bool stayedOpen = false;
        // Visibility is read inside the callback, straight after the click, because once RunImport
        // has returned the dialog is finished either way. A No must lead back to the dialog, not
        // close it.
        const TSeen seen = RunImport(w, csv, [&](TImportItemsDialog* dialog) {
            ClickImport(dialog);
            stayedOpen = dialog->isVisible();
        });
        QVERIFY(seen.Ran);
        QVERIFY(stayedOpen);
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblITEMS")), QStringLiteral("0"));
        // The codes are created after the question and not while the preview is built, so KITCHEN
        // must be missing here.
        QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM tblCATEGORIES WHERE CODE = "
                                         "'KITCHEN'")),
                 QStringLiteral("0"));
    }

    void aFailureWritesNothingAtAll() {
        TItemsWindow w;
        // The second item fails inside the database, after the new code and the first item.
        const QString db = MakeInventory(w.Env.Path(QStringLiteral("Fail.db3")));
        QVERIFY(w.Open(db));
        // Added by another program once the file is open (a file that came with a trigger would
        // not be opened as it is).
        TSQLite3Database other;
        other.Open(db);
        // RAISE(ABORT) undoes just the statement that failed and leaves the transaction open with
        // its earlier changes. KITCHEN and the Lamp therefore disappear only if the import itself
        // rolls back.
        other.Execute(
            QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON tblITEMS WHEN NEW.DESCR = "
                           "'Kettle' BEGIN SELECT RAISE(ABORT, 'no kettles'); END;"));
        // Closed before the import starts, so that the trigger is the cause of the failure and not
        // a lock held by this connection.
        other.Close();
        const QString csv = w.Env.Path(QStringLiteral("items.csv"));
        WriteFile(csv, kGoodCsv);
        w.Env.Dialogs.MessageAnswers << mrYes;
        const TSeen seen = RunImport(w, csv, ClickImport);
        QVERIFY(seen.Ran);
        // Message 0 is the question about KITCHEN; the failure comes after it and carries the text
        // raised by the trigger.
        QCOMPARE(w.Env.Dialogs.MessageTexts().value(1),
                 QStringLiteral("The items could not be imported; nothing was written:\r\n\r\n"
                                "no kettles"));
        // The three counts cover what came before the failure: the first item, its valuation and
        // the new code. The inventory was made without kValuationSql, so all of them start at 0.
        for (const char* sql : {"SELECT COUNT(*) FROM tblITEMS", "SELECT COUNT(*) FROM tblVALUES",
                                "SELECT COUNT(*) FROM tblCATEGORIES WHERE CODE = 'KITCHEN'"})
            QCOMPARE(Text(db, QString::fromLatin1(sql)), QStringLiteral("0"));
        // The connection is usable afterwards (no transaction left open).
        w.Main->actTblRefresh->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(w.IDs().size(), 0);
    }

    void theReportExportReadsBack() {
        TItemsWindow w;
        // The three items cover what a CSV round trip can spoil: a comma in the description, line
        // breaks and quotation marks in the notes, NULL in every optional column, empty strings
        // beside a year of 0, and letters outside ASCII.
        const QString source = MakeInventory(
            w.Env.Path(QStringLiteral("Source.db3")),
            QStringLiteral(
                "INSERT INTO tblITEMS (DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
                "CONDITION_ID, MANUFACTURER, MODEL, MODEL_YR, SERIAL_NBR, BARCODE, DT_ACQUIRED, "
                "NOTES) VALUES ('Hammer, claw', 2, 2, 2, 2, 2, 'Acme', 'H-1', 1999, 'SN1', '42', "
                "julianday('2019-06-30'), 'Line one\r\nLine \"two\"'),"
                "('Novel', 3, 3, 3, 3, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                "('Ärmel €', 1, 1, 1, 1, 1, 'Ümlaut', '', 0, '', '', julianday('1980-01-01'), "
                "'');"));
        QVERIFY(!source.isEmpty());
        const QString csv = w.Env.Path(QStringLiteral("export.csv"));
        const TQivRun run = RunQivWithoutDisplay(
            {QStringLiteral("--export-report"), QStringLiteral("Full Details by Owner - All"),
             QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"), csv,
             source},
            w.Env.SettingsFile());
        QVERIFY2(run.Code == 0, run.Err.constData());

        const QString target = MakeInventory(w.Env.Path(QStringLiteral("Target.db3")));
        QVERIFY(w.Open(target));
        const TSeen seen = RunImport(w, csv, ClickImport);
        QVERIFY(seen.Ran);
        QCOMPARE(seen.Problems, QStringLiteral("None."));
        // The export has an ID column. The import leaves it out, so the items get IDs of the
        // target inventory.
        QVERIFY2(seen.Summary.contains("Columns not imported: ID,"), qPrintable(seen.Summary));
        // CSV cannot tell NULL from an empty text, so IFNULL makes them equal, and likewise a
        // missing year and 0. The date has no IFNULL: a missing one must come back as NULL. Codes
        // are compared by name and rows ordered by DESCR, because IDs may differ between the two
        // files.
        const QString columns = QStringLiteral(
            "SELECT A.DESCR, B.CODE, C.CODE, D.CODE, E.CODE, G.CODE, IFNULL(A.MANUFACTURER, ''), "
            "IFNULL(A.MODEL, ''), IFNULL(A.MODEL_YR, 0), IFNULL(A.SERIAL_NBR, ''), "
            "IFNULL(A.BARCODE, ''), date(A.DT_ACQUIRED), IFNULL(A.NOTES, '') FROM tblITEMS A JOIN "
            "tblCATEGORIES B ON B.ID = A.CATEGORY_ID JOIN tblSUBCATEGORIES C ON C.ID = "
            "A.SUBCATEGORY_ID JOIN tblLOCATIONS D ON D.ID = A.LOCATION_ID JOIN tblOWNERS E ON "
            "E.ID = A.OWNER_ID JOIN tblCONDITION G ON G.ID = A.CONDITION_ID ORDER BY A.DESCR");
        const QStringList expected = Rows(source, columns);
        // Proves that the joins found all three source items; otherwise two empty lists would
        // compare as equal.
        QCOMPARE(expected.size(), 3);
        QCOMPARE(Rows(target, columns), expected);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it,
// where the full class is known.
QTEST_MAIN(TestItemsImport)
#include "tst_itemsimport.moc"
