// The insurance schedules: cover and group totals against the work tables, the cover's policy
// fields, long notes going on over pages, the PDF's text and information, the pictures (copy at
// print size and turned upright, thumbnail when the copy is missing, nothing outside the images
// folder), the paper, the settings and the command line export.
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportExport.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"
#include "reports/ReportsTestKit.h"
#include "reports/SchedulePicture.h"
#include "shell/IniFile.h"
#include "storage/CopyLocation.h"

using namespace rpttest;

namespace {

// Two locations and three owners; the Novel is disposed; the Drill has long notes; the pictures:
// the Hammer's copy is there, the Saw's copy is missing (its thumbnail stands in), the Lamp's
// stored name leads out of the images folder, the Drill has none.
const QString kItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "MANUFACTURER, MODEL, MODEL_YR, SERIAL_NBR, BARCODE, CONDITION_ID, DT_ACQUIRED, DT_DISPOSED) "
    "VALUES "
    "(1, 'Hammer', 2, 2, 2, 2, 'Stanley', 'FatMax20', 2015, 'SN-H-0001', '0012345', 2, "
    "2459000.5, NULL), "
    "(2, 'Saw', 2, 2, 3, 1, 'Bosch', 'PSA700E', 2018, 'SN-S-0002', NULL, 1, NULL, NULL), "
    "(3, 'Drill', 2, 1, 2, 3, 'Makita', 'HP457D', 2020, 'SN-D-0003', NULL, 1, NULL, NULL), "
    "(4, 'Novel', 3, 3, 3, 3, 'Penguin', 'PB-1', NULL, 'SN-N-0004', NULL, 1, NULL, 2459500.5), "
    "(5, 'Lamp', 2, 1, 3, 2, 'Ikea', 'Tertial', 2010, 'SN-L-0005', NULL, 1, NULL, NULL);"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, 2459000.5, 1234.5), "
    "(2, 1, 2459001.5, 20), (3, 1, 2459002.5, 300.25), (4, 1, 2459003.5, 1000000), "
    "(5, 1, 2459004.5, 45);"
    "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) SELECT 1, strftime('%Y', 'now'), 10;"
    "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, ORIG_FILENAME, DOCTYPE_ID) VALUES "
    "(1, 2459000.5, 'Receipt', 'hammer-receipt.pdf', 2), (1, 2459001.5, '', 'appraisal.pdf', 1);");

QByteArray ImageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Adds one picture row with its ID fixed by the caller. A null thumbnail is stored as NULL, and
// the test is isNull, so an empty but non-null array would go in as a blob. 101 is SQLite's
// "done", the result of an insert that went through. A failed check returns from this helper only;
// the caller goes on.
void AddImageRow(TSQLite3Database& db, int id, int itemId, const QString& copyName,
                 const QByteArray& thumbnail) {
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare("INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR, ORIG_FILENAME, IMG_FILENAME, "
                   "IMAGE) VALUES (?, ?, 2460000.5, 'pic', 'pic.jpg', ?, ?);"));
    s->BindInt(1, id);
    s->BindInt(2, itemId);
    s->BindText(3, copyName);
    if (thumbnail.isNull())
        s->BindNull(4);
    else
        s->BindBlob(4, thumbnail.constData(), int(thumbnail.size()));
    QCOMPARE(s->Step(), 101);
}

QStringList NoteLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString("note line %1").arg(i, 3, 10, QChar('0'));
    return lines;
}

// Looks the program up on the PATH; the result is empty when it is not there, which callers must
// check before starting it.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// One item as an adjuster wants it: a long description, eight valuations (the price paid first),
// rates on both sides of its latest valuation, an artist, two pictures whose Images order is
// not their alphabetical one; beside it an item never valued.
const QString kLongDescr = QStringLiteral(
    "Upright piano, walnut case with carved legs and brass candle holders, bought from the "
    "original builder's workshop and restored in full by a registered piano technician");

// Builds the SQL at run time because the dates and rates are set relative to the current year. The
// quote in "builder's" is doubled before it goes between SQL quotes; otherwise the statement would
// end there.
QString CardItemsSql() {
    QString sql =
        QStringLiteral(
            "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (3, 'PP', 'Purchase price');"
            "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
            "VALESCTYPE_ID, AUTHOR, COPYRIGHT) VALUES (1, '%1', 3, 1, 2, 3, 3, 'J. Bechstein', "
            "'(c) 1921 Bechstein'), (2, 'Kettle', 2, 1, 2, 1, 1, NULL, NULL);")
            .arg(QString(kLongDescr).replace("'", "''"));
    sql += QStringLiteral(
               "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
               "(1, 3, %1, 2399), ")
               .arg(Jd(-10));
    QStringList later;
    // The amounts give away their years: nine years back is 2009, four years back is 2004. With
    // the price paid ten years ago and the 1500 of three years ago that makes eight valuations,
    // the newest last.
    for (int k = 9; k >= 4; --k)
        later << QStringLiteral("(1, 2, %1, %2)").arg(Jd(-k)).arg(2000 + k);
    later << QStringLiteral("(1, 2, %1, 1500)").arg(Jd(-3));
    sql += later.join(", ") + ";";
    // The latest valuation is three years old, so of the item's own type 3 the 5 % of that same
    // year must not count, while -12, -10 and -8 must. The 50 % belongs to type 2 and is there to
    // show up if rates of another type were mixed in.
    sql += QStringLiteral(
               "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES (3, %1, 5), "
               "(3, %2, -12), (3, %3, -10), (3, %4, -8), (2, %3, 50);")
               .arg(CurrentYear() - 3)
               .arg(CurrentYear() - 2)
               .arg(CurrentYear() - 1)
               .arg(CurrentYear());
    // The Images tab lists by ID: the front view first, though "Detail" sorts before it.
    sql +=
        "INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR, IMG_FILENAME) VALUES "
        "(10, 1, 'Front view', 'ITM1-IMG10.png'), (11, 1, 'Detail / serial plate', "
        "'ITM1-IMG11.png'), (12, 1, 'Back', 'ITM1-IMG12.png');";
    return sql;
}

