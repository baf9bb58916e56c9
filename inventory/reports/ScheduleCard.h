#pragma once
// The card of one item on an insurance schedule, and what the schedule's layout shares with it:
// the work tables read, the codes' words, the rates behind the estimates, and the pictures that
// could not be printed from their copies (named at the end of the schedule).
#include <QFont>
#include <QHash>
#include <QStringList>
#include <vector>

#include "reports/ReportTable.h"
#include "reports/ScheduleData.h"

class TReport;
class TReportComposer;

namespace rptlayout {

struct TScheduleContext {
    TReportComposer& Composer;
    const TReport& Report;
    qreal W = 0;
    TReportTable Main;
    TReportTable Docs;
    TReportTable Pictures;
    TReportTable Values;
    TScheduleCodeNames Codes;
    QHash<QString, std::vector<TScheduleRate>> Rates;
    QString ImagesFolder;
    int ThisYear = 0;
    // The cards show the grouping the sections do not: the owner by location, the location by
    // owner.
    QString OtherColumn;
    QFont Body;
    QFont Bold;
    QFont BoldItalic;
    QFont Small;
    QFont Heading;
    // "Item (ID n): picture", filled as the cards are laid out.
    QStringList FromThumbnails;
    QStringList NotPrinted;

    TScheduleContext(TReportComposer& composer, const TReport& report);
    QString Name(const QString& column, const QString& code) const {
        return Codes.Name(column, code);
    }
};

// The card of the work table's row: description in full, pictures, details, valuations, the
// estimate and how it was made, documents and notes.
void AddItemCard(TScheduleContext& c, int row);

}  // namespace rptlayout
