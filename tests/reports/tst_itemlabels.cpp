// The item labels: the QR codes read back from the rendered PDF by a real decoder, on every
// sheet; texts kept inside their labels; which items get labels; the QR unit's edges.
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include "reports/LabelSheet.h"
#include "reports/QrCode.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportsTestKit.h"
#include "shell/SharedState.h"

using namespace rpttest;

namespace {

const QString kLongDescription = QStringLiteral(
    "An exceptionally long description of a grandfather clock that will never fit on any label");

// Items 1..count in the two locations; every third has a barcode; item 2's description is long.
QString LabelItemsSql(int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID, BARCODE) SELECT i, CASE i WHEN 2 "
               "THEN '%2' ELSE 'Thing ' || i END, 2 + i % 2, CASE WHEN i % 3 = 0 THEN "
               "'BC-' || i || '-XYZ' END FROM n;")
        .arg(count)
        .arg(kLongDescription);
}

QStringList ExpectedCodes(int count) {
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << (i % 3 == 0 ? QString("BC-%1-XYZ").arg(i) : QString("QIV-ITEM:%1").arg(i));
    return codes;
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

class TLabelsFixture {
public:
    explicit TLabelsFixture(int count) {
        MakeInventory(Db, Env.Path("inv.db3"), LabelItemsSql(count));
        ResetReportCatalogue();
        SelectedItemIDs.clear();
        ItemsFilterCondition.clear();
    }
    ~TLabelsFixture() {
        SelectedItemIDs.clear();
        ItemsFilterCondition.clear();
    }
    TReport& Labels() { return *FindReport("frmReport080"); }
    QString WritePdf(const QString& sheet) {
        Labels().Params.LabelSheet = sheet;
        PrepareReportData(&Db, Labels());
        const QString pdf = Env.Path("labels.pdf");
        QString error;
        if (!WriteReportPdf(&Db, Labels(), pdf, &error))
            qWarning().noquote() << error;
        return pdf;
    }
    TQivTestEnv Env;
    TSQLite3Database Db;
};

}  // namespace

class TestItemLabels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qrCodesReadBackFromThePdf_data();
    void qrCodesReadBackFromThePdf();
    void textsStayInsideTheirLabels_data();
    void textsStayInsideTheirLabels();
    void labelsForTheChosenOrFilteredItems_data();
    void labelsForTheChosenOrFilteredItems();
    void qrCodeModulesAndQuietZone();
};

void TestItemLabels::qrCodesReadBackFromThePdf_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("pageWidth");  // points
    QTest::newRow("A4 3x8") << "A4 3x8" << 2 << 595.0;
    QTest::newRow("Letter 3x10") << "Letter 3x10" << 1 << 612.0;
    QTest::newRow("A4 3x7") << "A4 3x7" << 2 << 595.0;
}

void TestItemLabels::qrCodesReadBackFromThePdf() {
    QFETCH(QString, sheet);
    QFETCH(int, pages);
    QFETCH(double, pageWidth);
    QVERIFY2(!Tool("pdftoppm").isEmpty(), "pdftoppm (poppler-utils) is needed");
    QVERIFY2(!Tool("zbarimg").isEmpty(), "zbarimg (zbar-tools) is needed");
    TLabelsFixture f(28);
    const QString pdf = f.WritePdf(sheet);
    const std::vector<TPdfPage> read = ReadPdfPages(pdf);
    QCOMPARE(int(read.size()), pages);
    QVERIFY(qAbs(read.front().Size.width() - pageWidth) < 1);
    QProcess render;
    render.start(Tool("pdftoppm"), {"-r", "300", "-png", pdf, f.Env.Path("page")});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    // Each label is read on its own, as a scanner held over it reads it: a whole page of small
    // codes side by side is more than the decoder looks for at once.
    const QStringList images = QDir(f.Env.Dir.path()).entryList({"page*.png"}, QDir::Files);
    QCOMPARE(images.size(), pages);
    const TLabelSheet& layout = FindLabelSheet(sheet);
    QStringList crops;
    for (const QString& name : images) {
        const QImage page(f.Env.Path(name));
        QVERIFY(!page.isNull());
        for (int i = 0; i < layout.PerSheet(); ++i) {
            const QRectF r = layout.LabelRect(i);
            const QRect pixels(int(r.x() * 300 / 96), int(r.y() * 300 / 96),
                               int(r.width() * 300 / 96), int(r.height() * 300 / 96));
            const QString crop = f.Env.Path(QString("%1-label%2.png").arg(name).arg(i));
            QVERIFY(page.copy(pixels).save(crop));
            crops << crop;
        }
    }
    QProcess zbar;
    zbar.start(Tool("zbarimg"), QStringList({"--raw", "-q"}) + crops);
    QVERIFY(zbar.waitForFinished(120000));
    QStringList decoded =
        QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList expected = ExpectedCodes(28);
    decoded.sort();
    expected.sort();
    QCOMPARE(decoded, expected);
}

