// The end of a grouped report: the last group's sub-total and the grand total never fill the
// last page alone, whatever the number of items; the composer's keeping of a closing band with
// the bands before it.
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportsTestKit.h"

using namespace rpttest;

namespace {

// Item id in the codes 2 and 3 of every table by turns, disposed or not, with one to four
// lines of notes (cards of four heights).
QString ItemSql(int id, bool disposed) {
    const int code = 2 + id % 2;
    return QStringLiteral(
               "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, "
               "OWNER_ID, DT_DISPOSED, NOTES) VALUES (%1, 'Thing %1', %2, %2, %2, %2, %3, "
               "rtrim(replace(printf('%.*c', %1 % 4 + 1, 'x'), 'x', 'Noted' || char(10)), "
               "char(10)));"
               "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (%1, 2, "
               "2459000.5 + %1, 10);")
        .arg(id)
        .arg(code)
        .arg(disposed ? QStringLiteral("2459500.5") : QStringLiteral("NULL"));
}

// Lines that start so, not counting the name of an item going on from the page before.
int Lines(const QString& text, const QString& start) {
    int count = 0;
    // Pages are joined by form feeds.
    for (const QString& line : text.split(QRegularExpression("[\n\f]")))
        count += line.startsWith(start) && !line.endsWith(" (continued)");
    return count;
}

TReportBand Band(qreal height, const QString& text) {
    TReportBand band;
    band.AddText(0, 0, 100, text, RptFont(13));
    band.Height = height;
    return band;
}

}  // namespace

class TestReportLastPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastLineGoesWithTheTotals_data();
    void lastLineGoesWithTheTotals();
    void lastLinesOfLongNotesGoWithTheTotals();
    void closingBandTakesThePreviousBandsWithIt();
};

void TestReportLastPage::lastLineGoesWithTheTotals_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("disposed");
    QTest::addColumn<int>("upTo");  // items: enough for a few pages
    QTest::newRow("concise by owner, current") << "frmReport032B" << false << 120;
    QTest::newRow("items and values by subcategory, disposed") << "frmReport043C" << true << 60;
    QTest::newRow("full details by category") << "frmReport060A" << false << 30;
    QTest::newRow("full details by location, disposed") << "frmReport061C" << true << 30;
}

// From one item to a few pages of them, one more at a time: every count lands the end of the
// report somewhere else on its page, among them right at its bottom.
void TestReportLastPage::lastLineGoesWithTheTotals() {
    QFETCH(QString, report);
    QFETCH(bool, disposed);
    QFETCH(int, upTo);
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"));
    ResetReportCatalogue();
    for (int id = 1; id <= upTo; ++id) {
        db.Execute(ItemSql(id, disposed));
        const TReportDocument doc = RunReport(&db, *FindReport(report), QDate(2026, 3, 4));
        const QString last = doc.PageText(doc.PageCount - 1);
        QCOMPARE(Lines(last, "GRAND TOTAL:"), 1);
        QCOMPARE(Lines(doc.AllText(), "Sub-Total for "), std::min(id, 2));
        // Above the last sub-total, the last page prints an item's line (each item's value,
        // or a valuation, is 10.00; no heading or name going on prints a value).
        const QStringList lines = last.split('\n');
        const auto subTotal = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith("Sub-Total for ");
        });
        QVERIFY(subTotal != lines.end());
        const auto values = std::count(lines.begin(), subTotal, FormatMoney(10.0));
        QVERIFY2(values > 0, qPrintable(QString("%1 items:\n%2").arg(id).arg(last)));
    }
}

// One item whose notes go on over pages: wherever they end, their last lines, and only those,
// move to the totals' page, and not a line is lost or printed twice.
void TestReportLastPage::lastLinesOfLongNotesGoWithTheTotals() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"),
                  "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID) VALUES (1, 'Clock', 2);");
    ResetReportCatalogue();
    QStringList notes;
    for (int lines = 1; lines <= 130; ++lines) {
        notes << QString("note line %1").arg(lines, 3, 10, QChar('0'));
        std::unique_ptr<TSQLite3Statement> set(db.Prepare("UPDATE tblITEMS SET NOTES = ?;"));
        set->BindText(1, notes.join('\n'));
        QCOMPARE(set->Step(), 101);
        if (lines < 40)
            continue;  // one page
        const TReportDocument doc = RunReport(&db, *FindReport("frmReport060A"), QDate(2026, 3, 4));
        const QString all = doc.AllText();
        QCOMPARE(Lines(all, "note line "), lines);
        const QStringList last = doc.PageText(doc.PageCount - 1).split('\n');
        const auto subTotal = std::find_if(last.begin(), last.end(), [](const QString& l) {
            return l.startsWith("Sub-Total for ");
        });
        QVERIFY(subTotal != last.end());
        QVERIFY2(subTotal != last.begin() && (subTotal - 1)->startsWith("note line "),
                 qPrintable(QString("%1 lines:\n%2").arg(lines).arg(last.join('\n'))));
        QVERIFY(all.indexOf(notes.back()) < all.indexOf("Sub-Total for "));
        // Lines that go on from the page before go under the item's name.
        if (!last.contains("note line 001"))
            QVERIFY(last.contains("Clock (continued)"));
    }
}

void TestReportLastPage::closingBandTakesThePreviousBandsWithIt() {
    TReportDocument doc;
    TReportComposer composer(doc);
    const qreal page = composer.Room();
    // A heading kept with the line after it, the line, then totals that do not fit below.
    composer.Add(Band(page - 300, "filler"));
    composer.Add(Band(100, "heading"), 100);
    composer.Add(Band(150, "last line"));
    composer.AddKeptWithPrevious(Band(80, "totals"));
    composer.Finish("T", QString(), "today");
    QCOMPARE(doc.PageCount, 2);
    QCOMPARE(doc.PageText(0).split('\n').first(), QString("filler"));
    QVERIFY(!doc.PageText(0).contains("heading"));
    QVERIFY(doc.PageText(1).startsWith("heading\nlast line\ntotals"));

    // A band that starts its page's body is not moved: it would leave the same page behind.
    TReportDocument alone;
    TReportComposer again(alone);
    again.Add(Band(again.Room() - 50, "first"));
    again.AddKeptWithPrevious(Band(100, "totals"));
    again.Finish("T", QString(), "today");
    QCOMPARE(alone.PageCount, 2);
    QCOMPARE(alone.PageText(0).split('\n').first(), QString("first"));
    QVERIFY(alone.PageText(1).startsWith("totals"));
}

QTEST_MAIN(TestReportLastPage)
#include "tst_reportlastpage.moc"
