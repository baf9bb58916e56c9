#pragma once
// The item filter of a report: the SQL terms appended to the builders' selection and the text
// printed under the title, both from the report's parameters and the chosen codes.
#include <QString>
#include <array>

#include "reports/ReportCatalogue.h"

using TReportCodeIds = std::array<qint64, rcCodeCount>;
using TReportCodeTexts = std::array<QString, rcCodeCount>;

// Every term starts with " AND " and names tblITEMS as n. Only fixed texts and the decimal IDs
// of the chosen reference-list entries go in.
QString BuildFilterSql(const TReportParams& params, const TReportCodeIds& withIds,
                       const TReportCodeIds& notIds);
QString BuildFilterText(const TReportParams& params, const TReportCodeTexts& withCodes,
                        const TReportCodeTexts& notCodes);

// The reference list behind each code condition (categories, locations, owners, sub-categories,
// escalation types).
class TCodeList;
TCodeList& RptCodeList(int code);
// Both filters from the reference lists at the stored indexes (an index past the end takes the
// first entry, as the page's combo boxes would); used where there is no page.
void BuildFiltersFromLists(TReportParams& params);
