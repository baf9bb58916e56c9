// Report layouts: the page model and the PDF of real reports over a small inventory.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "common/HostileThumbnails.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"
#include "reports/ReportsTestKit.h"

using namespace rpttest;

namespace {

QByteArray Bmp(int w, int h) {
    return PictureBytes(w, h, "BMP", Qt::darkCyan);
}

// Stores one more picture row for the item. The bytes go in as they are, so a test can pass data
// that is no picture at all. QCOMPARE at the end only leaves this helper on a mismatch: the test
// is marked failed, but the calling test goes on.
void AddImage(TSQLite3Database& db, int itemId, const QByteArray& bytes) {
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare("INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, ORIG_FILENAME, IMAGE) VALUES (?, "
                   "2460000.5, 'pic', 'pic.bmp', ?);"));
    s->BindInt(1, itemId);
    // A null QByteArray becomes an SQL NULL, while an empty one that is not null would become a
    // blob of length 0. Callers choose between the two by what they pass: QByteArray() gives NULL.
    if (bytes.isNull())
        s->BindNull(2);
    else
        s->BindBlob(2, bytes.constData(), int(bytes.size()));
    QCOMPARE(s->Step(), 101);
}

// Three TOOLS items (one with a model year of 0 and no disposal date), one disposed BOOKS item.
const QString kItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "MODEL_YR, DT_ACQUIRED, DT_DISPOSED) VALUES "
    "(1, 'Hammer', 2, 2, 2, 2, 0, 2459000.5, NULL), (2, 'Saw', 2, 2, 3, 1, 1999, NULL, NULL), "
    "(3, 'Drill', 2, 1, 2, 2, NULL, NULL, NULL), (4, 'Novel', 3, 3, 3, 3, NULL, NULL, "
    "2459500.5);"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, 2459000.5, 1234.5), "
    "(2, 1, 2459001.5, 20), (3, 1, 2459002.5, 0.25), (4, 1, 2459003.5, 1000000);"
    "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, ORIG_FILENAME, DOCTYPE_ID, NOTES) VALUES "
    "(1, 2459000.5, 'Receipt', 'hammer-receipt.pdf', 2, 'Kept in the drawer');");

// Gives a test its own database with the kItems rows and a freshly reset catalogue, so that what
// one test inserts or switches on does not reach the next. Tests change the rows through Db and
// then print with Run, as often as they like.
class TReportFixture {
public:
    TReportFixture() {
        MakeInventory(Db, Env.Path("inv.db3"), kItems);
        ResetReportCatalogue();
    }
    // Runs a report by name, after letting the caller change its parameters in place through the
    // pointer that FindReport returns. The name must be one the catalogue knows, as the pointer is
    // dereferenced at once. A second Run of the same report starts from whatever Params then hold,
    // not from a copy taken here.
    TReportDocument Run(const QString& name, const std::function<void(TReportParams&)>& set = {}) {
        TReport* report = FindReport(name);
        if (set)
            set(report->Params);
        // A fixed day instead of today's, so that the date in the footer can be compared with
        // FormatShortDate(QDate(2026, 3, 4)).
        return RunReport(&Db, *report, QDate(2026, 3, 4));
    }
    // Must stay declared before Db: members are destroyed in reverse order, so the database opened
    // on a path from Env goes away before Env does.
    TQivTestEnv Env;
    TSQLite3Database Db;
};

// Expected amounts take the same formatter as the reports, so the tests hold in any locale. They
// therefore check which amount is printed, not how it looks.
QString Money(double v) {
    return FormatMoney(v);
}

// Sets one text column of one row. Table and column names cannot be bound in SQL and are pasted
// into the statement, so pass plain literals for them. The value is bound, so quotes, line breaks
// and megabytes of text need no escaping. An id without a row changes nothing and still passes the
// check.
void SetText(TSQLite3Database& db, const QString& table, const QString& column, int id,
             const QString& value) {
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare("UPDATE " + table + " SET " + column + " = ? WHERE ID = ?;"));
    s->BindText(1, value);
    s->BindInt(2, id);
    QCOMPARE(s->Step(), 101);
}

// "note line 001" to "note line <count>", one a line.
QStringList NoteLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString("note line %1").arg(i, 3, 10, QChar('0'));
    return lines;
}

// Writes the document as a PDF and reads it back as lines with their boxes. QVERIFY returns
// without a value and cannot be used in a function that returns one, so a failed write is only
// logged here, and the checks the caller makes on the pages have to notice it.
std::vector<TPdfPage> PdfPages(const TReportDocument& doc, const QString& file) {
    QString error;
    if (!WritePdf(doc, file, &error))
        qWarning().noquote() << error;
    return ReadPdfPages(file);
}

