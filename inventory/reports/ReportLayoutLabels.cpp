// The item labels: a sheet of labels at a time, each with a QR code of the item's barcode (or
// "QIV-ITEM:" and its ID) and the item's ID, description and location shortened to fit.
#include <QFontMetricsF>

#include "reports/LabelSheet.h"
#include "reports/QrCode.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTable.h"
#include "storage/InventoryDatabase.h"

namespace rptlayout {

namespace {

// What a label's QR code holds.
QString LabelCode(const QString& barcode, qint64 id) {
    return barcode.trimmed().isEmpty() ? QStringLiteral("QIV-ITEM:") + QString::number(id)
                                       : barcode.trimmed();
}

void AddLabel(TReportBand& band, const QRectF& label, const QString& code, const QString& id,
              const QString& description, const QString& location) {
    // Room inside the label's edge, for the cutting tolerance of the sheets.
    const qreal pad = std::min<qreal>(8, label.height() * 0.07);
    const QRectF inner = label.adjusted(pad, pad, -pad, -pad);
    const qreal side = std::min(inner.height(), inner.width() * 0.45);
    const QRectF square(inner.left(), inner.top() + (inner.height() - side) / 2, side, side);
    const TQrCode qr = TQrCode::Encode(code.toUtf8());
    for (const QRectF& run : qr.DarkRuns(square)) band.AddBox(run);
    // The text stands beside the square, whose quiet zone already keeps it apart.
    const qreal x = square.right() + 2;
    const qreal width = inner.right() - x;
    const int size = inner.height() >= 110 ? 13 : 11;
    const qreal line = QFontMetricsF(RptFont(size)).height();
    qreal y = inner.top() + std::max<qreal>(0, (inner.height() - 4 * line) / 2);
    band.AddText(x, y, width, id, RptFont(size + 1, true));
    y += line * 1.2;
    band.AddText(x, y, width, description, RptFont(size));
    y += line;
    band.AddText(x, y, width, location, RptFont(size, false, true));
    y += line;
    band.AddText(x, y, width, code, RptFont(size - 2));
}

}  // namespace

void LayoutLabels(TSQLite3Database* db, const TReport& report, TReportDocument& doc) {
    const TLabelSheet& sheet = FindLabelSheet(report.Params.LabelSheet);
    doc.SetPaper(sheet.Paper);
    doc.Pages.clear();
    doc.PageCount = 0;
    TReportTable items;
    items.Load(db, WorkTableName(0));
    TReportBand page;
    int onSheet = 0;
    for (int row = 0; row < items.RowCount(); ++row) {
        const qint64 id = items.Value(row, QStringLiteral("ID")).toLongLong();
        AddLabel(page, sheet.LabelRect(onSheet),
                 LabelCode(items.Text(row, QStringLiteral("BARCODE")), id),
                 QStringLiteral("ID ") + QString::number(id),
                 items.Text(row, QStringLiteral("DESCR")),
                 items.Text(row, QStringLiteral("LOCATION")));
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