// Three items of one room whose estimates each round down by most of a half cent: their printed
// lines add up to less than the sum of the unrounded amounts.
const QString kRoundingItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID) VALUES (1, 'Cup', 2), (2, 'Saucer', 2), "
    "(3, 'Plate', 2), (4, 'Chair', 3);"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) SELECT ID, julianday('now', 'start of day') "
    "+ ID / 100.0, 1.004 FROM tblITEMS WHERE ID <= 3;"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (4, julianday('now', 'start of day'), "
    "10.004);");

// An inventory in a test environment of its own, with the catalogue reset, and short ways to set
// up and run a report. Tests set Params through Report() first and then call Run(), which uses
// whatever the catalogue holds at that moment.
class TScheduleFixture {
public:
    // The default items bring pictures and the Drill's notes with them; other items get a bare
    // inventory. The checks in here return from the constructor only, so after a failure the test
    // body still runs, on a half-filled fixture.
    explicit TScheduleFixture(const QString& items = kItems) {
        MakeInventory(Db, Env.Path("inv.db3"), items);
        // The pictures and notes below refer to the items of kItems by ID, so they are left out
        // for any other set. The catalogue is reset on this way out too, since parameters changed
        // by an earlier test would otherwise still be in force.
        if (items != kItems) {
            ResetReportCatalogue();
            return;
        }
        // The folder stands beside inv.db3, and this is where the reports look for the copies.
        QVERIFY(QDir().mkpath(Env.Path("invImages")));
        // A large copy, wider than high.
        QImage hammer(1600, 1000, QImage::Format_RGB32);
        hammer.fill(Qt::darkRed);
        QVERIFY(hammer.save(Env.Path("invImages/ITM1-1.jpg"), "JPEG"));
        // 96 x 72 is 4:3 while the Hammer's copy is 8:5, so the size alone tells which of the two
        // was printed.
        const QByteArray thumbnail = ImageBytes(QImage(96, 72, QImage::Format_RGB32), "BMP");
        AddImageRow(Db, 1, 1, "ITM1-1.jpg", thumbnail);
        AddImageRow(Db, 2, 2, "ITM2-2.jpg", thumbnail);  // the copy is missing
        // A picture just outside the images folder, named through "..": never read.
        QImage outside(300, 300, QImage::Format_RGB32);
        outside.fill(Qt::green);
        // The file really exists and can be read, so if the Lamp's picture stays away it is
        // because of its name and not because nothing was found.
        QVERIFY(outside.save(Env.Path("outside.png"), "PNG"));
        // The null array leaves the thumbnail NULL, so the Lamp has nothing to fall back on.
        AddImageRow(Db, 3, 5, "../outside.png", QByteArray());
        std::unique_ptr<TSQLite3Statement> s(
            Db.Prepare("UPDATE tblITEMS SET NOTES = ? WHERE ID = 3;"));
        // Bound as a parameter, so the line breaks reach the table as they are. 150 lines are more
        // than one page takes, which the test of the long notes relies on.
        s->BindText(1, NoteLines(150).join('\n'));
        QCOMPARE(s->Step(), 101);
        ResetReportCatalogue();
    }
    // A reference into the shared catalogue: a change made through it lasts until the next
    // ResetReportCatalogue. The result of FindReport is used unchecked, so the name must be one
    // the catalogue has.
    TReport& Report(const QString& name) { return *FindReport(name); }
    // The date is fixed, so the date printed on the cover can be compared. The current year still
    // matters for the estimates, as the rates of the test items are entered for it.
    TReportDocument Run(const QString& name) {
        return RunReport(&Db, Report(name), QDate(2026, 3, 4));
    }
    // Splits a page into its texts, one to a line, with page 0 being the cover. The list has at
    // least one entry even for an empty page, so first() can be called on it.
    QStringList PageLines(const TReportDocument& doc, int page) {
        return doc.PageText(page).split('\n');
    }
    // Declared before the database so that it is destroyed after it: the database is closed before
    // the environment holding its file goes away.
    TQivTestEnv Env;
    TSQLite3Database Db;
};

// The four cells of a summary row in a page's text, one after the other.
bool HasRow(const QStringList& lines, const QStringList& cells) {
    // Cells must match whole lines that follow each other directly. Looking for "Number of items:"
    // and "4" fails if another text stands between them. With fewer lines than cells the loop does
    // not run and the answer is false.
    for (int i = 0; i + cells.size() <= lines.size(); ++i)
        if (lines.mid(i, cells.size()) == cells)
            return true;
    return false;
}

}  // namespace

