/*
 * Composes a report from work tables that already exist: title band first, then the body for the
 * report's family, then the footers. RunReport builds the tables itself, while BuildReportDocument
 * and WriteReportPdf rely on the caller having run PrepareReportData. The first two return a whole
 * document; the PDF path composes twice and hands over pages one by one, so it need not keep them
 * all.
 */
#include "reports/rptLayout.h"

#include <QFontMetricsF>

#include "reports/rptCatalogue.h"
#include "reports/rptData.h"
#include "reports/rptFormat.h"
#include "reports/rptRender.h"
#include "storage/korsSQLite3Wrap.h"

namespace rptlayout {

// Each optional line starts where the band's height ended after the previous one, so a line left
// out leaves no gap.
void AddTitleBand(TRptComposer& composer, const TReport& report) {
    const TReportParams& p = report.Params;
    const qreal w = composer.Width();
    TRptBand band;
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
        const QString text = report.Family() == TRptFamily::Concise
                                 ? p.FilterText
                                 : QStringLiteral("(") + p.FilterText + QStringLiteral(")");
        band.AddMemo(0, y, w, text, RptFont(16), Qt::AlignHCenter);
        y = band.Height;
    }
    // Adds blank space between the title and the first row of the body.
    band.Height += 10;
    composer.Add(band);
}

// Moves y to the band's new bottom, ready for the caller's next row.
void AddGroupValue(TRptBand& band, qreal& y, qreal width, const QString& value) {
    band.AddText(0, y, width, value, RptFont(16, true), Qt::AlignHCenter);
    y = band.Height;
}

}  // namespace rptlayout

void ComposeReport(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                   const QDate& printDate) {
    const TReportParams& p = report.Params;
    doc.Title = report.Title();
    // Known before the first page leaves: a sink paints pages with their footers at once.
    doc.FooterTitle = report.Title();
    doc.Footer1B = p.IncludeFtr1B ? p.Ftr1B : QString();
    doc.PrintDate = FormatShortDate(printDate);
    TRptComposer composer(doc);
    rptlayout::AddTitleBand(composer, report);
    switch (report.Family()) {
        case TRptFamily::Rates:
            rptlayout::LayoutRates(db, report, doc, composer);
            break;
        case TRptFamily::Codes:
            rptlayout::LayoutCodes(db, report, doc, composer);
            break;
        case TRptFamily::Sums:
            rptlayout::LayoutSums(db, report, doc, composer);
            break;
        // Both families share one layout, which receives the report and can tell them apart.
        case TRptFamily::Concise:
        case TRptFamily::ItemsValues:
            rptlayout::LayoutItems(db, report, doc, composer);
            break;
        case TRptFamily::FullDetails:
            rptlayout::LayoutFullDetails(db, report, doc, composer);
            break;
        // The base family has no body: its report is the title band and the footer.
        case TRptFamily::Base:
            break;
    }
    composer.Finish(doc.FooterTitle, doc.Footer1B, doc.PrintDate);
}

TRptDocument BuildReportDocument(TSQLite3Database* db, const TReport& report,
                                 const QDate& printDate) {
    TRptDocument doc;
    ComposeReport(db, report, doc, printDate);
    return doc;
}

TRptDocument RunReport(TSQLite3Database* db, const TReport& report, const QDate& printDate) {
    PrepareReportData(db, report);
    return BuildReportDocument(db, report, printDate);
}

// The first pass only counts the pages, since a footer such as "1 / 3" is painted before the third
// page exists. Both passes must see the same tables, report and date, or the printed total would
// not match the pages.
bool WriteReportPdf(TSQLite3Database* db, const TReport& report, const QString& fileName,
                    QString* error, const QDate& printDate) {
    TRptDocument counted;
    // Drops each page as it arrives; only PageCount is used afterwards.
    counted.PageSink = [](TRptPage&&) {};
    ComposeReport(db, report, counted, printDate);
    return WritePdfPages(
        report.Title(), fileName,
        [&](TRptPagePainter& painter) {
            TRptDocument doc;
            doc.KnownPageCount = counted.PageCount;
            int index = 0;
            // The index follows the order in which pages arrive, starting at 0, and doc already
            // carries its footer texts because ComposeReport sets them before laying anything out.
            doc.PageSink = [&](TRptPage&& page) { painter.Paint(doc, page, index++); };
            ComposeReport(db, report, doc, printDate);
        },
        error);
}