// The lines of the PDF printed where they do not belong: outside the page's margins, or in the
// body but reaching into the footer (the line holding "page / pages" and footer 1B under it).
QStringList OutsideTheBody(const std::vector<TPdfPage>& pages, const QString& footer1B = {}) {
    // A margin of 75.6 pixels becomes 56.7 points, the unit of the boxes read from the PDF.
    const qreal margin = TReportDocument::Margin * 0.75;  // pixels to points
    QStringList wrong;
    for (int i = 0; i < int(pages.size()); ++i) {
        const TPdfPage& page = pages[size_t(i)];
        const QString number = QString("%1 / %2").arg(i + 1).arg(pages.size());
        // The footer has to be found before any line can be judged, so the page's lines are gone
        // through twice. If several lines hold the page number text, the last one counts as the
        // footer.
        qreal footerTop = -1;
        for (const TPdfLine& line : page.Lines)
            if (line.Text.contains(number))
                footerTop = line.Box.top();
        // Without a footer the page is reported here, and footerTop stays -1, so the loop below
        // reports its ordinary lines as well.
        if (footerTop < 0)
            wrong << QString("page %1: no footer").arg(i + 1);
        for (const TPdfLine& line : page.Lines) {
            // Footer 1B is exempt only when it stands below the page number. The same text higher
            // up is treated as body text.
            const bool footer =
                line.Text.contains(number) ||
                (!footer1B.isEmpty() && line.Text == footer1B && line.Box.top() > footerTop);
            const QRectF& b = line.Box;
            // One point of slack at the margins allows for rounding between the two units.
            // Reaching into the footer has no such slack.
            if (b.left() < margin - 1 || b.right() > page.Size.width() - margin + 1 ||
                b.top() < margin - 1 || b.bottom() > page.Size.height() - margin + 1 ||
                (!footer && b.bottom() > footerTop))
                wrong << QString("page %1: %2").arg(i + 1).arg(line.Text);
        }
    }
    return wrong;
}

// Every line of the PDF, pages one after the other.
QStringList PdfLines(const std::vector<TPdfPage>& pages) {
    QStringList lines;
    for (const TPdfPage& page : pages)
        for (const TPdfLine& line : page.Lines) lines << line.Text;
    return lines;
}

// Finds the first page with a line equal to the given one, or -1. Whole lines are compared, so a
// page that only has "Hammer (continued)" does not count as a page of "Hammer".
int PageOf(const TReportDocument& doc, const QString& line) {
    for (int i = 0; i < int(doc.Pages.size()); ++i)
        if (doc.PageText(i).split('\n').contains(line))
            return i;
    return -1;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. The report tests set up their own database and the composer tests
// build bands by hand, so no test relies on another having run. Some read the finished PDF back
// instead of the page model, and those are skipped where pdftotext is missing.
class TestReportLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conciseGroupsAndTotals();
    void itemsAndValuesCaptionsAndFilterText_data();
    void itemsAndValuesCaptionsAndFilterText();
    void itemsAndValuesPrintWholeCodes();
    void fullDetailsCard();
    void titleRules_data();
    void titleRules();
    void ratesFiveToALine();
    void emptyInventory();
    void pageNumbersOverManyPages();
    void picturesAndABrokenOneInThePdf();
    void composerPageBreaks();
    void composerBreaksTallBandsBetweenLines_data();
    void composerBreaksTallBandsBetweenLines();
    void longNotesFlowOverPages();
    void continuedListsCarryTheItemName();
    void noTextCutWithoutAMark_data();
    void noTextCutWithoutAMark();
    void shortReportsKeepTheirPages();
};

// Compares the whole text of a page, so a missing, extra or misplaced line fails. Groups come in
// order of their code and items in order of their description, which is why item 3, Drill, stands
// before item 1, Hammer. The TOOLS sub-total is 0.25 + 1234.5 + 20 = 1254.75, and with the 1000000
// of BOOKS the grand total is 1001254.75.
void TestReportLayouts::conciseGroupsAndTotals() {
    TReportFixture f;
    const TReportDocument doc = f.Run("frmReport030A", [](TReportParams& p) {
        p.IncludeDocs = true;
        p.FilterText = "Filtered by: HAS BARCODE ";
    });
    QCOMPARE(int(doc.Pages.size()), 1);
    const QStringList lines = doc.PageText(0).split('\n');
    const QStringList expected = {"Concise: Items & Values by Category - All",
                                  "Filtered by: HAS BARCODE ",
                                  "BOOKS",
                                  "ID",
                                  "Description",
                                  "Est'd Value",
                                  "4",
                                  "Novel",
                                  Money(1000000),
                                  "Sub-Total for BOOKS",
                                  Money(1000000),
                                  "TOOLS",
                                  "ID",
                                  "Description",
                                  "Est'd Value",
                                  "3",
                                  "Drill",
                                  Money(0.25),
                                  "1",
                                  "Hammer",
                                  Money(1234.5),
                                  "Associated documents",
                                  "hammer-receipt.pdf",
                                  "2",
                                  "Saw",
                                  Money(20),
                                  "Sub-Total for TOOLS",
                                  Money(1254.75),
                                  "GRAND TOTAL:",
                                  Money(1001254.75),
                                  "Concise: Items & Values by Category - All",
                                  "1 / 1",
                                  FormatShortDate(QDate(2026, 3, 4))};
    QCOMPARE(lines, expected);
    // Money is what the other expectations rest on, so its output is checked once against a
    // written-out amount. QString::arg reads up to two digits after the percent sign, so the
    // marker here is %11, not %1 followed by a 1. With a comma as separator it becomes ",001",
    // which gives "1,001,254.75". Where the decimal point is another character, the amount is
    // compared with itself.
    QCOMPARE(Money(1001254.75),
             QLocale::system().decimalPoint() == "."
                 ? QString("1%11,254.75").arg(QLocale::system().groupSeparator() + QString("001"))
                 : Money(1001254.75));
    // The selection of the C report leaves the current items out.
    const QString disposed = f.Run("frmReport030C").PageText(0);
    QVERIFY(disposed.contains("Novel"));
    QVERIFY(!disposed.contains("Hammer"));
}