// Qt Test calls the private slots one by one, and a slot ending in _data fills the table of rows
// for the one it is named after. The tests have the report catalogue in common, so a test that
// uses it has to reset it first, through the fixture or by itself.
class TestInsuranceSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totalsMatchTheWorkTables_data();
    void totalsMatchTheWorkTables();
    void coverFieldsOnlyWhenSet_data();
    void coverFieldsOnlyWhenSet();
    void eachGroupStartsAPage();
    void noItemsGiveTheCoverAlone();
    void longNotesContinueOnTheNextPage();
    void pdfTextAndInformation();
    void picturesFromCopiesThumbnailsOrNothing();
    void cardTellsWhatAnAdjusterAsks_data();
    void cardTellsWhatAnAdjusterAsks();
    void totalsFootThePrintedLines();
    void coverDeclaresAndNamesWhatIsLeftOut();
    void fourDigitYearsInEveryLocale_data();
    void fourDigitYearsInEveryLocale();
    void pictureFilesDecodedSmallAndUpright();
    void paperFollowsTheLocaleOrTheSetting_data();
    void paperFollowsTheLocaleOrTheSetting();
    void settingsKeptInTheirOwnSections();
    void commandLineExport();
};

// The column is the one of the work table that the report groups by; its name goes straight into
// the SQL. Four items are the five of the fixture less the disposed Novel.
void TestInsuranceSchedule::totalsMatchTheWorkTables_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<int>("items");
    QTest::newRow("location, current") << "frmReport071"
                                       << "LOCATION" << true << 4;
    QTest::newRow("location, all") << "frmReport071"
                                   << "LOCATION" << false << 5;
    QTest::newRow("owner, current") << "frmReport072"
                                    << "OWNER" << true << 4;
}

// Runs the report, then adds up the work table which that run has left behind, and looks for each
// group's sums as a row on the cover. Nothing else may prepare a report between the run and these
// sums.
void TestInsuranceSchedule::totalsMatchTheWorkTables() {
    QFETCH(QString, name);
    QFETCH(QString, column);
    QFETCH(bool, currentOnly);
    QFETCH(int, items);
    TScheduleFixture f;
    f.Report(name).Params.CurrentOnly = currentOnly;
    const TReportDocument doc = f.Run(name);
    // The cover names the groups by their descriptions, and every amount is the sum of the
    // amounts printed, rounded to the cent line by line.
    const QHash<QString, QString> names = {{"GARAGE", "Garage"},
                                           {"ATTIC", "Attic"},
                                           {"!_NS", "Not specified"},
                                           {"ME", "Me"},
                                           {"YOU", "You"}};
    // The table holds codes while the cover prints descriptions, hence the lookup in names. A code
    // missing from names gives an empty text and so a row that is not found: a new location or
    // owner in the test items needs an entry there.
    std::unique_ptr<TSQLite3Statement> sums(
        f.Db.Prepare("SELECT " + column +
                     ", Count(*), Sum(round(LAST_VALUE, 2)), Sum(round(NEW_VALUE, 2)) FROM " +
                     WorkTableName(0) + " GROUP BY 1 ORDER BY 1;"));
    const QStringList cover = f.PageLines(doc, 0);
    double last = 0, estimated = 0;
    int count = 0, groups = 0;
    // 100 is SQLite's "row"; the loop ends at the first other result, an error included, which the
    // counts checked below would then show.
    while (sums->Step() == 100) {
        ++groups;
        QVERIFY2(
            HasRow(cover, {names.value(sums->ColumnText(0)), sums->ColumnText(1),
                           FormatMoney(sums->ColumnDouble(2)), FormatMoney(sums->ColumnDouble(3))}),
            qPrintable(sums->ColumnText(0) + "\n" + cover.join('\n')));
        count += sums->ColumnInt(1);
        last += sums->ColumnDouble(2);
        estimated += sums->ColumnDouble(3);
    }
    // Without this an empty work table would pass, as the loop would have had nothing to compare.
    QVERIFY(groups >= 2);
    QCOMPARE(count, items);
    QVERIFY(HasRow(cover, {"GRAND TOTAL:", QString::number(count), FormatMoney(last),
                           FormatMoney(estimated)}));
    QVERIFY(HasRow(cover, {"Number of items:", QString::number(count)}));
    QVERIFY(HasRow(cover, {"Total last value:", FormatMoney(last)}));
    QVERIFY(HasRow(cover, {"Total estimated value:", FormatMoney(estimated)}));
    // The estimate is that of the other reports: the full details compute the same values.
    TReport& details = *FindReport(column == "OWNER" ? "frmReport062A" : "frmReport061A");
    // The full details go into the same work table, so the sums above must have been read to the
    // end by now.
    PrepareReportData(&f.Db, details);
    // The condition on DT_DISPOSED keeps both sides to the same items when the schedule lists
    // current ones only.
    std::unique_ptr<TSQLite3Statement> other(
        f.Db.Prepare("SELECT Sum(round(NEW_VALUE, 2)) FROM " + WorkTableName(0) +
                     (currentOnly ? QString(" WHERE DT_DISPOSED IS NULL;") : QString(";"))));
    QCOMPARE(other->Step(), 100);
    // Less than half a cent apart counts as equal, because sums of doubles taken in another order
    // can differ in their last digits.
    QVERIFY(qAbs(other->ColumnDouble(0) - estimated) < 0.005);
}

void TestInsuranceSchedule::coverFieldsOnlyWhenSet_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("number");
    QTest::newRow("none") << ""
                          << ""
                          << "";
    QTest::newRow("all") << "Ann Example"
                         << "1 High Street, Springfield"
                         << "POL-778899";
    // An address of blanks only has to count as not set.
    QTest::newRow("number only") << ""
                                 << "   "
                                 << "POL-1";
}

