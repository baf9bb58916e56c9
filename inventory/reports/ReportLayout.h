#pragma once
// The report layouts: one per family, each reading the work tables the report's builder made and
// composing the page model. RunReport prepares the data and lays the report out in one go.
#include <QDate>
#include <QLocale>
#include <QPageSize>

#include "reports/ReportEngine.h"

class TSQLite3Database;
class TReport;
class TReportComposer;

// Lays out the report from its work tables (already built on db) into document: its pages go
// to the document's page sink when it has one, else they are kept.
void ComposeReport(TSQLite3Database* db, const TReport& report, TReportDocument& document,
                   const QDate& printDate = QDate::currentDate());
// The same, every page kept.
TReportDocument BuildReportDocument(TSQLite3Database* db, const TReport& report,
                                    const QDate& printDate = QDate::currentDate());
// PrepareReportData, then BuildReportDocument. SQLite failures pass on as ESQLite3Error.
TReportDocument RunReport(TSQLite3Database* db, const TReport& report,
                          const QDate& printDate = QDate::currentDate());
// Lays out the report from its work tables once and writes it as a PDF file: the pages wait,
// packed, in a temporary file until their count (for "page / pages") is known, so memory does
// not grow with the length of the report.
bool WriteReportPdf(TSQLite3Database* db, const TReport& report, const QString& fileName,
                    QString* error = nullptr, const QDate& printDate = QDate::currentDate());

// ---- Shared by the layout units ------------------------------------------------------------
namespace rptlayout {

const int BodyPx = 13;
// The title band: super-title, the report title, sub-title and (item families) the filter text.
void AddTitleBand(TReportComposer& composer, const TReport& report);
// A heading line (the group value): Arial 16 bold, centred.
void AddGroupValue(class TReportBand& band, qreal& y, qreal width, const QString& value);

void LayoutRates(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                 TReportComposer& composer);
void LayoutCodes(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                 TReportComposer& composer);
void LayoutSums(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                TReportComposer& composer);
void LayoutItems(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                 TReportComposer& composer);
void LayoutFullDetails(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                       TReportComposer& composer);
// The schedules' paper for a choice of PaperSizeNames(): "Automatic" takes Letter where the
// locale's country uses it, else A4.
QPageSize::PageSizeId SchedulePaper(const QString& choice, const QLocale& locale = QLocale());
void LayoutSchedule(TSQLite3Database* db, const TReport& report, TReportDocument& doc,
                    TReportComposer& composer);
// The labels make their own pages (no composer): a sheet of labels at a time.
void LayoutLabels(TSQLite3Database* db, const TReport& report, TReportDocument& doc);

}  // namespace rptlayout