// Each report prints columns for the codes it does not group by: 040A groups by category and so
// lists subcategory, location and owner. The bars only separate the captions and are turned into
// line breaks for the comparison.
void TestReportLayouts::itemsAndValuesCaptionsAndFilterText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("captions");
    QTest::newRow("040A") << "frmReport040A"
                          << "SubCategory|Location|Owner";
    QTest::newRow("041B") << "frmReport041B"
                          << "Category|SubCategory|Owner";
    QTest::newRow("042A") << "frmReport042A"
                          << "Category|SubCategory|Location";
    QTest::newRow("043A") << "frmReport043A"
                          << "Category|Location|Owner";
    QTest::newRow("043B") << "frmReport043B"
                          << "Category|Locaton|Owner";
}

void TestReportLayouts::itemsAndValuesCaptionsAndFilterText() {
    QFETCH(QString, name);
    QFETCH(QString, captions);
    TReportFixture f;
    const TReportDocument doc =
        f.Run(name, [](TReportParams& p) { p.FilterText = "Filtered by: (Owner = ME)"; });
    const QString text = doc.PageText(0);
    QVERIFY2(text.contains("(Filtered by: (Owner = ME))"), qPrintable(text));
    QVERIFY2(text.contains("Val Type\nVal Date\nLast Value\nEst'd Value"), qPrintable(text));
    // Joining the captions and adding "\nVal Type" checks their order too, and that no other
    // caption stands between the last of them and the valuation columns.
    QVERIFY2(text.contains(captions.split('|').join('\n') + "\nVal Type"), qPrintable(text));
    // Only one report is checked down to the item's codes, since the set of code columns differs
    // between the reports. Hammer has a single valuation, so its last and its estimated value are
    // both 1234.5.
    if (name == "frmReport040A") {
        // Hammer: the second line carries its other codes, valuation type, date and values.
        QVERIFY2(
            text.contains("Hammer\nHAND\nGARAGE\nME\nAPPRAISAL\n" + FormatJulianDate(2459000.5) +
                          "\n" + Money(1234.5) + "\n" + Money(1234.5)),
            qPrintable(text));
    }
}

// Codes longer than their column wrap inside it instead of losing their ends: two codes that
// differ only at the end stay apart.
void TestReportLayouts::itemsAndValuesPrintWholeCodes() {
    TReportFixture f;
    // ELECTRONIC is the start of ELECTRONICS: if the longer code lost its last letter, the two
    // would print alike.
    const QStringList codes = {"REPLACEMENT-VALUE", "ELECTRONICS", "ELECTRONIC",
                               "REPLACEMENTCOSTVALUATION"};
    // One item is left, so the page has one group. Its description is emptied so that it adds no
    // letters to the column texts put together below.
    f.Db.Execute("DELETE FROM tblITEMS WHERE ID <> 1; UPDATE tblITEMS SET DESCR = '';");
    SetText(f.Db, "tblSUBCATEGORIES", "CODE", 2, codes[0]);
    SetText(f.Db, "tblLOCATIONS", "CODE", 2, codes[1]);
    SetText(f.Db, "tblOWNERS", "CODE", 2, codes[2]);
    SetText(f.Db, "tblVALTYPES", "CODE", 2, codes[3]);
    const TReportDocument doc = f.Run("frmReport040A");
    QCOMPARE(doc.PageCount, 1);
    // The item's plain texts by column, top to bottom.
    std::map<int, QString> columns;
    std::vector<const TReportElement*> texts;
    for (const TReportElement& e : doc.Pages.front().Elements)
        if (e.Type == TReportElement::Text && !e.Font.bold())
            texts.push_back(&e);
    // Orders the pieces of a wrapped code from top to bottom before they are joined. The sort is
    // stable, so texts at the same height keep the order in which they were laid out.
    std::stable_sort(texts.begin(), texts.end(),
                     [](auto a, auto b) { return a->Rect.top() < b->Rect.top(); });
    for (const TReportElement* e : texts) {
        QVERIFY2(!e->Value.endsWith("...") && !e->Value.endsWith(QChar(0x2026)),
                 qPrintable(e->Value));
        // Pieces of one column share their left edge, so the rounded edge serves as the column's
        // key and appending puts a wrapped code together again. The map also keeps the columns
        // from left to right.
        columns[qRound(e->Rect.left())] += e->Value;
    }
    QStringList joined;
    for (const auto& column : columns) joined << column.second;
    // QStringList::contains compares whole entries, so finding a code means that its column holds
    // exactly that code, with nothing lost and nothing added.
    for (const QString& code : codes) QVERIFY2(joined.contains(code), qPrintable(joined.join('|')));
    // The wrapped line is one band: the sub-total stays below all of it.
    qreal subTotalTop = -1;
    for (const TReportElement& e : doc.Pages.front().Elements)
        if (e.Value.startsWith("Sub-Total for "))
            subTotalTop = e.Rect.top();
    QVERIFY(subTotalTop > 0);
    for (const TReportElement* e : texts)
        QVERIFY2(e->Rect.bottom() <= subTotalTop, qPrintable(e->Value));
}