void TestInsuranceSchedule::coverFieldsOnlyWhenSet() {
    QFETCH(QString, holder);
    QFETCH(QString, address);
    QFETCH(QString, number);
    TScheduleFixture f;
    TReportParams& p = f.Report("frmReport071").Params;
    p.PolicyHolder = holder;
    p.PolicyAddress = address;
    p.PolicyNumber = number;
    const TReportDocument doc = f.Run("frmReport071");
    const QStringList cover = f.PageLines(doc, 0);
    const std::pair<QString, QString> fields[] = {
        {"Policy holder:", holder}, {"Address:", address}, {"Policy number:", number}};
    for (const auto& [label, value] : fields) {
        // The label itself must be missing when the value is blank; a label with nothing beside it
        // would be wrong on the cover.
        if (value.trimmed().isEmpty())
            QVERIFY2(!cover.contains(label), qPrintable(label));
        else
            QVERIFY2(HasRow(cover, {label, value}), qPrintable(cover.join('\n')));
    }
    QCOMPARE(cover.first(), QString("Insurance Schedule by Location"));
    QVERIFY(HasRow(cover, {"Date:", FormatFullYearDate(QDate(2026, 3, 4))}));
    // The row above was compared with the output of the same function, so the four digits of the
    // year are checked here separately.
    QVERIFY(FormatFullYearDate(QDate(2026, 3, 4)).contains("2026"));
}

void TestInsuranceSchedule::eachGroupStartsAPage() {
    TScheduleFixture f;
    const TReportDocument doc = f.Run("frmReport071");
    // The cover, then ATTIC and GARAGE each on pages of their own.
    QStringList firsts;
    // Starts after the cover. A group can take several pages, as the Garage does with the Drill's
    // notes, so each heading is noted once, in the order it first appears.
    for (int i = 1; i < doc.PageCount; ++i) {
        const QString first = f.PageLines(doc, i).first();
        if (first.startsWith("Location: ") && !firsts.contains(first))
            firsts << first;
    }
    QCOMPARE(firsts, QStringList({"Location: Attic", "Location: Garage"}));
    // Pages that only carry a group on must repeat its heading as well, not just the page where it
    // begins.
    for (int i = 1; i < doc.PageCount; ++i)
        QVERIFY2(f.PageLines(doc, i).first().startsWith("Location: "), qPrintable(doc.PageText(i)));
    QVERIFY(!doc.PageText(0).contains("Location: "));
}

// Without items there is no group to print, yet the totals are still expected as zeros and not as
// blanks.
void TestInsuranceSchedule::noItemsGiveTheCoverAlone() {
    TScheduleFixture f;
    f.Db.Execute("DELETE FROM tblITEMS;");
    const TReportDocument doc = f.Run("frmReport072");
    QCOMPARE(doc.PageCount, 1);
    const QStringList cover = f.PageLines(doc, 0);
    QVERIFY(HasRow(cover, {"Number of items:", "0"}));
    QVERIFY(HasRow(cover, {"GRAND TOTAL:", "0", FormatMoney(0), FormatMoney(0)}));
}

void TestInsuranceSchedule::longNotesContinueOnTheNextPage() {
    TScheduleFixture f;
    const TReportDocument doc = f.Run("frmReport071");
    const QString all = doc.AllText();
    // Every line once, in order, the later ones on a page that says whose notes go on.
    int from = 0, firstPage = -1, lastPage = -1;
    // Each search starts where the last match ended, so lines out of order fail just as missing
    // ones do.
    for (const QString& line : NoteLines(150)) {
        const int at = all.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line));
        from = at + line.size();
    }
    for (int i = 0; i < doc.PageCount; ++i) {
        if (doc.PageText(i).contains("note line 001"))
            firstPage = i;
        if (doc.PageText(i).contains("note line 150"))
            lastPage = i;
    }
    // Both indexes start at -1, so a line that was not found fails here, as do notes on the cover
    // or notes that fit on one page. It also makes sure that the page after firstPage, read next,
    // exists.
    QVERIFY(lastPage > firstPage && firstPage > 0);
    const QStringList next = f.PageLines(doc, firstPage + 1);
    QCOMPARE(next.at(0), QString("Location: Garage"));
    QVERIFY2(next.contains("Drill (continued)"), qPrintable(next.join('\n')));
    // The card's head stays whole on the page the notes start on.
    QVERIFY(doc.PageText(firstPage).contains("SN-D-0003"));
}

