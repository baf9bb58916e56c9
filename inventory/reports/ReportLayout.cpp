#include "reports/ReportLayout.h"

#include <QFontMetricsF>

#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportFormat.h"
#include "reports/ReportRender.h"
#include "storage/SQLite3Database.h"

namespace rptlayout {

void AddTitleBand(TReportComposer& composer, const TReport& report) {
    const TReportParams& p = report.Params;
    const qreal w = composer.Width();
    TReportBand band;
    qreal y = 0;
    if (p.IncludeSuperTitle && !p.SuperTitle.isEmpty()) {
        band.AddText(0, y, w, p.SuperTitle, RptFont(16, true, true));
        y = band.Height;
    }
    band.AddText(0, y, w, report.Title(), RptFont(24, true), Qt::AlignHCenter);
    y = band.Height;
    if (p.IncludeSubTitle && !p.SubTitle.isEmpty()) {
        band.AddText(0, y, w, p.SubTitle + QStringLiteral("  "), RptFont(16, true, true),
                     Qt::AlignRight);
        y = band.Height;
    }
    if (report.IsItemReport() && !p.FilterText.isEmpty()) {
        // The concise layout prints the text as it is, the others in brackets.
        const QString text = report.Family() == TReportFamily::Concise
                                 ? p.FilterText
                                 : QStringLiteral("(") + p.FilterText + QStringLiteral(")");
        band.AddMemo(0, y, w, text, RptFont(16), Qt::AlignHCenter);
        y = band.Height;
    }
    band.Height += 10;
    composer.Add(band);
}

void AddGroupValue(TReportBand& band, qreal& y, qreal width, const QString& value) {
    band.AddText(0, y, width, value, RptFont(16, true), Qt::AlignHCenter);
    y = band.Height;
}

}  // namespace rptlayout

void ComposeReport(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                   const QDate& printDate) {
    const TReportParams& p = report.Params;
    doc.Title = report.Title();
    // Known before the first page leaves: a sink paints pages with their footers at once.
    doc.FooterTitle = report.Title();
    doc.Footer1B = p.IncludeFtr1B ? p.Ftr1B : QString();
    doc.PrintDate = FormatShortDate(printDate);
    TReportComposer composer(doc);
    rptlayout::AddTitleBand(composer, report);
    switch (report.Family()) {
        case TReportFamily::Rates:
            rptlayout::LayoutRates(db, report, doc, composer);
            break;
        case TReportFamily::Codes:
            rptlayout::LayoutCodes(db, report, doc, composer);
            break;
        case TReportFamily::Sums:
            rptlayout::LayoutSums(db, report, doc, composer);
            break;
        case TReportFamily::Concise:
        case TReportFamily::ItemsValues:
            rptlayout::LayoutItems(db, report, doc, composer);
            break;
        case TReportFamily::FullDetails:
            rptlayout::LayoutFullDetails(db, report, doc, composer);
            break;
        case TReportFamily::Base:
            break;
    }
    composer.Finish(doc.FooterTitle, doc.Footer1B, doc.PrintDate);
}

TReportDocument BuildReportDocument(TSQLite3Database* db, const TReport& report,
                                 const QDate& printDate) {
    TReportDocument doc;
    ComposeReport(db, report, doc, printDate);
    return doc;
}

TReportDocument RunReport(TSQLite3Database* db, const TReport& report, const QDate& printDate) {
    PrepareReportData(db, report);
    return BuildReportDocument(db, report, printDate);
}

bool WriteReportPdf(TSQLite3Database* db, const TReport& report, const QString& fileName,
                    QString* error, const QDate& printDate) {
    TReportDocument counted;
    counted.PageSink = [](TReportPage&&) {};
    ComposeReport(db, report, counted, printDate);
    return WritePdfPages(
        report.Title(), fileName,
        [&](TReportPagePainter& painter) {
            TReportDocument doc;
            doc.KnownPageCount = counted.PageCount;
            int index = 0;
            doc.PageSink = [&](TReportPage&& page) { painter.Paint(doc, page, index++); };
            ComposeReport(db, report, doc, printDate);
        },
        error);
}
