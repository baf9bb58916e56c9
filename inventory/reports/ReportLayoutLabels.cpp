// The item labels: a sheet of labels at a time, each with a QR code of "QIV-ITEM:" and the
// item's ID (a product barcode is shared by every copy of a product, so it cannot tell two
// chairs apart) and the item's ID, description, location and product barcode shortened to fit.
// The alignment test is one sheet of label outlines instead.
#include <QFontMetricsF>

#include "reports/LabelSheet.h"
#include "reports/QrCode.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTable.h"
#include "storage/InventoryDatabase.h"

namespace rptlayout {

namespace {

// What a label's QR code holds: the one item it stands for, as the find box reads it.
QString LabelCode(qint64 id) {
    return QStringLiteral("QIV-ITEM:") + QString::number(id);
}

// The QR code of a label as a picture, a pixel a module with its quiet zone.
QImage QrPicture(qint64 id) {
    return TQrCode::Encode(LabelCode(id).toUtf8()).ModuleImage();
}

// Where a label's ink goes: inside its edge, for the cutting tolerance of the sheets, and
// inside the paper's printable area, which an edge-to-edge sheet's outer labels reach beyond.
QRectF LabelInkArea(const TLabelSheet& sheet, const QRectF& label) {
    const qreal pad = std::min<qreal>(8, label.height() * 0.07);
    return label.adjusted(pad, pad, -pad, -pad).intersected(sheet.InkArea());
}

void AddLabel(TReportBand& band, const QRectF& inner, qint64 id, const QString& description,
              const QString& location, const QString& barcode) {
    const qreal side = std::min(inner.height(), inner.width() * 0.45);
    const QRectF square(inner.left(), inner.top() + (inner.height() - side) / 2, side, side);
    // Encoded once, when painted: the picture's key is the item's ID.
    band.AddImage(square, id);
    // The text stands beside the square, whose quiet zone already keeps it apart.
    const qreal x = square.right() + 2;
    const qreal width = inner.right() - x;
    const int size = inner.height() >= 110 ? 13 : 11;
    const qreal line = QFontMetricsF(RptFont(size)).height();
    // The lines stand at the same heights on every label, with or without a barcode.
    qreal y = inner.top() + std::max<qreal>(0, (inner.height() - 4.2 * line) / 2);
    band.AddText(x, y, width, QStringLiteral("ID ") + QString::number(id), RptFont(size + 1, true));
    y += line * 1.2;
    band.AddText(x, y, width, description, RptFont(size));
    y += line;
    band.AddText(x, y, width, location, RptFont(size, false, true));
    y += line;
    if (!barcode.trimmed().isEmpty())
        band.AddText(x, y, width, barcode.trimmed(), RptFont(size - 2));
}

// One sheet of label outlines, each numbered in its middle: printed on plain paper and held
// against a sheet of labels, it shows whether the printer puts the labels where they are.
// Edges beyond the printable area are left out rather than moved.
TReportPage AlignmentTestPage(const TLabelSheet& sheet) {
    TReportBand page;
    const qreal pen = 1;
    const QRectF ink = sheet.InkArea().adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    auto horizontal = [&](qreal y, qreal x1, qreal x2) {
        x1 = std::max(x1, ink.left());
        x2 = std::min(x2, ink.right());
        if (y >= ink.top() && y <= ink.bottom() && x1 < x2)
            page.AddLine(x1, y, x2, y, pen);
    };
    auto vertical = [&](qreal x, qreal y1, qreal y2) {
        y1 = std::max(y1, ink.top());
        y2 = std::min(y2, ink.bottom());
        if (x >= ink.left() && x <= ink.right() && y1 < y2)
            page.AddLine(x, y1, x, y2, pen);
    };
    const QFont font = RptFont(11);
    const qreal line = QFontMetricsF(font).height();
    for (int i = 0; i < sheet.PerSheet(); ++i) {
        const QRectF r = sheet.LabelRect(i);
        horizontal(r.top(), r.left(), r.right());
        horizontal(r.bottom(), r.left(), r.right());
        vertical(r.left(), r.top(), r.bottom());
        vertical(r.right(), r.top(), r.bottom());
        page.AddText(r.left(), r.center().y() - line / 2, r.width(), QString::number(i + 1), font,
                     Qt::AlignHCenter);
    }
    return TReportPage{std::move(page.Elements)};
}

}  // namespace

void LayoutLabels(TSQLite3Database* db, const TReport& report, TReportDocument& doc) {
    const TLabelSheet& sheet = FindLabelSheet(report.Params.LabelSheet);
    doc.SetPaper(sheet.Paper);
    doc.Pages.clear();
    doc.PageCount = 0;
    if (report.Params.LabelAlignmentTest) {
        doc.AddFinishedPage(AlignmentTestPage(sheet));
        return;
    }
    // A writer may encode the codes of the next pages on other cores.
    doc.ImageSource = [](qint64 id) { return QrPicture(id); };
    doc.ImageJob = [](qint64 id) {
        return std::function<QImage()>([id] { return QrPicture(id); });
    };
    TReportTable items;
    items.Load(db, WorkTableName(0));
    TReportBand page;
    int onSheet = 0;
    for (int row = 0; row < items.RowCount(); ++row) {
        AddLabel(page, LabelInkArea(sheet, sheet.LabelRect(onSheet)),
                 items.Value(row, QStringLiteral("ID")).toLongLong(),
                 items.Text(row, QStringLiteral("DESCR")),
                 items.Text(row, QStringLiteral("LOCATION")),
                 items.Text(row, QStringLiteral("BARCODE")));
        if (++onSheet == sheet.PerSheet() || row + 1 == items.RowCount()) {
            doc.AddFinishedPage(TReportPage{std::move(page.Elements)});
            page = TReportBand();
            onSheet = 0;
        }
    }
    // No items: one empty sheet, as an empty report has its one page.
    if (doc.PageCount == 0)
        doc.AddFinishedPage(TReportPage());
}

}  // namespace rptlayout