// Reads the written file back with two outside programs, so the text is checked as another PDF
// reader finds it. Where poppler-utils is not installed the test fails and is not skipped.
void TestInsuranceSchedule::pdfTextAndInformation() {
    QVERIFY2(!Tool("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
    QVERIFY2(!Tool("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is needed");
    TScheduleFixture f;
    TReport& report = f.Report("frmReport072");
    report.Params.PolicyHolder = "Zoë Example";
    report.Params.CurrentOnly = false;
    report.Params.PaperSize = "A4";
    // The parameters come before this call and the writing after it. CurrentOnly is off so that
    // the Novel is in the file too: Penguin, PB-1 and SN-N-0004 are searched for below.
    PrepareReportData(&f.Db, report);
    const QString pdf = f.Env.Path("schedule.pdf");
    QString error;
    QVERIFY2(WriteReportPdf(&f.Db, report, pdf, &error, QDate(2026, 3, 4)), qPrintable(error));
    QProcess text;
    // The final "-" sends the text to standard output, and -layout keeps it placed as on the page.
    text.start(Tool("pdftotext"), {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(60000));
    QCOMPARE(text.exitCode(), 0);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* needle :
         {"Stanley", "FatMax20", "SN-H-0001", "Bosch", "PSA700E", "SN-S-0002", "Makita", "HP457D",
          "SN-D-0003", "Penguin", "PB-1", "SN-N-0004", "Ikea", "Tertial", "SN-L-0005",
          "hammer-receipt.pdf", "appraisal.pdf", "Zoë Example"})
        QVERIFY2(words.contains(QString::fromUtf8(needle)), needle);
    QProcess info;
    info.start(Tool("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    QCOMPARE(info.exitCode(), 0);
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(meta.contains(QRegularExpression("Title:\\s+Insurance Schedule by Owner")),
             qPrintable(meta));
    QVERIFY2(meta.contains(QString::fromUtf8("Author:          Zoë Example")), qPrintable(meta));
    QVERIFY2(meta.contains(QRegularExpression("CreationDate:.*2026")), qPrintable(meta));
    // A4 is 210 mm wide, and 210 / 25.4 * 72 gives 595.3 points.
    QVERIFY2(meta.contains(QRegularExpression("Page size:\\s+595")), qPrintable(meta));
    // Without a policy holder the file names no author.
    report.Params.PolicyHolder.clear();
    // The rows prepared for the first file serve again, since only a field of the cover has
    // changed. The same path is written over.
    QVERIFY(WriteReportPdf(&f.Db, report, pdf, &error, QDate(2026, 3, 4)));
    info.start(Tool("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(!QString::fromUtf8(info.readAllStandardOutput()).contains("Author:"));
}

// Goes through the painted elements page by page and notes the size of the picture under the ID
// text last seen, which shows where each picture came from.
void TestInsuranceSchedule::picturesFromCopiesThumbnailsOrNothing() {
    TScheduleFixture f;
    const TReportDocument doc = f.Run("frmReport071");
    QHash<QString, QSize> byItem;  // the picture painted on each item's card
    int empty = 0;
    for (int i = 0; i < doc.PageCount; ++i) {
        const TReportPage page = doc.PageAt(i);
        QString item;
        // This relies on a card's "ID n" text coming before its picture among the elements. The
        // name starts out empty on each page, so a picture on a page without an ID would be filed
        // under the empty text.
        for (const TReportElement& e : page.Elements) {
            if (e.Type == TReportElement::Text && e.Value.startsWith("ID "))
                item = e.Value;
            if (e.Type == TReportElement::Text && e.Value == "No picture")
                ++empty;
            if (e.Type == TReportElement::Image) {
                QVERIFY(e.FitImage);
                // Takes the size of the picture as decoded for the report, not of the box it is
                // painted in. 200 / 96 * 300 makes 625 pixels at the most; the copy is 1600 wide
                // and the thumbnail 96, so a width from 500 to 625 can be neither of them
                // unscaled.
                byItem.insert(item, doc.ImageSource(e.ImageKey).size());
            }
        }
    }
    // The copy at print size (200 x 150 pixels of 1/96 inch, less the frame, at 300 dpi).
    QVERIFY2(byItem.value("ID 1").width() <= 625 && byItem.value("ID 1").width() >= 500,
             qPrintable(QString::number(byItem.value("ID 1").width())));
    QCOMPARE(byItem.value("ID 2"), QSize(96, 72));  // the thumbnail
    QVERIFY(!byItem.contains("ID 5"));              // outside the folder and no thumbnail: nothing
    QCOMPARE(empty, 1);                             // the Drill
    // The end of the schedule says which pictures are not what they should be.
    const QString all = doc.AllText().replace('\n', ' ');
    QVERIFY2(all.contains("1 picture was printed from its small thumbnail: Saw (ID 2): pic."),
             qPrintable(all));
    QVERIFY2(all.contains("1 picture could not be printed: Lamp (ID 5): pic."), qPrintable(all));
    // With the copy gone, the Hammer's card falls back to the thumbnail.
    QVERIFY(QFile::remove(f.Env.Path("invImages/ITM1-1.jpg")));
    // The thumbnail comes back at its own 96 x 72 although 600 x 400 was allowed: it is not blown
    // up to fill the space.
    QCOMPARE(ReadSchedulePicture(&f.Db, ImagesFolderOf(&f.Db), 1, QSize(600, 400)).size(),
             QSize(96, 72));
}

// The other label is the grouping that the report's sections do not show: the owner on the
// schedule by location, and the other way round. Four pictures are asked for where the item has
// three, to show that asking for more does no harm.
void TestInsuranceSchedule::cardTellsWhatAnAdjusterAsks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherLabel");
    QTest::addColumn<QString>("otherValue");
    QTest::addColumn<int>("pictures");
    QTest::newRow("by location, two pictures") << "frmReport071"
                                               << "Owner:"
                                               << "You" << 2;
    QTest::newRow("by owner, four asked, three there") << "frmReport072"
                                                       << "Location:"
                                                       << "Garage" << 4;
    QTest::newRow("by location, one picture") << "frmReport071"
                                              << "Owner:"
                                              << "You" << 1;
}

void TestInsuranceSchedule::cardTellsWhatAnAdjusterAsks() {
    QFETCH(QString, name);
    QFETCH(QString, otherLabel);
    QFETCH(QString, otherValue);
    QFETCH(int, pictures);
    TScheduleFixture f(CardItemsSql());
    QVERIFY(QDir().mkpath(f.Env.Path("invImages")));
    // The names must be those in tblIMAGES of CardItemsSql; without the files there would be no
    // picture to paint, as these rows have no thumbnail.
    for (const char* copy : {"ITM1-IMG10.png", "ITM1-IMG11.png", "ITM1-IMG12.png"})
        WriteTextFile(f.Env.Path("invImages/") + copy, PictureBytes(40, 30, "PNG", Qt::gray));
    f.Report(name).Params.PicturesPerItem = pictures;
    const TReportDocument doc = f.Run(name);
    QString text;
    // The cover is left out, so that what is found below comes from the cards.
    for (int i = 1; i < doc.PageCount; ++i) text += doc.PageText(i) + "\n";
    const QStringList lines = text.split('\n');
    // The texts without the ID beside the description's first line.
    QStringList withoutIds = lines;
    // The ID stands beside the description and comes out between its wrapped lines. With it
    // removed and the rest joined by single spaces, the description can be searched for in one
    // piece.
    withoutIds.removeIf([](const QString& l) { return l.startsWith("ID "); });
    const QString joined = withoutIds.join(' ').simplified();

    // The description in full, wrapped over lines, never cut short.
    QVERIFY2(joined.contains(kLongDescr), qPrintable(text));
    // No single line holds the whole description, which shows that it was wrapped and that the
    // joined text above was needed.
    QVERIFY(!lines.contains(kLongDescr));
    QVERIFY(!text.contains("..."));
    // The grouping the sections do not show, and codes as their descriptions.
    QVERIFY2(HasRow(lines, {otherLabel, otherValue}), qPrintable(text));
    QVERIFY(HasRow(lines, {"Category:", "Books"}));
    QVERIFY(HasRow(lines, {"Condition:", "Not specified"}));
    QVERIFY(HasRow(lines, {"Artist / author:", "J. Bechstein"}));
    QVERIFY(HasRow(lines, {"Copyright:", "(c) 1921 Bechstein"}));
    // The price paid first, then how many are left out, then the latest four, years in full.
    auto date = [](int offset) { return FormatFullYearDate(QDate(CurrentYear() + offset, 6, 15)); };
    QVERIFY(date(-10).contains(QString::number(CurrentYear() - 10)));
    // Of the eight valuations five are listed: the price paid and the latest four. The three left
    // out are those of nine, eight and seven years ago. The first one after the gap is therefore
    // 2006, from six years ago.
    QVERIFY2(
        HasRow(lines, {"Valuations:", date(-10), "Purchase price", FormatMoney(2399),
                       "3 earlier valuations not listed", date(-6), "Appraisal", FormatMoney(2006),
                       date(-5), "Appraisal", FormatMoney(2005), date(-4), "Appraisal",
                       FormatMoney(2004), date(-3), "Appraisal", FormatMoney(1500)}),
        qPrintable(text));
    // The estimate and what it was made of: only the rates of its own type after its year.
    QVERIFY(HasRow(lines, {"Estimated value:", FormatMoney(1500 * 0.88 * 0.9 * 0.92)}));
    // The amount checked above is 1500 * 0.88 = 1320, then * 0.9 = 1188, then * 0.92 = 1092.96. In
    // the text a percent sign followed by a blank is no place marker for arg(), so it stays as it
    // is.
    const QString basis = QString(
                              "Estimated from %1 (%2) at the yearly rates of Technology: "
                              "-12.0 % (%3), -10.0 % (%4), -8.0 % (%5)")
                              .arg(FormatMoney(1500))
                              .arg(CurrentYear() - 3)
                              .arg(CurrentYear() - 2)
                              .arg(CurrentYear() - 1)
                              .arg(CurrentYear());
    QVERIFY2(joined.contains(basis), qPrintable(joined));
    // Never valued: said so, with nothing to base an estimate on.
    QVERIFY(HasRow(lines, {"Valuations:", "none", "Estimated value:", "not valued"}));
    // An item without a value must not be explained as an estimate made from zero.
    QVERIFY(!joined.contains("Estimated from 0.00"));
    QVERIFY(HasRow(f.PageLines(doc, 0), {"Not valued:", "1 item"}));
    // The pictures in the Images tab's order, as many as asked and there are.
    QList<qint64> keys;
    // The keys are the IDs in tblIMAGES, gathered in the order of painting. The Kettle has no
    // pictures, so they are all the piano's.
    for (int i = 1; i < doc.PageCount; ++i)
        for (const TReportElement& e : doc.PageAt(i).Elements)
            if (e.Type == TReportElement::Image)
                keys << e.ImageKey;
    QCOMPARE(keys, QList<qint64>({10, 11, 12}).mid(0, std::min(pictures, 3)));
    QVERIFY(text.indexOf("Front view") >= 0);
    QCOMPARE(text.contains("Detail / serial plate"), pictures >= 2);
    if (pictures >= 2)
        QVERIFY(text.indexOf("Front view") < text.indexOf("Detail / serial plate"));
}

// Each of the three Garage items is worth 1.004 and prints as 1.00, so the total has to be 3.00,
// although 3 * 1.004 = 3.012 would print as 3.01.
void TestInsuranceSchedule::totalsFootThePrintedLines() {
    TScheduleFixture f(kRoundingItems);
    const TReportDocument doc = f.Run("frmReport071");
    // The printed estimates of the Garage's cards, added up as a reader with a pencil would.
    QLocale locale = QLocale::system();
    double added = 0;
    int cards = 0;
    for (int i = 1; i < doc.PageCount; ++i) {
        const QStringList lines = f.PageLines(doc, i);
        if (lines.first() != "Location: Garage")
            continue;
        // The amount is the text right after its label, and the bound keeps that next line inside
        // the list. A text that cannot be read as a number counts as 0 and so makes the sum come
        // out wrong.
        for (int l = 0; l + 1 < lines.size(); ++l)
            if (lines[l] == "Estimated value:") {
                added += locale.toDouble(lines[l + 1]);
                ++cards;
            }
    }
    // Makes sure the sum was made from all three cards, since labels that were not found would
    // leave nothing to add.
    QCOMPARE(cards, 3);
    QCOMPARE(FormatMoney(added), FormatMoney(3));
    // The unrounded sum would print 3.01.
    QCOMPARE(FormatMoney(3 * 1.004), FormatMoney(3.01));
    const QString all = doc.AllText();
    QVERIFY2(all.contains("3 items, last value 3.00, estimated value 3.00"), qPrintable(all));
    QVERIFY2(all.contains("1 item, last value 10.00, estimated value 10.00"), qPrintable(all));
    const QStringList cover = f.PageLines(doc, 0);
    QVERIFY2(HasRow(cover, {"Garage", "3", FormatMoney(3), FormatMoney(3)}),
             qPrintable(cover.join('\n')));
    // The Chair's 10.004 counts as 10.00, which makes 13.00; the unrounded amounts would add up to
    // 13.016 and print as 13.02.
    QVERIFY(HasRow(cover, {"GRAND TOTAL:", "4", FormatMoney(13), FormatMoney(13)}));
    QVERIFY(HasRow(cover, {"Total estimated value:", FormatMoney(13)}));
}

void TestInsuranceSchedule::coverDeclaresAndNamesWhatIsLeftOut() {
    TScheduleFixture f;
    TReportParams& p = f.Report("frmReport071").Params;
    p.PolicyHolder = "Ann Example";
    // The sentences wrap on the page, so line breaks are turned into blanks before whole sentences
    // are searched for.
    const QString cover = f.Run("frmReport071").PageText(0).replace('\n', ' ');
    const QString novel = "1 disposed item is not on this schedule: Novel (ID 4, disposed " +
                          FormatJulianFullYearDate(2459500.5) + ").";
    QVERIFY2(cover.contains(novel), qPrintable(cover));
    QVERIFY(cover.contains("How the estimates were made"));
    QVERIFY(cover.contains(
        "I declare that this schedule is true and complete to the best of my knowledge."));
    QVERIFY(cover.contains("Signature of Ann Example"));
    // Only what the filter would have taken: the Novel is in the attic.
    p.FilterSql = " AND n.LOCATION_ID = 2";
    QVERIFY(!f.Run("frmReport071").PageText(0).contains("not on this schedule"));
    // The text is added to the query's conditions as it stands, hence the leading AND and the
    // alias n. Because p refers to the catalogue's own parameters, the next run takes the new
    // filter.
    p.FilterSql = " AND n.LOCATION_ID = 3";
    QVERIFY(f.Run("frmReport071").PageText(0).replace('\n', ' ').contains(novel));
    // A schedule of every item leaves nothing out.
    p.FilterSql.clear();
    p.CurrentOnly = false;
    QVERIFY(!f.Run("frmReport071").PageText(0).contains("not on this schedule"));
}

void TestInsuranceSchedule::fourDigitYearsInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");  // empty: only the full year is checked
    QTest::newRow("US") << "en_US"
                        << "3/4/2003";
    QTest::newRow("UK") << "en_GB"
                        << "04/03/2003";
    QTest::newRow("Germany") << "de_DE"
                             << "04.03.2003";
    // The rows without an expected text pin no format, as the order and the separators are the
    // locale's own affair.
    for (const char* name : {"fr_FR", "ja_JP", "ru_RU", "ko_KR", "nl_NL", "C"})
        QTest::newRow(name) << name << "";
}

void TestInsuranceSchedule::fourDigitYearsInEveryLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QLocale l(locale);
    const QString text = FormatFullYearDate(QDate(2003, 3, 4), l);
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    // A year put in twice would read 20032003, and a letter y would be a piece of the date format
    // that was never filled in.
    QVERIFY2(text.contains("2003") && !text.contains("20032003") && !text.contains('y'),
             qPrintable(text));
    // An invalid date gives an empty text in each of these locales.
    QVERIFY(FormatFullYearDate(QDate(), l).isEmpty());
}

void TestInsuranceSchedule::pictureFilesDecodedSmallAndUpright() {
    TQivTestEnv env;
    // Stored on its side, 800 x 400, with an EXIF orientation that turns it upright.
    QImage side(800, 400, QImage::Format_RGB32);
    side.fill(Qt::blue);
    QImageWriter writer(env.Path("side.jpg"), "jpeg");
    // For JPEG the writer stores the turn as a mark in the file and leaves the pixels lying 800 x
    // 400, so it is up to the reader to apply it.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(side));
    // The picture comes back turned, and not enlarged though the box has room. In the smaller box
    // below, the height of 800 becomes 100 and the width of 400 follows to 50.
    QCOMPARE(ReadPictureFile(env.Path("side.jpg"), QSize(1000, 1000)).size(), QSize(400, 800));
    QCOMPARE(ReadPictureFile(env.Path("side.jpg"), QSize(100, 100)).size(), QSize(50, 100));
    QVERIFY(ReadPictureFile(env.Path("none.jpg"), QSize(100, 100)).isNull());
    WriteTextFile(env.Path("bad.jpg"), "not a picture");
    QVERIFY(ReadPictureFile(env.Path("bad.jpg"), QSize(100, 100)).isNull());
    // A plain name has no folder part. Slashes of both kinds and a drive letter are turned down,
    // whichever system the test runs on, and so are the names that stand for a folder.
    for (const char* name : {"", ".", "..", "../x.jpg", "a/b.jpg", "a\\b.jpg", "C:x.jpg"})
        QVERIFY2(!IsPlainCopyName(QString::fromLatin1(name)), name);
    QVERIFY(IsPlainCopyName("ITM1-1.jpg"));
}

void TestInsuranceSchedule::paperFollowsTheLocaleOrTheSetting_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("US") << "Automatic"
                        << "en_US" << int(QPageSize::Letter);
    QTest::newRow("Canada") << "Automatic"
                            << "en_CA" << int(QPageSize::Letter);
    QTest::newRow("UK") << "Automatic"
                        << "en_GB" << int(QPageSize::A4);
    QTest::newRow("Germany") << "Automatic"
                             << "de_DE" << int(QPageSize::A4);
    QTest::newRow("A4 in the US") << "A4"
                                  << "en_US" << int(QPageSize::A4);
    QTest::newRow("Letter in France") << "Letter"
                                      << "fr_FR" << int(QPageSize::Letter);
}

// Asks for the paper directly first, then runs a whole report under the same locale and setting to
// see that the choice reaches the document and its page size.
void TestInsuranceSchedule::paperFollowsTheLocaleOrTheSetting() {
    QFETCH(QString, choice);
    QFETCH(QString, locale);
    QFETCH(int, paper);
    QCOMPARE(int(rptlayout::SchedulePaper(choice, QLocale(locale))), paper);
    TScheduleFixture f;
    // The default locale belongs to the whole process. It is set back right after the run and
    // before the next checks, because a failing check leaves the function at once and later tests
    // would then run under this locale.
    QLocale::setDefault(QLocale(locale));
    f.Report("frmReport071").Params.PaperSize = choice;
    const TReportDocument doc = f.Run("frmReport071");
    QLocale::setDefault(QLocale::c());
    QCOMPARE(int(doc.Paper), paper);
    // Page sizes are in 1/96 inch: A4 is 793.7 x 1122.5, and Letter, 8.5 x 11 inches, is 816 x
    // 1056.
    QCOMPARE(doc.Width, paper == int(QPageSize::A4) ? 210 / 25.4 * 96 : 816.0);
    QCOMPARE(doc.Height, paper == int(QPageSize::A4) ? 297 / 25.4 * 96 : 1056.0);
}

void TestInsuranceSchedule::settingsKeptInTheirOwnSections() {
    TQivTestEnv env;
    ResetReportCatalogue();
    TReportParams& p = FindReport("frmReport071")->Params;
    // The defaults are checked first, so that the values set next all differ from them and their
    // return can only come from the file.
    QVERIFY(p.CurrentOnly && p.PolicyHolder.isEmpty() && p.PaperSize == "Automatic");
    p.PolicyHolder = "Ann";
    p.PolicyAddress = "1 High St";
    p.PolicyNumber = "P-9";
    p.CurrentOnly = false;
    p.PaperSize = "Letter";
    FindReport("frmReport080")->Params.LabelSheet = "Letter 3x10";
    {
        TIniFile ini(env.SettingsFile());
        // The second argument becomes the front part of the section names: "1" and the report's
        // name give "1-frmReport071". Reading has to use the same one.
        WriteReportSettings(ini, "1");
        QCOMPARE(ini.ReadString("1-frmReport071", "rptPOLICY_HOLDER", ""), QString("Ann"));
        QCOMPARE(ini.ReadString("1-frmReport071", "rptPAPER_SIZE", ""), QString("Letter"));
        QCOMPARE(ini.ReadString("1-frmReport080", "rptLABEL_SHEET", ""), QString("Letter 3x10"));
        // The other reports' sections stay as they were.
        QCOMPARE(ini.ReadString("1-frmReport061A", "rptPOLICY_HOLDER", "none"), QString("none"));
        // Writes the settings to disk; the reading below opens the file anew and would not see
        // them otherwise.
        QVERIFY(ini.UpdateFile());
    }
    // Puts the defaults back, so that what is found afterwards was read from the file. The report
    // is looked up again from here on, and p is not used any more.
    ResetReportCatalogue();
    {
        const TIniFile ini(env.SettingsFile());
        ReadReportSettings(ini, "1");
    }
    const TReportParams& back = FindReport("frmReport071")->Params;
    QCOMPARE(back.PolicyHolder, QString("Ann"));
    QCOMPARE(back.PolicyAddress, QString("1 High St"));
    QCOMPARE(back.PolicyNumber, QString("P-9"));
    QVERIFY(!back.CurrentOnly);
    QCOMPARE(back.PaperSize, QString("Letter"));
    QCOMPARE(FindReport("frmReport080")->Params.LabelSheet, QString("Letter 3x10"));
    // The schedule by owner keeps its default although the one by location was switched off:
    // neither takes over the other's section.
    QVERIFY(FindReport("frmReport072")->Params.CurrentOnly);
}

// Exports through the entry point of the command line, with the program's name as the first
// argument. The report is given once by its name and once by its title, and the ending of the
// output file goes with the format: a PDF, then a CSV. Zero means success.
void TestInsuranceSchedule::commandLineExport() {
    TScheduleFixture f;
    QString errors;
    const QString pdf = f.Env.Path("out.pdf");
    QCOMPARE(ExportReport(
                 {"QIV", "--export-report", "frmReport071", "--output", pdf, f.Env.Path("inv.db3")},
                 errors),
             0);
    // A missing file has size 0, so this also shows that the file was written at all.
    QVERIFY2(QFile(pdf).size() > 1000, qPrintable(errors));
    const QString csv = f.Env.Path("out.csv");
    QCOMPARE(ExportReport({"QIV", "--export-report", "Insurance Schedule by Owner", "--output", csv,
                           f.Env.Path("inv.db3")},
                          errors),
             0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Records end in CR LF, and skipping empty parts drops the piece after the last of them.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 4);  // the header and the four current items
    QVERIFY(lines.first().startsWith("ID,DESCR,CATEGORY"));
}

// The class is declared in this source and not in a header, so the moc output has to be included
// below; without it the members that Q_OBJECT declares would be undefined when linking.
QTEST_MAIN(TestInsuranceSchedule)
#include "tst_insuranceschedule.moc"
