// The preview's page store: every field of every kind of element comes back as it went in; and a
// schedule page shown in the preview (and saved from it) places its pictures exactly as the export
// without a window does, in their own proportions.
#include <QImageWriter>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPageStore.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportsTestKit.h"
#include "storage/InventoryDatabase.h"

using namespace rpttest;

namespace {

// Each field of the element by name: an element field that is added later stops this from
// compiling until the comparison (and so the round trip below) covers it.
QStringList Differences(const TReportElement& a, const TReportElement& b) {
    const auto& [type, rect, value, font, flags, penWidth, imageKey, fitImage, origin, atOrigin] =
        a;
    const auto& [type2, rect2, value2, font2, flags2, penWidth2, imageKey2, fitImage2, origin2,
                 atOrigin2] = b;
    QStringList differ;
    if (type != type2)
        differ << "Type";
    if (rect != rect2)
        differ << "Rect";
    if (value != value2)
        differ << "Value";
    // Only texts have a font to keep.
    if (type == TReportElement::Text && font.key() != font2.key())
        differ << "Font";
    if (flags != flags2)
        differ << "Flags";
    if (penWidth != penWidth2)
        differ << "PenWidth";
    if (imageKey != imageKey2)
        differ << "ImageKey";
    if (fitImage != fitImage2)
        differ << "FitImage";
    if (origin != origin2)
        differ << "Origin";
    if (atOrigin != atOrigin2)
        differ << "AtOrigin";
    return differ;
}

// An element whose every field is unlike the default one's, and unlike its neighbours'.
TReportElement Unusual(TReportElement::Kind kind, int n) {
    TReportElement e;
    e.Type = kind;
    e.Rect = QRectF(10.25 + n, 20.5 + n, 300.75 - n, 40.125 + n);
    e.Value = QString::fromUtf8("Zoë's value %1").arg(n);
    e.Font = RptFont(11 + n, n % 2 == 0, n % 2 == 1);
    e.Flags = int(Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap) + n;
    e.PenWidth = 2.5 + n;
    e.ImageKey = 1234567890123LL + n;
    e.FitImage = !TReportElement().FitImage;
    e.Origin = QPointF(11.5 + n, 33.25 + n);
    e.AtOrigin = !TReportElement().AtOrigin;
    return e;
}

// A portrait phone photo and a 3:2 camera photo, the latter stored on its side with an EXIF
// orientation that turns it upright, as cameras write them.
const QSize kPortrait(900, 1600);
const QSize kLandscape(1500, 1000);

const QString kItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, LOCATION_ID, OWNER_ID) VALUES "
    "(1, 'Guitar', 2, 2, 2), (2, 'Camera', 2, 2, 2);"
    "INSERT INTO tblIMAGES (ID, ITEM_ID, DESCR, IMG_FILENAME) VALUES "
    "(1, 1, 'Front view', 'ITM1-IMG1.jpg'), (2, 2, 'Front view', 'ITM2-IMG2.jpg');");

// The box of the pixels near colour on a page image; empty when there are none.
QRect ColourBox(const QImage& page, QColor colour) {
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(line[x]);
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60 &&
                qAbs(c.blue() - colour.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Page (1-based) of a PDF file as pdftoppm draws it at 96 dpi: one pixel a layout unit.
QImage PdfPageImage(const QString& pdf, int page, const QString& prefix) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftoppm"),
            {"-r", "96", "-f", QString::number(page), "-l", QString::number(page), "-png",
             "-singlefile", pdf, prefix});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestReportPageStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFieldComesBack();
    void previewAndExportPlacePicturesAlike();
};

void TestReportPageStore::everyFieldComesBack() {
    TReportPage page;
    const TReportElement::Kind kinds[] = {TReportElement::Text, TReportElement::Line,
                                          TReportElement::Image, TReportElement::Box};
    for (int n = 0; n < 8; ++n) page.Elements.push_back(Unusual(kinds[n % 4], n));
    // And the defaults, which must not pick up anything of their neighbours.
    page.Elements.push_back(TReportElement());
    // In memory (the preview's) and in a temporary file (the export's), read in any order.
    for (const bool onDisk : {false, true}) {
        TReportPageStore store;
        if (onDisk)
            QVERIFY(store.KeepOnDisk());
        store.Add(TReportPage());
        store.Add(page);
        store.Add(page);
        QCOMPARE(store.Count(), 3);
        QVERIFY(store.Page(3).Elements.empty());
        for (const int stored : {2, 0, 1}) {
            const TReportPage back = store.Page(stored);
            if (stored == 0) {
                QVERIFY(back.Elements.empty());
                continue;
            }
            QCOMPARE(back.Elements.size(), page.Elements.size());
            for (size_t i = 0; i < page.Elements.size(); ++i) {
                const QStringList differ = Differences(page.Elements[i], back.Elements[i]);
                QVERIFY2(differ.isEmpty(), qPrintable(QString("%1, element %2: %3 not kept")
                                                          .arg(onDisk ? "on disk" : "in memory")
                                                          .arg(i)
                                                          .arg(differ.join(", "))));
            }
        }
    }
}