// Finds values by where they stand on the page and not by the order of the text, because several
// cards can share a page and repeat the same labels.
void TestReportLayouts::fullDetailsCard() {
    TReportFixture f;
    const TReportDocument doc =
        f.Run("frmReport060A", [](TReportParams& p) { p.IncludeDocs = true; });
    const QString text = doc.AllText();
    QVERIFY(text.contains("Associated documents"));
    QVERIFY(text.contains("Kept in the drawer"));
    QVERIFY(text.contains("Valuation Date\nValuation Type\nValue"));
    int hammerPage = -1;
    for (int i = 0; i < int(doc.Pages.size()) && hammerPage < 0; ++i)
        if (doc.PageText(i).contains("Hammer"))
            hammerPage = i;
    QVERIFY(hammerPage >= 0);
    // The first card on the page is Drill (TOOLS sorted by description); find Hammer's card
    // by its ID row instead of by order.
    const auto& elements = doc.Pages[size_t(hammerPage)].Elements;
    qreal top = -1;
    for (const TReportElement& e : elements)
        if (e.Value == "Hammer")
            top = e.Rect.top();
    // Takes the first such label at or below the given height, which passes over cards further up
    // the page, then the nearest text to its right on the same row, within half a pixel. The two
    // bracketed results keep a missing label or value from passing for a blank one.
    auto rowValue = [&](const QString& label, qreal from) {
        for (const TReportElement& l : elements) {
            if (l.Value != label || l.Rect.top() < from)
                continue;
            const TReportElement* best = nullptr;
            for (const TReportElement& e : elements)
                if (e.Type == TReportElement::Text && qAbs(e.Rect.top() - l.Rect.top()) < 0.5 &&
                    e.Rect.left() > l.Rect.left() && (!best || e.Rect.left() < best->Rect.left()))
                    best = &e;
            return best ? best->Value : QString("<none>");
        }
        return QString("<no label>");
    };
    QCOMPARE(rowValue("Model Year:", top), QString());
    QCOMPARE(rowValue("Disposed:", top), QString());
    QCOMPARE(rowValue("Acquired:", top), FormatJulianDate(2459000.5));
    QCOMPARE(rowValue("Est'd Value:", top), Money(1234.5));
    QCOMPARE(rowValue("Condition:", top), QString("!_NS"));
    // This is Saw's year, searched for in the text of all pages, as its card need not be on
    // Hammer's page.
    QVERIFY(text.contains("Model Year:\n1999"));
    QVERIFY(text.contains("Sub-Total for TOOLS"));
}

// The expected starts run on to the first heading, CATEGORIES, so a title that is switched off
// must not leave even an empty line behind. The two spaces after the sub-title are part of the
// printed text.
void TestReportLayouts::titleRules_data() {
    QTest::addColumn<bool>("super");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<QString>("start");
    QTest::newRow("none") << false << false << false << "System Tables: Codes\nCATEGORIES";
    QTest::newRow("sub only") << false << true << false
                              << "System Tables: Codes\nMy Sub-Title  \nCATEGORIES";
    QTest::newRow("both") << true << true << true
                          << "My Super-Title\nSystem Tables: Codes\nMy Sub-Title  \nCATEGORIES";
}

void TestReportLayouts::titleRules() {
    QFETCH(bool, super);
    QFETCH(bool, sub);
    QFETCH(bool, footer);
    QFETCH(QString, start);
    TReportFixture f;
    const TReportDocument doc = f.Run("frmReport020", [&](TReportParams& p) {
        p.IncludeSuperTitle = super;
        p.IncludeSubTitle = sub;
        p.IncludeFtr1B = footer;
        p.FilterText = "Filtered by: HAS NOTES ";  // the codes report ignores the filter
    });
    const QString text = doc.PageText(0);
    QVERIFY2(text.startsWith(start), qPrintable(text));
    // Compares in both directions: the footer must be there when it is asked for and absent when
    // it is not.
    QCOMPARE(text.endsWith("Prepared with QIV"), footer);
    QVERIFY(!text.contains("Filtered"));
}

void TestReportLayouts::ratesFiveToALine() {
    TReportFixture f;
    QString sql;
    // Seven rates, from 1.5 for 2010 to 7.5 for 2016: one full line of five and a second line of
    // two. All rates differ, so a rate printed beside the wrong year shows.
    for (int year = 2010; year < 2017; ++year)
        sql += QString(
                   "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES (2, %1, "
                   "%2);")
                   .arg(year)
                   .arg(year - 2008.5);
    f.Db.Execute(sql);
    const TReportDocument doc = f.Run("frmReport010");
    const QString text = doc.PageText(0);
    // The headings come once with five pairs and are not repeated for the second line. The
    // footer's title follows straight after the last rate, so the three unused places of that line
    // print nothing.
    QVERIFY2(text.contains("ANTIQUE\n" + QString("Year\nRate (%)\n").repeated(5) + "2010\n" +
                           Money(1.5) + "\n2011\n" + Money(2.5) + "\n2012\n" + Money(3.5) +
                           "\n2013\n" + Money(4.5) + "\n2014\n" + Money(5.5) + "\n2015\n" +
                           Money(6.5) + "\n2016\n" + Money(7.5) + "\nSystem Tables"),
             qPrintable(text));
    // 2010 and 2015 start their lines: same left, different tops.
    QRectF r2010, r2015, r2014;
    for (const TReportElement& e : doc.Pages[0].Elements) {
        if (e.Value == "2010")
            r2010 = e.Rect;
        if (e.Value == "2014")
            r2014 = e.Rect;
        if (e.Value == "2015")
            r2015 = e.Rect;
    }
    // The text alone cannot show where a line breaks, so the positions do: 2014 is still on the
    // first line, and 2015 goes back to the left edge below 2010.
    QCOMPARE(r2010.left(), r2015.left());
    QVERIFY(r2015.top() > r2010.top());
    QCOMPARE(r2014.top(), r2010.top());
}

