#pragma once
// The report layouts: one per family, each reading the work tables the report's builder made and
// composing the page model. RunReport prepares the data and lays the report out in one go.
#include <QDate>

#include "reports/rptEngine.h"

class TSQLite3Database;
class TReport;
class TRptComposer;

// Lays out the report from its work tables (already built on db).
TRptDocument BuildReportDocument(TSQLite3Database* db, const TReport& report,
                                 const QDate& printDate = QDate::currentDate());
// PrepareReportData, then BuildReportDocument. SQLite failures pass on as ESQLite3Error.
TRptDocument RunReport(TSQLite3Database* db, const TReport& report,
                       const QDate& printDate = QDate::currentDate());

// ---- Shared by the layout units ------------------------------------------------------------
namespace rptlayout {

const int BodyPx = 13;
// The title band: super-title, the report title, sub-title and (item families) the filter text.
void AddTitleBand(TRptComposer& composer, const TReport& report);
// A heading line (the group value): Arial 16 bold, centred.
void AddGroupValue(class TRptBand& band, qreal& y, qreal width, const QString& value);

void LayoutRates(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                 TRptComposer& composer);
void LayoutCodes(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                 TRptComposer& composer);
void LayoutSums(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                TRptComposer& composer);
void LayoutItems(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                 TRptComposer& composer);
void LayoutFullDetails(TSQLite3Database* db, const TReport& report, TRptDocument& doc,
                       TRptComposer& composer);

}  // namespace rptlayout