void TestItemLabels::textsStayInsideTheirLabels_data() {
    QTest::addColumn<QString>("sheet");
    QTest::newRow("A4 3x8") << "A4 3x8";
    QTest::newRow("Letter 3x10") << "Letter 3x10";
}

void TestItemLabels::textsStayInsideTheirLabels() {
    QFETCH(QString, sheet);
    QVERIFY2(!Tool("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
    TLabelsFixture f(6);
    const std::vector<TPdfPage> pages = ReadPdfPages(f.WritePdf(sheet));
    QCOMPARE(int(pages.size()), 1);
    const TLabelSheet& layout = FindLabelSheet(sheet);
    // Label rectangles in points; every word must lie inside the one its left edge starts in.
    std::vector<QRectF> labels;
    for (int i = 0; i < layout.PerSheet(); ++i) {
        const QRectF r = layout.LabelRect(i);
        labels.emplace_back(r.x() * 0.75, r.y() * 0.75, r.width() * 0.75, r.height() * 0.75);
    }
    int words = 0;
    bool shortened = false;
    for (const TPdfLine& line : pages.front().Lines) {
        // Lines join words at one height across labels: look at each word on its own again.
        const QRectF& b = line.Box;
        const auto home = std::find_if(labels.begin(), labels.end(), [&](const QRectF& l) {
            return l.contains(QPointF(b.left() + 0.5, b.center().y()));
        });
        QVERIFY2(home != labels.end(), qPrintable(line.Text));
        ++words;
        shortened = shortened || line.Text.contains(QChar(0x2026)) || line.Text.contains("...");
        QVERIFY(b.left() >= home->left() - 0.5);
    }
    QVERIFY(words > 0);
    // Per word: pdftotext -bbox gives each its own box, so read them without joining.
    QProcess p;
    p.start(Tool("pdftotext"), {"-bbox", f.Env.Path("labels.pdf"), "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">");
    int checked = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        const auto home = std::find_if(labels.begin(), labels.end(), [&](const QRectF& l) {
            return l.contains(QPointF(box.left() + 0.5, box.center().y()));
        });
        QVERIFY(home != labels.end());
        // Nothing reaches into the next label.
        QVERIFY2(box.right() <= home->right() + 0.5 && box.bottom() <= home->bottom() + 0.5,
                 qPrintable(m.captured(0)));
        ++checked;
    }
    QVERIFY(checked > 20);
    // The long description is shortened, not wrapped into its neighbours.
    QVERIFY(shortened);
    QVERIFY(!html.contains("label</word>"));
}

void TestItemLabels::labelsForTheChosenOrFilteredItems_data() {
    QTest::addColumn<QVector<qint64>>("selected");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << QVector<qint64>() << "" << QStringList({"1", "2", "3", "4", "5"});
    QTest::newRow("filter") << QVector<qint64>() << " AND A.LOCATION_ID = 2"
                            << QStringList({"2", "4"});
    QTest::newRow("chosen rows win")
        << QVector<qint64>({5, 1}) << " AND A.LOCATION_ID = 2" << QStringList({"1", "5"});
}

void TestItemLabels::labelsForTheChosenOrFilteredItems() {
    QFETCH(QVector<qint64>, selected);
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    TLabelsFixture f(5);
    SelectedItemIDs = selected;
    ItemsFilterCondition = filter;
    const TReportDocument doc = RunReport(&f.Db, f.Labels());
    QCOMPARE(Rows(f.Db, "SELECT ID FROM " + WorkTableName(0) + ";"), ids);
    QStringList printed;
    for (const QString& line : doc.PageText(0).split('\n'))
        if (line.startsWith("ID "))
            printed << line.mid(3);
    QCOMPARE(printed, ids);
    QVERIFY(doc.FooterElements(0).empty());
}

void TestItemLabels::qrCodeModulesAndQuietZone() {
    const TQrCode code = TQrCode::Encode("QIV-ITEM:1");
    QCOMPARE(code.Size(), 21);  // version 1
    QCOMPARE(code.SizeWithQuietZone(), 29);
    // The finder pattern's corner is dark, the quiet zone around the modules stays white.
    QVERIFY(code.IsDark(0, 0) && code.IsDark(6, 6) && !code.IsDark(7, 7));
    const QRectF area(10, 20, 290, 290);
    const std::vector<QRectF> runs = code.DarkRuns(area);
    QVERIFY(!runs.empty());
    QRectF bounds;
    for (const QRectF& r : runs) bounds |= r;
    QCOMPARE(bounds, QRectF(50, 60, 210, 210));
    QVERIFY(TQrCode::Encode(QByteArray()).IsEmpty());
    QVERIFY(TQrCode::Encode(QByteArray(4000, 'x')).IsEmpty());   // more than a symbol holds
    QVERIFY(!TQrCode::Encode(QByteArray(2000, 'x')).IsEmpty());  // version 40 at level M
}

QTEST_MAIN(TestItemLabels)
#include "tst_itemlabels.moc"