// Sets up its own database instead of using TReportFixture, which would add the items of kItems. A
// report without items must still print its title and totals of zero, and the sums report goes
// from its headings straight to the totals.
void TestReportLayouts::emptyInventory() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("empty.db3"));
    for (const char* name : {"frmReport030A", "frmReport041A", "frmReport063B"}) {
        const TReportDocument doc = RunReport(&db, *FindReport(name));
        const QString text = doc.PageText(0);
        QVERIFY2(text.contains("GRAND TOTAL:\n" + Money(0)), qPrintable(text));
        QVERIFY(text.startsWith(FindReport(name)->Title()));
    }
    const QString sums = RunReport(&db, *FindReport("frmReport052C")).PageText(0);
    QVERIFY2(sums.contains("Owner\nItem Count\nLast Value\nEst'd Value\nGRAND TOTALS:\n0\n" +
                           Money(0) + "\n" + Money(0)),
             qPrintable(sums));
}

void TestReportLayouts::pageNumbersOverManyPages() {
    TReportFixture f;
    QString sql = "BEGIN;";
    // Adds 390 items, numbered 10 to 399, to the four of the fixture, which makes the 394 in the
    // totals. They are spread evenly over three categories, 130 each, so that groups run over
    // several pages.
    for (int i = 10; i < 400; ++i)
        sql += QString(
                   "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID) VALUES (%1, 'Thing %1', "
                   "%2);")
                   .arg(i)
                   .arg(i % 3 + 1);
    // One transaction for all rows, as SQLite would otherwise commit each insert on its own, which
    // is far slower.
    f.Db.Execute(sql + "COMMIT;");
    const TReportDocument doc = f.Run("frmReport050A");
    QCOMPARE(int(doc.Pages.size()), 1);
    QVERIFY(doc.PageText(0).contains("GRAND TOTALS:\n394"));
    const TReportDocument items = f.Run("frmReport040A");
    const int pages = int(items.Pages.size());
    QVERIFY(pages >= 5);
    // The line breaks on both sides matter: without the first, "1 / 12" would also be found inside
    // "11 / 12".
    for (int i = 0; i < pages; ++i)
        QVERIFY(items.PageText(i).contains(QString("\n%1 / %2\n").arg(i + 1).arg(pages)));
    // A page that continues a group starts with that group's header again.
    QVERIFY(items.PageText(2).startsWith("!_NS\nID\nDescription") ||
            items.PageText(2).startsWith("BOOKS\n") || items.PageText(2).startsWith("TOOLS\n"));
}

