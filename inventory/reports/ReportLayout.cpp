/*
 * Turns a report and its work tables into pages, which are either kept in a document or written
 * out as a PDF. ComposeReport sets the document's titles, dates and paper, puts the title band on
 * a composer and hands over to the layout of the report's family; labels leave early and make
 * their own pages. The work tables must be built before that, which RunReport does itself and the
 * other entry points leave to the caller. For a PDF the finished pages pass through the document's
 * sink into a page store, and painting starts once the last one is in. Pictures are fetched during
 * that painting, through the document's image source.
 */
#include "reports/ReportLayout.h"

#include <QFontMetricsF>
#include <deque>
#include <optional>

#include "reports/PicturesAhead.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPageStore.h"
#include "reports/ReportRender.h"
#include "storage/SQLite3Database.h"

namespace {

// How far the PDF writer reads ahead for pictures to decode: enough to keep every core busy,
// few enough that the decoded pictures waiting stay small.
constexpr int PicturesAheadAtMost = 16;
// The picture limit alone would not stop the reading over a run of pages without pictures, so
// pages are bounded too. With page 0 to be painted, pages 0 to 7 may be in memory.
constexpr int PagesAheadAtMost = 8;

}  // namespace

namespace rptlayout {

void AddTitleBand(TReportComposer& composer, const TReport& report) {
    const TReportParams& p = report.Params;
    const qreal w = composer.Width();
    // All the title lines share one band. After each line band.Height becomes the next y, so a
    // line that is switched off or empty takes no room.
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
    // The given print date is joined with the present time of day, so a report printed for another
    // date still carries the current time.
    doc.Created = QDateTime(printDate, QTime::currentTime());
    doc.PrintDate = FormatShortDate(printDate);
    if (report.Family() == TReportFamily::Labels) {
        doc.NoFooter = true;
        rptlayout::LayoutLabels(db, report, doc);
        return;
    }
    if (report.Family() == TReportFamily::Schedule) {
        // The paper must be set before the composer is built on doc, since the layout takes its
        // width from the composer.
        doc.SetPaper(rptlayout::SchedulePaper(p.PaperSize));
        doc.Author = p.PolicyHolder.trimmed();
        // A schedule may cover decades: its years print in full.
        doc.PrintDate = FormatFullYearDate(printDate);
    }
    TReportComposer composer(doc);
    // The schedules' cover holds their title.
    if (report.Family() != TReportFamily::Schedule)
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
        case TReportFamily::Schedule:
            rptlayout::LayoutSchedule(db, report, doc, composer);
            break;
        // Labels have returned above, and Base has no layout: it gets its title band and the
        // footer.
        case TReportFamily::Labels:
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
    // Laid out once: the pages wait in a temporary file until their count, which every footer
    // prints, is known; then they are painted front to back.
    auto store = std::make_shared<TReportPageStore>();
    // This comes before the composing, so that the first page already goes to disk.
    store->KeepOnDisk();
    TReportDocument doc;
    doc.PageSink = [&store](TReportPage&& page) { store->Add(page); };
    ComposeReport(db, report, doc, printDate);
    // The sink refers to the local store and has no more pages to take; from here on doc holds the
    // store itself.
    doc.PageSink = nullptr;
    doc.Store = store;
    std::optional<TPicturesAhead> ahead;
    if (TPicturesAhead::Works(doc)) {
        ahead.emplace(doc);
        // The capture copies the layout's own source before doc.ImageSource is replaced, so the
        // fallback calls that source and not this function again. ahead is captured by reference
        // and must outlive the painting.
        doc.ImageSource = [&ahead, source = doc.ImageSource](qint64 key) {
            std::optional<QImage> picture = ahead->Take(key);
            return picture ? std::move(*picture) : source ? source(key) : QImage();
        };
    }
    return WritePdfPages(
        PdfSetupOf(doc), fileName,
        [&doc, &store, &ahead](TReportPagePainter& painter) {
            // The pages to be painted next, their pictures being decoded meanwhile.
            std::deque<TReportPage> next;
            // Index of the next page to fetch from the store. At the top of each round, next holds
            // pages i to read - 1.
            int read = 0;
            for (int i = 0; i < store->Count(); ++i) {
                // An empty queue fetches a page whatever the limits say, so front() below has one.
                // Without read-ahead this means one page at a time. The picture count is checked
                // before a page is added, so a page with many pictures can go past 16.
                while (read < store->Count() &&
                       (next.empty() || (ahead && ahead->Waiting() < PicturesAheadAtMost &&
                                         read < i + PagesAheadAtMost))) {
                    next.push_back(store->Page(read++));
                    if (ahead)
                        ahead->Ahead(next.back());
                }
                painter.Paint(doc, next.front(), i);
                next.pop_front();
            }
        },
        error);
}
