// The item labels: the QR codes read back from the rendered PDF by a real decoder, on every
// sheet, each naming its one item even where items share a product barcode; the Avery sheets
// measured on the rendered page; no ink near the paper's edge; the alignment test page; texts
// kept inside their labels; which items get labels; the QR unit's edges.
#include <QDir>
#include <QFileInfo>
#include <QImage>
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

const QString kSharedBarcode = QStringLiteral("4006381333931");

// Items 1..count in the two locations; every third has the same product barcode (copies of one
// book); item 2's description is long.
QString LabelItemsSql(int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID, BARCODE) SELECT i, CASE i WHEN 2 "
               "THEN '%2' ELSE 'Thing ' || i END, 2 + i % 2, CASE WHEN i % 3 = 0 THEN '%3' END "
               "FROM n;")
        .arg(count)
        .arg(kLongDescription)
        .arg(kSharedBarcode);
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

constexpr int Dpi = 300;

QRect ToPixels(const QRectF& mm) {
    const qreal k = Dpi / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toRect();
}

QRect PixelsOf(const QRectF& px96) {
    const qreal k = Dpi / 96.0;
    return QRectF(px96.x() * k, px96.y() * k, px96.width() * k, px96.height() * k).toRect();
}

// The pages of the PDF as grey images at Dpi.
std::vector<QImage> RenderPages(const QString& pdf, const QString& prefix) {
    QProcess render;
    render.start(Tool("pdftoppm"), {"-r", QString::number(Dpi), "-gray", "-png", pdf, prefix});
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {};
    const QFileInfo base(prefix);
    std::vector<QImage> pages;
    for (const QString& name :
         QDir(base.path()).entryList({base.fileName() + "*.png"}, QDir::Files, QDir::Name))
        pages.push_back(
            QImage(base.path() + "/" + name).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}

// What a decoder reads in each crop of the pages, one text a crop ("" where it reads nothing):
// each label is read on its own, as a scanner held over it reads it.
QStringList DecodeCrops(const std::vector<QImage>& pages, const std::vector<QRect>& crops,
                        const QString& folder) {
    QStringList files;
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < crops.size(); ++i) {
            files << QString("%1/crop-%2-%3.png").arg(folder).arg(p).arg(i, 3, 10, QChar('0'));
            pages[p].copy(crops[i]).save(files.back());
        }
    QStringList read;
    for (const QString& file : files) {
        QProcess zbar;
        zbar.start(Tool("zbarimg"), {"--raw", "-q", file});
        zbar.waitForFinished(60000);
        read << QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
    return read;
}

// The box around every pixel darker than paper white.
QRect InkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (line[x] < 230)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

bool DarkNear(const QImage& page, int x, int y, int reach = 3) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (page.valid(x + dx, y + dy) && qGray(page.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

class TLabelsFixture {
public:
    explicit TLabelsFixture(int count) {
        MakeInventory(Db, Env.Path("inv.db3"), count > 0 ? LabelItemsSql(count) : QString());
        ResetReportCatalogue();
        SelectedItemIDs.clear();
        ItemsFilterCondition.clear();
    }
    ~TLabelsFixture() {
        SelectedItemIDs.clear();
        ItemsFilterCondition.clear();
    }
    TReport& Labels() { return *FindReport("frmReport080"); }
    QString WritePdf(const QString& sheet, bool alignmentTest = false) {
        Labels().Params.LabelSheet = sheet;
        Labels().Params.LabelAlignmentTest = alignmentTest;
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
    void productBarcodePrintedBeneath();
    void averySheetsWhereAverySaysOnThePage_data();
    void averySheetsWhereAverySaysOnThePage();
    void noInkNearThePapersEdge_data();
    void noInkNearThePapersEdge();
    void alignmentTestIsOnePageOfOutlines();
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
    QTest::newRow("Avery L7160") << "Avery L7160" << 2 << 595.0;
    QTest::newRow("Avery L7163") << "Avery L7163" << 2 << 595.0;
}

// Every label names its own item, in sheet order, though every third item carries the same
// product barcode.
void TestItemLabels::qrCodesReadBackFromThePdf() {
    QFETCH(QString, sheet);
    QFETCH(int, pages);
    QFETCH(double, pageWidth);
    QVERIFY2(!Tool("pdftoppm").isEmpty(), "pdftoppm (poppler-utils) is needed");
    QVERIFY2(!Tool("zbarimg").isEmpty(), "zbarimg (zbar-tools) is needed");
    const int count = 28;
    TLabelsFixture f(count);
    const QString pdf = f.WritePdf(sheet);
    const std::vector<TPdfPage> read = ReadPdfPages(pdf);
    QCOMPARE(int(read.size()), pages);
    QVERIFY(qAbs(read.front().Size.width() - pageWidth) < 1);
    const std::vector<QImage> images = RenderPages(pdf, f.Env.Path("page"));
    QCOMPARE(int(images.size()), pages);
    const TLabelSheet& layout = FindLabelSheet(sheet);
    std::vector<QRect> crops;
    for (int i = 0; i < layout.PerSheet(); ++i) crops.push_back(PixelsOf(layout.LabelRect(i)));
    QStringList decoded = DecodeCrops(images, crops, f.Env.Dir.path());
    QStringList expected;
    for (int i = 1; i <= pages * layout.PerSheet(); ++i)
        expected << (i <= count ? QString("QIV-ITEM:%1").arg(i) : QString());
    QCOMPARE(decoded, expected);
}

// The product barcode is printed as text under the label's other lines, on the labels of the
// items that have one.
void TestItemLabels::productBarcodePrintedBeneath() {
    QVERIFY2(!Tool("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
    TLabelsFixture f(7);
    const std::vector<TPdfPage> pages = ReadPdfPages(f.WritePdf("Avery L7160"));
    QCOMPARE(int(pages.size()), 1);
    const TLabelSheet& layout = FindLabelSheet("Avery L7160");
    QStringList holders;
    for (const TPdfLine& line : pages.front().Lines) {
        for (int i = 0; i < layout.PerSheet(); ++i) {
            const QRectF r = layout.LabelRect(i);
            const QRectF points(r.x() * 0.75, r.y() * 0.75, r.width() * 0.75, r.height() * 0.75);
            if (line.Text.contains(kSharedBarcode) && points.contains(line.Box.center()))
                holders << QString::number(i + 1);
        }
        QVERIFY2(!line.Text.contains("QIV-ITEM"), qPrintable(line.Text));
    }
    QCOMPARE(holders, QStringList({"3", "6"}));
    // Beneath the ID, description and location of its label.
    const auto lineOf = [&](const QString& text) {
        for (const TPdfLine& line : pages.front().Lines)
            if (line.Text.contains(text))
                return line.Box;
        return QRectF();
    };
    QVERIFY(lineOf(kSharedBarcode).top() > lineOf("Thing 3").bottom());
}

void TestItemLabels::averySheetsWhereAverySaysOnThePage_data() {
    // Avery's own figures, in millimetres.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("gap");
    QTest::newRow("L7160") << "Avery L7160" << 3 << 7 << 63.5 << 38.1 << 7.25 << 15.15 << 2.5;
    QTest::newRow("L7163") << "Avery L7163" << 2 << 7 << 99.1 << 38.1 << 4.65 << 15.15 << 2.5;
}

// The labels stand where the sheet's labels are: each label's code is read from a crop of
// exactly that label, and the alignment page's outlines run along its edges.
void TestItemLabels::averySheetsWhereAverySaysOnThePage() {
    QFETCH(QString, sheet);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, side);
    QFETCH(double, top);
    QFETCH(double, gap);
    QVERIFY2(!Tool("pdftoppm").isEmpty() && !Tool("zbarimg").isEmpty(),
             "pdftoppm and zbarimg are needed");
    // The figures fill an A4 sheet: side margins and gaps, top and bottom margins.
    QCOMPARE(qRound((2 * side + columns * width + (columns - 1) * gap) * 100), 21000);
    QCOMPARE(qRound((2 * top + rows * height) * 100), 29700);
    std::vector<QRect> labels;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            labels.push_back(
                ToPixels(QRectF(side + c * (width + gap), top + r * height, width, height)));
    TLabelsFixture f(columns * rows);
    const std::vector<QImage> sheets = RenderPages(f.WritePdf(sheet), f.Env.Path("labels"));
    QCOMPARE(int(sheets.size()), 1);
    QStringList expected;
    for (int i = 1; i <= columns * rows; ++i) expected << QString("QIV-ITEM:%1").arg(i);
    QCOMPARE(DecodeCrops(sheets, labels, f.Env.Dir.path()), expected);
    // Nothing of a label reaches over its edge or into the gap beside it.
    for (const QRect& label : labels) {
        const QRect ink = InkBounds(sheets.front().copy(label.adjusted(-20, -2, 20, 2)));
        QVERIFY(ink.left() >= 20 && ink.right() < label.width() + 20);
    }

    const std::vector<QImage> outlines =
        RenderPages(f.WritePdf(sheet, true), f.Env.Path("outlines"));
    QCOMPARE(int(outlines.size()), 1);
    const QImage& page = outlines.front();
    const int inside = qRound(1.5 * Dpi / 25.4);
    for (const QRect& label : labels) {
        const QPoint mid = label.center();
        // Each edge is drawn where it belongs; 1.5 mm inside it the paper is white.
        QVERIFY(DarkNear(page, label.left(), mid.y() - inside));
        QVERIFY(DarkNear(page, label.right(), mid.y() - inside));
        QVERIFY(DarkNear(page, mid.x() - inside, label.top()));
        QVERIFY(DarkNear(page, mid.x() - inside, label.bottom()));
        QVERIFY(!DarkNear(page, label.left() + inside, mid.y() - inside, 1));
        QVERIFY(!DarkNear(page, label.right() - inside, mid.y() - inside, 1));
        QVERIFY(!DarkNear(page, mid.x() - inside, label.top() + inside, 1));
        QVERIFY(!DarkNear(page, mid.x() - inside, label.bottom() - inside, 1));
    }
}

void TestItemLabels::noInkNearThePapersEdge_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("alignmentTest");
    // The edge-to-edge sheets' outer labels reach the paper's edges.
    QTest::newRow("A4 3x8") << "A4 3x8" << false;
    QTest::newRow("A4 3x8 alignment test") << "A4 3x8" << true;
    QTest::newRow("A4 3x7") << "A4 3x7" << false;
    QTest::newRow("A4 3x7 alignment test") << "A4 3x7" << true;
}

// All ink at least 4 mm from every edge of the paper, where printers can print, with every
// label of the sheet filled to its right end by a long description of narrow letters.
void TestItemLabels::noInkNearThePapersEdge() {
    QFETCH(QString, sheet);
    QFETCH(bool, alignmentTest);
    QVERIFY2(!Tool("pdftoppm").isEmpty(), "pdftoppm (poppler-utils) is needed");
    TLabelsFixture f(0);
    f.Db.Execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT "
            "INTO tblITEMS (ID, DESCR, LOCATION_ID, BARCODE) SELECT 99999000 + i, "
            "replace(printf('%.80c', 'l'), ' ', 'l'), 2, '%2' FROM n;")
            .arg(FindLabelSheet(sheet).PerSheet())
            .arg(kSharedBarcode));
    const std::vector<QImage> pages =
        RenderPages(f.WritePdf(sheet, alignmentTest), f.Env.Path("page"));
    QCOMPARE(int(pages.size()), 1);
    const QImage& page = pages.front();
    const QRect ink = InkBounds(page);
    QVERIFY(!ink.isEmpty());
    // 4 mm is 47.2 pixels; the renderer's smoothing may darken the one pixel an edge ends in.
    const int margin = int(4.0 * Dpi / 25.4) - 1;
    QVERIFY2(ink.left() >= margin && ink.top() >= margin &&
                 page.width() - 1 - ink.right() >= margin &&
                 page.height() - 1 - ink.bottom() >= margin,
             qPrintable(QString("ink %1,%2 - %3,%4 on %5 x %6")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.right())
                            .arg(ink.bottom())
                            .arg(page.width())
                            .arg(page.height())));
    // ... and the outer labels still print up to that margin (narrow letters shortened to the
    // label's end), not only the inner ones.
    QVERIFY(page.width() - 1 - ink.right() < margin + 1.5 * Dpi / 25.4);
}

// One page whatever the number of items: the numbered outlines of the sheet's labels, no codes.
void TestItemLabels::alignmentTestIsOnePageOfOutlines() {
    QVERIFY2(!Tool("pdftoppm").isEmpty() && !Tool("zbarimg").isEmpty(),
             "pdftoppm and zbarimg are needed");
    TLabelsFixture f(30);  // two sheets of labels
    const QString pdf = f.WritePdf("A4 3x8", true);
    const std::vector<TPdfPage> pages = ReadPdfPages(pdf);
    QCOMPARE(int(pages.size()), 1);
    QStringList numbers;
    for (const TPdfLine& line : pages.front().Lines) numbers += line.Text.split(' ');
    std::sort(numbers.begin(), numbers.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList expected;
    for (int i = 1; i <= 24; ++i) expected << QString::number(i);
    QCOMPARE(numbers, expected);
    const std::vector<QImage> images = RenderPages(pdf, f.Env.Path("page"));
    QCOMPARE(int(images.size()), 1);
    QCOMPARE(DecodeCrops(images, {images.front().rect()}, f.Env.Dir.path()), QStringList({""}));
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
    // The one picture painted for the code: a pixel a module, black the dark ones, the quiet
    // zone white.
    const QImage modules = code.ModuleImage();
    QCOMPARE(modules.size(), QSize(29, 29));
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x) {
            const int mx = x - TQrCode::QuietZone;
            const int my = y - TQrCode::QuietZone;
            const bool dark = mx >= 0 && my >= 0 && mx < 21 && my < 21 && code.IsDark(mx, my);
            QVERIFY2(modules.pixel(x, y) == (dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255)),
                     qPrintable(QString("module %1, %2").arg(x).arg(y)));
        }
    QVERIFY(TQrCode().ModuleImage().isNull());
    QVERIFY(TQrCode::Encode(QByteArray()).IsEmpty());
    QVERIFY(TQrCode::Encode(QByteArray(4000, 'x')).IsEmpty());   // more than a symbol holds
    QVERIFY(!TQrCode::Encode(QByteArray(2000, 'x')).IsEmpty());  // version 40 at level M
}

QTEST_MAIN(TestItemLabels)
#include "tst_itemlabels.moc"