void TestReportLayouts::picturesAndABrokenOneInThePdf() {
    TReportFixture f;
    AddImage(f.Db, 1, Bmp(40, 30));
    AddImage(f.Db, 1, QByteArray("this is no picture"));
    AddImage(f.Db, 1, QByteArray());
    AddImage(f.Db, 2, Bmp(1200, 300));  // wider than a grid column: made smaller
    // Hostile blobs (a colour table too short for the pixels, a header declaring 96 MB): no
    // picture, no crash while drawing.
    AddImage(f.Db, 3, QByteArray::fromHex(kShortPaletteHex));
    AddImage(f.Db, 3, QByteArray::fromHex(kTopDownHeaderHex));
    const TReportDocument doc = f.Run("frmReport030A", [](TReportParams& p) {
        p.IncludeImages = true;
        p.IncludeFtr1B = true;
    });
    // Each of the six stored rows counts, including the NULL and the bytes that are no picture.
    QCOMPARE(doc.ImageCount(), 6);
    int painted = 0;
    for (const TReportElement& e : doc.Pages[0].Elements) {
        if (e.Type != TReportElement::Image)
            continue;
        // No element may be wider than 170, which is what forces the picture of 1200 by 300 to
        // shrink.
        QVERIFY(e.Rect.width() <= 170);
        // Counts the elements for which the document has picture data. An element without any is
        // allowed on the page but not counted.
        painted += !doc.ImageSource(e.ImageKey).isNull();
    }
    QCOMPARE(painted, 3);
    const QString pdf = f.Env.Path("out.pdf");
    QString error;
    QVERIFY2(WritePdf(doc, pdf, &error), qPrintable(error));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // QSKIP leaves the function, so everything below, the missing folder included, is checked only
    // where pdftotext is installed.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    // "-raw" keeps the text in the order in which it was written to the PDF, and the final "-"
    // sends it to standard output.
    p.start(pdftotext, {"-raw", pdf, "-"});
    QVERIFY(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& s :
         {QString("Concise: Items & Values by Category - All"), QString("Associated images"),
          QString("Sub-Total for TOOLS"), QString("GRAND TOTAL:"), QString("1 / 1"),
          QString("Prepared with QIV"), Money(1001254.75)}) {
        if (!text.contains(s))
            qWarning().noquote() << text;
        QVERIFY2(text.contains(s), qPrintable(s));
    }
    // A folder that does not exist: an error and no file.
    QVERIFY(!WritePdf(doc, f.Env.Path("missing/out.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

// Feeds the composer bands of known height, so that each page break can be worked out by hand.
// After the header page 2 holds 20 + 100 + 7 * 100 = 820, leaving 44.8, so "more 7" goes to page 3
// below the repeated header.
void TestReportLayouts::composerPageBreaks() {
    TReportDocument doc;
    TReportComposer composer(doc);
    auto band = [](const QString& text, qreal height) {
        TReportBand b;
        b.AddText(0, 0, 100, text, RptFont(13));
        // Set after AddText, which grows the band to fit its text, so that the band has exactly
        // the height asked for.
        b.Height = height;
        return b;
    };
    // The body is 1056 - 2 * 75.6 - 40 = 864.8 high: eight bands of 100 leave 64.8.
    for (int i = 0; i < 8; ++i) composer.Add(band(QString("row %1").arg(i), 100));
    composer.Add(band("header", 20), 100);  // fits, but not with the room it asks for
    // Given after the header itself was added: it is printed only at the top of later pages, which
    // is why page 2 has "header" but not "again".
    composer.SetRepeatHeader(band("again", 30));
    composer.Add(band("first", 100));
    for (int i = 0; i < 8; ++i) composer.Add(band(QString("more %1").arg(i), 100));
    // Ends the repetition, so page 4 starts with "after" and not with "again".
    composer.SetRepeatHeader(std::nullopt);
    // Taller than a page, but blank under its line: no endless loop, no empty pages.
    composer.Add(band("huge", 5000));
    composer.Add(band("after", 10));
    // Footers appear only now, because "3 / 4" needs the final number of pages.
    composer.Finish("T", {}, "D");
    QCOMPARE(int(doc.Pages.size()), 4);
    QVERIFY(doc.PageText(1).startsWith("header\nfirst\nmore 0"));
    QCOMPARE(doc.PageText(2), QString("again\nmore 7\nhuge\nT\n3 / 4\nD"));
    QCOMPARE(doc.PageText(3), QString("after\nT\n4 / 4\nD"));
}

// Of the 864.8 of a page's body, 700 leaves 164.8, enough for the three rows of the head, while
// 830 leaves 34.8, which is not.
void TestReportLayouts::composerBreaksTallBandsBetweenLines_data() {
    QTest::addColumn<qreal>("above");  // height of what stands on the page before the card
    QTest::addColumn<int>("startPage");
    QTest::newRow("head fits: starts on the page") << qreal(700) << 0;
    QTest::newRow("head does not fit: next page") << qreal(830) << 1;
}

void TestReportLayouts::composerBreaksTallBandsBetweenLines() {
    QFETCH(qreal, above);
    QFETCH(int, startPage);
    // Places each line at the band's present height. AddText then grows the band, so repeated
    // calls stack the lines without gaps.
    auto addLine = [](TReportBand& band, const QString& text) {
        band.AddText(0, band.Height, 100, text, RptFont(13));
    };
    TReportBand filler;
    addLine(filler, "filler");
    filler.Height = above;
    TReportBand group;
    addLine(group, "group");
    TReportBand continued;
    addLine(continued, "card (continued)");
    // A card: a head of three rows, then 100 note lines with a picture beside lines 50 to 69
    // (where the page breaks).
    TReportBand card;
    QStringList notes;
    for (int i = 0; i < 3; ++i) addLine(card, QString("head %1").arg(i));
    // Everything added so far, the three head rows, must stay together. Only below this height may
    // the card be split between pages, so it has to be set before the notes are added.
    card.UnbrokenTop = card.Height;
    const qreal lineHeight = QFontMetricsF(RptFont(13)).height();
    const qreal notesTop = card.Height;
    // emplace_back returns the line it has just stored, so the same text goes into the card and
    // into the list that the printed lines are compared with.
    for (int i = 0; i < 100; ++i) addLine(card, notes.emplace_back(QString("n%1").arg(i)));
    card.AddImage(QRectF(200, notesTop + 50 * lineHeight, 100, 20 * lineHeight), 7);

    TReportDocument doc;
    TReportComposer composer(doc);
    composer.Add(filler);
    composer.SetRepeatHeader(group);
    // Must come before the card: the composer prints this band, below the repeated group header,
    // on each page the card runs on to, but not on the page where the card starts.
    composer.BeginEntry(continued);
    composer.Add(card);
    composer.BeginEntry(std::nullopt);
    composer.Add(filler);  // the next entry: no "(continued)"

    // The bottom of the body is 1056 - 75.6 - 40 = 940.4. Finish is not called in this test, so
    // the pages have no footers and every element has to end above this height.
    const qreal bodyBottom = TReportDocument::PageHeight - TReportDocument::Margin - 40;
    QStringList printed;
    int pictures = 0;
    for (int i = 0; i < int(doc.Pages.size()); ++i) {
        for (const TReportElement& e : doc.Pages[size_t(i)].Elements) {
            QVERIFY2(e.Rect.bottom() <= bodyBottom + 0.01, qPrintable(e.Value));
            pictures += e.Type == TReportElement::Image;
        }
        const QStringList lines = doc.PageText(i).split('\n');
        for (const QString& line : lines)
            if (QRegularExpression("^n\\d+$").match(line).hasMatch())
                printed << line;
        const QString text = doc.PageText(i);
        // Three kinds of page: the one where the card starts, with the head and at least the first
        // note line together; later pages with notes, which start with the group and the card's
        // name; and the rest, where nothing may say "continued".
        if (i == startPage)
            QVERIFY2(text.contains("head 0\nhead 1\nhead 2\nn0\n") && !text.contains("continued"),
                     qPrintable(text));
        else if (i > startPage && text.contains(QRegularExpression("\nn\\d+\n")))
            QVERIFY2(text.startsWith("group\ncard (continued)\nn"), qPrintable(text));
        else
            QVERIFY2(!text.contains("continued"), qPrintable(text));
    }
    // Equal lists mean that each note line was printed once and in order, with none lost or
    // doubled at a page break.
    QCOMPARE(printed, notes);
    // The picture stands where the page breaks and must be moved as a whole, neither dropped nor
    // drawn on both pages.
    QCOMPARE(pictures, 1);
}

void TestReportLayouts::longNotesFlowOverPages() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    TReportFixture f;
    // At 120 lines the notes are longer than a page, so Hammer's card has to be split.
    SetText(f.Db, "tblITEMS", "NOTES", 1, NoteLines(120).join('\n'));
    const TReportDocument doc = f.Run("frmReport060A", [](TReportParams& p) {
        p.IncludeFtr1B = true;
        p.Ftr1B = DefaultFtr1B;
    });
    const std::vector<TPdfPage> pages = PdfPages(doc, f.Env.Path("notes.pdf"));
    QCOMPARE(int(pages.size()), int(doc.Pages.size()));
    QVERIFY(pages.size() >= 3);
    // Every note line once, in order, over the pages; none over the footer or off the page.
    QStringList printed;
    static const QRegularExpression note("note line \\d{3}");
    // Searches inside each PDF line instead of comparing it whole, as text standing at the same
    // height may be read as part of the same line.
    for (const QString& line : PdfLines(pages))
        for (auto it = note.globalMatch(line); it.hasNext();) printed << it.next().captured();
    QCOMPARE(printed, NoteLines(120));
    const QStringList outside = OutsideTheBody(pages, DefaultFtr1B);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    // The card starts on the first page; the pages it goes on to say whose notes they are.
    QCOMPARE(PageOf(doc, "Hammer"), 0);
    // Starts at the second page, since the card begins on the first. Pages without note lines
    // belong to other cards and are passed over.
    for (int i = 1; i < int(pages.size()); ++i) {
        if (!doc.PageText(i).contains("note line"))
            continue;
        QVERIFY2(doc.PageText(i).startsWith("TOOLS\nHammer (continued)\nnote line"),
                 qPrintable(doc.PageText(i)));
    }
}

void TestReportLayouts::continuedListsCarryTheItemName() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    TReportFixture f;
    // Ninety valuations of the hammer: its list goes on over the next page.
    QString sql = "BEGIN;";
    // The dates are formatted with 'f' because arg would shorten a double to six significant
    // digits and print 2450000.5 as 2.45e+06. The amounts start at 5000 so that the DELETE further
    // down removes these rows and keeps the hammer's own 1234.5.
    for (int i = 0; i < 90; ++i)
        sql += QString(
                   "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, "
                   "%1, %2);")
                   .arg(QString::number(2450000.5 + i, 'f', 1))
                   .arg(5000 + i);
    f.Db.Execute(sql + "COMMIT;");
    const TReportDocument doc = f.Run("frmReport060A");
    const std::vector<TPdfPage> pages = PdfPages(doc, f.Env.Path("values.pdf"));
    QVERIFY(pages.size() >= 2);
    int rowsSeen = 0;
    for (int i = 0; i < int(pages.size()); ++i) {
        const std::vector<TPdfLine>& lines = pages[size_t(i)].Lines;
        int first = -1;
        int rows = 0;
        // Only Hammer has valuations of this type, so each line with the word is a row of its
        // list. The index of the first one is kept to look at the lines right above it.
        for (int k = 0; k < int(lines.size()); ++k)
            if (lines[size_t(k)].Text.contains("APPRAISAL")) {
                first = first < 0 ? k : first;
                ++rows;
            }
        if (rows == 0)
            continue;
        // Rows seen on an earlier page mean that this page goes on with the list. The page where
        // the list starts must not say "(continued)".
        if (rowsSeen > 0) {
            // A page that goes on with the list: group, whose list it is, the list's headings.
            QVERIFY(first >= 3);
            QCOMPARE(lines[size_t(first - 3)].Text, QString("TOOLS"));
            QCOMPARE(lines[size_t(first - 2)].Text, QString("Hammer (continued)"));
            QCOMPARE(lines[size_t(first - 1)].Text, QString("Valuation Date Valuation Type Value"));
        } else {
            QVERIFY(!PdfLines({pages[size_t(i)]}).join('\n').contains("(continued)"));
        }
        rowsSeen += rows;
    }
    // The ninety added valuations and the one from kItems: no row is lost or repeated at a break.
    QCOMPARE(rowsSeen, 91);
    QVERIFY(OutsideTheBody(pages).isEmpty());

    // Notes of every length: wherever the list's heading starts a page the card is not on,
    // the item's name comes first.
    f.Db.Execute("DELETE FROM tblVALUES WHERE ITEM_ID = 1 AND VALUE >= 5000;");
    int headingsMoved = 0;
    // Each further note line pushes the list's heading down by one line, so somewhere in this
    // range it no longer fits below the card and moves to the next page.
    for (int n = 30; n <= 70; ++n) {
        SetText(f.Db, "tblITEMS", "NOTES", 1, NoteLines(n).join('\n'));
        const TReportDocument card = f.Run("frmReport060A");
        // The page of the hammer's card and the page of the first list heading after it.
        int cardPage = -1;
        int headingPage = -1;
        for (int i = 0; i < int(card.Pages.size()) && headingPage < 0; ++i) {
            const QStringList lines = card.PageText(i).split('\n');
            // Until the card is found, the search starts at the line that is exactly "Hammer", so
            // the list heading of a card above it on the same page is not taken for its own. On
            // later pages it starts at the top.
            const int from = cardPage < 0 ? lines.indexOf("Hammer") : 0;
            if (from < 0)
                continue;
            cardPage = cardPage < 0 ? i : cardPage;
            if (lines.indexOf("Valuation Date", from) >= 0)
                headingPage = i;
        }
        QVERIFY(cardPage >= 0 && headingPage >= 0);
        if (headingPage == cardPage)
            continue;
        ++headingsMoved;
        QVERIFY2(card.PageText(headingPage).startsWith("TOOLS\nHammer (continued)\n"),
                 qPrintable(QString("%1 note lines:\n").arg(n) + card.PageText(headingPage)));
    }
    // Without this the test could pass with the heading never having moved, and so without
    // checking anything.
    QVERIFY(headingsMoved > 0);
}

// Each row puts one oversized text into item 1 or its document. Notes and the descriptions on the
// full details card have to wrap and print whole; the other fields have to end in a visible mark.
void TestReportLayouts::noTextCutWithoutAMark_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("whole");  // else: shortened with a mark
    // 700 characters without a space, so the text can only be broken in the middle of a "word".
    const QString digits = QString("0123456789").repeated(70);
    QStringList words;
    for (int i = 1; i <= 60; ++i) words << QString("word%1").arg(i, 2, 10, QChar('0'));
    const QString sentence = words.join(' ');
    QTest::newRow("unbreakable note") << "frmReport060A"
                                      << "tblITEMS"
                                      << "NOTES" << digits << true;
    QTest::newRow("unbreakable document note") << "frmReport060A"
                                               << "tblDOCUMENTS"
                                               << "NOTES" << digits << true;
    QTest::newRow("long description, full details") << "frmReport060A"
                                                    << "tblITEMS"
                                                    << "DESCR" << sentence << true;
    QTest::newRow("long document description") << "frmReport060A"
                                               << "tblDOCUMENTS"
                                               << "DESCR" << sentence << true;
    QTest::newRow("long description, concise") << "frmReport030A"
                                               << "tblITEMS"
                                               << "DESCR" << sentence << false;
    QTest::newRow("long description, items and values") << "frmReport040A"
                                                        << "tblITEMS"
                                                        << "DESCR" << sentence << false;
    // Qt's text widths overflow past some million characters: eliding the whole line gave it
    // back unshortened, overprinting the page (and shaping it took seconds).
    QTest::newRow("4-megabyte description, concise") << "frmReport030A"
                                                     << "tblITEMS"
                                                     << "DESCR" << QString(4000000, 'w') << false;
    QTest::newRow("long model") << "frmReport060A"
                                << "tblITEMS"
                                << "MODEL" << digits << false;
    QTest::newRow("long document file name") << "frmReport030A"
                                             << "tblDOCUMENTS"
                                             << "ORIG_FILENAME" << digits << false;
}

void TestReportLayouts::noTextCutWithoutAMark() {
    QFETCH(QString, report);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, whole);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    TReportFixture f;
    SetText(f.Db, table, column, 1, value);
    const TReportDocument doc = f.Run(report, [](TReportParams& p) { p.IncludeDocs = true; });
    const std::vector<TPdfPage> pages = PdfPages(doc, f.Env.Path("text.pdf"));
    const QStringList lines = PdfLines(pages);
    const QStringList outside = OutsideTheBody(pages);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    // Wrapping may break at a space or inside a word, and the PDF does not tell which, so the
    // spaces are removed from both sides before comparing.
    if (whole) {
        // Wrapped over lines, but all of it.
        QString all = lines.join(QString());
        all.remove(' ');
        QVERIFY2(all.contains(QString(value).remove(' ')), qPrintable(lines.join('\n')));
    } else {
        // The first twelve characters are enough to find the line and few enough to survive the
        // shortening. That line must then carry the ellipsis character and not hold the whole
        // value.
        const QString start = value.left(12);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.contains(start); });
        QVERIFY2(line != lines.end(), qPrintable(lines.join('\n')));
        QVERIFY2(line->contains(QChar(0x2026)) && !line->contains(value), qPrintable(*line));
    }
}

