// The PDF export lays a report out once: for reports of every family long enough to run over
// many pages (items that go on over pages, sub-lists, pictures, labels, a schedule), the file
// holds the same pages with the same texts in the same places, "page / pages" footers included,
// as the two-pass writer that counted the pages in a first layout and painted them in a second.
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"
#include "reports/ReportsTestKit.h"
#include "shell/SharedState.h"

using namespace rpttest;

namespace {

// Long notes every seventh item (a card that goes on over the next page), a document and a
// picture every fifth, and a product barcode every third.
QString Fixture(int count) {
    return ManyItemsSql(count) +
           QStringLiteral(
               "UPDATE tblITEMS SET NOTES = NOTES || ' ' || substr(replace(hex(zeroblob(600)), "
               "'00', 'a long line of words '), 1, 9000) WHERE ID % 7 = 0;"
               "UPDATE tblITEMS SET BARCODE = '40063813' || ID WHERE ID % 3 = 0;"
               "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, ORIG_FILENAME, DOCTYPE_ID) "
               "SELECT ID, 2460000.5, 'Receipt of ' || ID, 'receipt' || ID || '.pdf', 2 FROM "
               "tblITEMS WHERE ID % 5 = 0;"
               "INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, ORIG_FILENAME) SELECT ID, "
               "2460000.5, 'Front of ' || ID, 'front' || ID || '.jpg' FROM tblITEMS WHERE ID % 5 "
               "= 1;"
               "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) SELECT 2, 1990 + i, i "
               "FROM (WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
               "30) SELECT i FROM n);");
}

// The writer as it was: a first layout counts the pages, a second paints them as they come,
// each text laid out again in its rectangle.
bool WriteTwoPasses(TSQLite3Database* db, const TReport& report, const QString& file) {
    TReportDocument counted;
    counted.PageSink = [](TReportPage&&) {};
    ComposeReport(db, report, counted);
    return WritePdfPages(PdfSetupOf(counted), file, [&](TReportPagePainter& painter) {
        TReportDocument doc;
        doc.KnownPageCount = counted.PageCount;
        int index = 0;
        doc.PageSink = [&](TReportPage&& page) {
            for (TReportElement& e : page.Elements) e.AtOrigin = false;
            painter.Paint(doc, page, index++);
        };
        ComposeReport(db, report, doc);
    });
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

}  // namespace

class TestReportSingleLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samePagesAsTwoPasses_data();
    void samePagesAsTwoPasses();
};

void TestReportSingleLayout::samePagesAsTwoPasses_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("rates") << "frmReport010" << false;
    QTest::newRow("codes") << "frmReport020" << false;
    QTest::newRow("concise, documents and pictures") << "frmReport030A" << true;
    QTest::newRow("items and values") << "frmReport041B" << false;
    QTest::newRow("sums") << "frmReport052A" << false;
    QTest::newRow("full details") << "frmReport060A" << false;
    QTest::newRow("full details, documents and pictures") << "frmReport063A" << true;
    QTest::newRow("insurance schedule") << "frmReport071" << true;
    QTest::newRow("item labels") << "frmReport080" << false;
}

void TestReportSingleLayout::samePagesAsTwoPasses() {
    QFETCH(QString, report);
    QFETCH(bool, pictures);
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty() &&
                 !QStandardPaths::findExecutable("pdfinfo").isEmpty(),
             "pdftotext and pdfinfo (poppler-utils) are needed");
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"), Fixture(120));
    ResetReportCatalogue();
    SelectedItemIDs.clear();
    ItemsFilterCondition.clear();
    TReport& r = *FindReport(report);
    r.Params.IncludeDocs = pictures;
    r.Params.IncludeImages = pictures;
    r.Params.CurrentOnly = false;
    r.Params.IncludeFtr1B = true;
    r.Params.Ftr1B = QStringLiteral("Kept in the study");
    PrepareReportData(&db, r);

    const QString once = env.Path("once.pdf");
    const QString twice = env.Path("twice.pdf");
    QString error;
    QVERIFY2(WriteReportPdf(&db, r, once, &error), qPrintable(error));
    QVERIFY(WriteTwoPasses(&db, r, twice));

    const int pages = PdfPageCount(twice);
    QVERIFY2(pages >= 3 || report == "frmReport020" || report == "frmReport010" ||
                 report == "frmReport052A",
             qPrintable(QString::number(pages)));
    QCOMPARE(PdfPageCount(once), pages);
    const QString text = PdfText(once);
    QVERIFY(!text.isEmpty());
    QCOMPARE(text, PdfText(twice));
    // Word by word in the same places.
    const std::vector<TPdfPage> a = ReadPdfPages(once);
    const std::vector<TPdfPage> b = ReadPdfPages(twice);
    QCOMPARE(a.size(), b.size());
    for (size_t p = 0; p < a.size(); ++p) {
        QCOMPARE(a[p].Lines.size(), b[p].Lines.size());
        for (size_t l = 0; l < a[p].Lines.size(); ++l) {
            const TPdfLine& x = a[p].Lines[l];
            const TPdfLine& y = b[p].Lines[l];
            const QString where = QString("page %1: \"%2\" at %3,%4, \"%5\" at %6,%7")
                                      .arg(p + 1)
                                      .arg(x.Text)
                                      .arg(x.Box.left())
                                      .arg(x.Box.top())
                                      .arg(y.Text)
                                      .arg(y.Box.left())
                                      .arg(y.Box.top());
            QVERIFY2(x.Text == y.Text && qAbs(x.Box.left() - y.Box.left()) < 0.05 &&
                         qAbs(x.Box.top() - y.Box.top()) < 0.05 &&
                         qAbs(x.Box.right() - y.Box.right()) < 0.05,
                     qPrintable(where));
        }
    }
    // Every page but a label sheet's ends with its "page / pages".
    if (report != "frmReport080")
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1 ?/ ?%1\\b").arg(pages))),
                 qPrintable(text.right(400)));
}

QTEST_MAIN(TestReportSingleLayout)
#include "tst_reportsinglelayout.moc"