void TestReportPageStore::previewAndExportPlacePicturesAlike() {
    QVERIFY2(!QStandardPaths::findExecutable("pdftoppm").isEmpty(),
             "pdftoppm (poppler-utils) is needed");
    TQivTestEnv env;
    const QString file = env.Path("inv.db3");
    {
        TSQLite3Database db;
        MakeInventory(db, file, kItems);
    }
    QVERIFY(QDir().mkpath(env.Path("invImages")));
    QImage portrait(kPortrait, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    QVERIFY(portrait.save(env.Path("invImages/ITM1-IMG1.jpg"), "JPEG"));
    QImage sideways(kLandscape.transposed(), QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    QImageWriter writer(env.Path("invImages/ITM2-IMG2.jpg"), "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(sideways));

    QVERIFY(OpenInventory(MainDB(), file));
    SetCurrentInventory(file);
    ResetReportCatalogue();
    TReport& report = *FindReport("frmReport071");
    report.Params.PaperSize = "Letter";

    // The preview, as the Reports tab opens it, saved with its own command.
    const QString fromPreview = env.Path("preview.pdf");
    env.Dialogs.FileAnswers << fromPreview;
    int previewPages = 0;
    TReportPreviewDialog preview(report);
    std::function<void()> look = [&] {
        if (preview.IsWorking() || !preview.isVisible()) {
            QTimer::singleShot(20, &preview, look);
            return;
        }
        previewPages = preview.PageCount();
        for (QAction* a : preview.findChild<QToolBar*>()->actions())
            if (a->objectName() == "actSavePdf")
                a->trigger();
        preview.reject();
    };
    QTimer::singleShot(0, &preview, look);
    QVERIFY(preview.Run());
    QVERIFY2(env.Dialogs.Messages.isEmpty(), qPrintable(env.Dialogs.MessageTexts().join('|')));
    QVERIFY(previewPages >= 2);

    // The export without a window.
    const QString exported = env.Path("export.pdf");
    PrepareReportData(MainDB(), report);
    QString error;
    QVERIFY2(WriteReportPdf(MainDB(), report, exported, &error), qPrintable(error));
    CloseConnection(MainDB());

    // The cards' page: the cover comes first.
    const QImage a = PdfPageImage(fromPreview, 2, env.Path("a"));
    const QImage b = PdfPageImage(exported, 2, env.Path("b"));
    QVERIFY(!a.isNull() && !b.isNull());
    const struct {
        QColor Colour;
        QSize Photo;
    } photos[] = {{Qt::red, kPortrait}, {Qt::blue, kLandscape}};
    for (const auto& photo : photos) {
        const QRect inPreview = ColourBox(a, photo.Colour);
        const QRect inExport = ColourBox(b, photo.Colour);
        QVERIFY2(inExport.width() > 40 && inExport.height() > 40, qPrintable(photo.Colour.name()));
        const QString seen = QString("%1: preview %2,%3 %4x%5, export %6,%7 %8x%9")
                                 .arg(photo.Colour.name())
                                 .arg(inPreview.x())
                                 .arg(inPreview.y())
                                 .arg(inPreview.width())
                                 .arg(inPreview.height())
                                 .arg(inExport.x())
                                 .arg(inExport.y())
                                 .arg(inExport.width())
                                 .arg(inExport.height());
        // The same place and size, within a pixel of rounding.
        QVERIFY2(qAbs(inPreview.left() - inExport.left()) <= 1 &&
                     qAbs(inPreview.top() - inExport.top()) <= 1 &&
                     qAbs(inPreview.right() - inExport.right()) <= 1 &&
                     qAbs(inPreview.bottom() - inExport.bottom()) <= 1,
                 qPrintable(seen));
        // And the photo's own proportions, within what a pixel at each edge can change.
        const double want = double(photo.Photo.width()) / photo.Photo.height();
        for (const QRect& box : {inPreview, inExport}) {
            const double got = double(box.width()) / box.height();
            QVERIFY2(qAbs(got - want) / want < 0.03, qPrintable(seen));
        }
    }
}

QTEST_MAIN(TestReportPageStore)
#include "tst_reportpagestore.moc"