// Pins exact page counts for four reports, first with the four items of the fixture, then with 120
// more. Any change to the height of a row, card or heading can shift them: the 124 cards of
// frmReport060A fill 61 pages, about two to a page.
void TestReportLayouts::shortReportsKeepTheirPages() {
    // Reports whose cards and lists fit on a page are laid out as they always were.
    const struct {
        const char* Name;
        int SmallPages;
        int LargePages;
    } reports[] = {{"frmReport060A", 2, 61},
                   {"frmReport030A", 1, 8},
                   {"frmReport040A", 1, 11},
                   {"frmReport020", 1, 1}};
    TReportFixture f;
    auto pages = [&](const char* name) {
        return int(f.Run(name, [](TReportParams& p) { p.IncludeDocs = true; }).Pages.size());
    };
    for (const auto& r : reports) QCOMPARE(pages(r.Name), r.SmallPages);
    QString sql = "BEGIN;";
    // Each item gets three lines of notes, a valuation and a document, so that all parts of a card
    // count towards its height. One arg call replaces each occurrence of its marker, so the item's
    // number fills all the places of %1.
    for (int i = 10; i < 130; ++i)
        sql += QString(
                   "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, NOTES, MODEL) VALUES (%1, "
                   "'Thing %1', %2, 'First line\nSecond line\nThird line', 'M%1');"
                   "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (%1, 2, "
                   "2458000.5 + %1, %1);"
                   "INSERT INTO tblDOCUMENTS (ITEM_ID, DESCR, ORIG_FILENAME, NOTES) VALUES "
                   "(%1, 'Doc %1', 'doc%1.pdf', 'A note');")
                   .arg(i)
                   .arg(i % 3 + 1);
    f.Db.Execute(sql + "COMMIT;");
    for (const auto& r : reports) QCOMPARE(pages(r.Name), r.LargePages);
}

// Supplies main with the application object that fonts and their metrics need. The moc file has to
// be included below it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestReportLayouts)
#include "tst_reportlayouts.moc"
