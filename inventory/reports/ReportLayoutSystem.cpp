// The layouts of the rates, codes and sums reports.
#include <QFontMetricsF>

#include "reports/ReportCatalogue.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTable.h"
#include "storage/InventoryDatabase.h"

namespace rptlayout {

namespace {

qreal LineHeight() {
    return QFontMetricsF(RptFont(BodyPx)).height() + 2;
}

}  // namespace

void LayoutRates(TSQLite3Database* db, const TReport&, TReportDocument&,
                 TReportComposer& composer) {
    TReportTable table;
    table.Load(db, WorkTableName(0));
    const qreal w = composer.Width();
    const qreal pair = w / 5;
    const QFont body = RptFont(BodyPx);
    const QFont bold = RptFont(BodyPx, true);
    int row = 0;
    while (row < table.RowCount()) {
        const QString type = table.Text(row, QStringLiteral("VALESCTYPE"));
        TReportBand header;
        qreal y = 6;
        AddGroupValue(header, y, w, type);
        for (int c = 0; c < 5; ++c) {
            header.AddText(c * pair, y, pair * 0.4, QStringLiteral("Year"), bold, Qt::AlignRight);
            header.AddText(c * pair + pair * 0.4, y, pair * 0.55, QStringLiteral("Rate (%)"), bold,
                           Qt::AlignRight);
        }
        header.AddLine(0, header.Height + 1, w, header.Height + 1);
        header.Height += 3;
        composer.Add(header, LineHeight());
        composer.SetRepeatHeader(header);
        // The rates of a type flow across five columns.
        while (row < table.RowCount() && table.Text(row, QStringLiteral("VALESCTYPE")) == type) {
            TReportBand line;
            for (int c = 0; c < 5 && row < table.RowCount() &&
                            table.Text(row, QStringLiteral("VALESCTYPE")) == type;
                 ++c, ++row) {
                line.AddText(c * pair, 1, pair * 0.4,
                             FormatWhole(table.Value(row, QStringLiteral("YEAR"))), body,
                             Qt::AlignRight);
                line.AddText(c * pair + pair * 0.4, 1, pair * 0.55,
                             FormatMoney(table.Value(row, QStringLiteral("RATE"))), body,
                             Qt::AlignRight);
            }
            line.Height += 1;
            composer.Add(line);
        }
        composer.SetRepeatHeader(std::nullopt);
    }
}

void LayoutCodes(TSQLite3Database* db, const TReport&, TReportDocument&,
                 TReportComposer& composer) {
    TReportTable table;
    table.Load(db, WorkTableName(0));
    const qreal w = composer.Width();
    const QFont body = RptFont(BodyPx);
    const QFont bold = RptFont(BodyPx, true);
    int row = 0;
    while (row < table.RowCount()) {
        const QString group = table.Text(row, QStringLiteral("REFTBL"));
        TReportBand header;
        qreal y = 6;
        AddGroupValue(header, y, w, group);
        header.AddText(0, y, 200, QStringLiteral("Code"), bold);
        header.AddText(210, y, w - 210, QStringLiteral("Description"), bold);
        header.AddLine(0, header.Height + 1, w, header.Height + 1);
        header.Height += 3;
        composer.Add(header, LineHeight());
        composer.SetRepeatHeader(header);
        for (; row < table.RowCount() && table.Text(row, QStringLiteral("REFTBL")) == group;
             ++row) {
            TReportBand line;
            line.AddText(0, 1, 200, table.Text(row, QStringLiteral("CODE")), body);
            line.AddText(210, 1, w - 210, table.Text(row, QStringLiteral("DESCR")), body);
            line.Height += 1;
            composer.Add(line);
        }
        composer.SetRepeatHeader(std::nullopt);
    }
}

void LayoutSums(TSQLite3Database* db, const TReport& report, TReportDocument&,
                TReportComposer& composer) {
    TReportTable table;
    table.Load(db, WorkTableName(0));
    const qreal w = composer.Width();
    const QFont body = RptFont(BodyPx);
    const QFont bold = RptFont(BodyPx, true);
    const qreal cols[4][2] = {{0, 290}, {290, 100}, {390, 137}, {527, w - 527}};
    auto row4 = [&](TReportBand& band, qreal y, const QString texts[4], const QFont& font) {
        band.AddText(cols[0][0], y, cols[0][1], texts[0], font);
        for (int c = 1; c < 4; ++c)
            band.AddText(cols[c][0], y, cols[c][1], texts[c], font, Qt::AlignRight);
    };
    TReportBand header;
    const QString captions[4] = {report.Def().GroupWord, QStringLiteral("Item Count"),
                                 QStringLiteral("Last Value"), QStringLiteral("Est'd Value")};
    row4(header, 4, captions, bold);
    header.AddLine(0, header.Height + 1, w, header.Height + 1);
    header.Height += 3;
    composer.Add(header);
    composer.SetRepeatHeader(header);
    qint64 count = 0;
    double sumLast = 0;
    double sumNew = 0;
    for (int row = 0; row < table.RowCount(); ++row) {
        const QVariant itemCount = table.Value(row, QStringLiteral("ITEM_COUNT"));
        const QVariant last = table.Value(row, QStringLiteral("SUM_LAST"));
        const QVariant next = table.Value(row, QStringLiteral("SUM_NEW"));
        count += itemCount.toLongLong();
        sumLast += last.toDouble();
        sumNew += next.toDouble();
        const QString texts[4] = {table.Text(row, QStringLiteral("GROUP_ITEM")),
                                  FormatWhole(itemCount), FormatMoney(last), FormatMoney(next)};
        TReportBand line;
        row4(line, 1, texts, body);
        line.Height += 1;
        composer.Add(line);
    }
    composer.SetRepeatHeader(std::nullopt);
    TReportBand summary;
    summary.AddLine(0, 2, w, 2, 2);
    const QString totals[4] = {QStringLiteral("GRAND TOTALS:"), QString::number(count),
                               FormatMoney(sumLast), FormatMoney(sumNew)};
    row4(summary, 6, totals, bold);
    summary.AddLine(0, summary.Height + 2, w, summary.Height + 2, 2);
    composer.Add(summary);
}

}  // namespace rptlayout
