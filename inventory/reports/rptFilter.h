#pragma once
// The item filter of a report: the SQL terms appended to the builders' selection and the text
// printed under the title, both from the report's parameters and the chosen codes.
#include <QString>
#include <array>

#include "reports/rptCatalogue.h"

using TRptCodeIds = std::array<qint64, rcCodeCount>;
using TRptCodeTexts = std::array<QString, rcCodeCount>;

// Every term starts with " AND " and names tblITEMS as n. Only fixed texts and the decimal IDs
// of the chosen reference-list entries go in.
QString BuildFilterSql(const TReportParams& params, const TRptCodeIds& withIds,
                       const TRptCodeIds& notIds);
QString BuildFilterText(const TReportParams& params, const TRptCodeTexts& withCodes,
                        const TRptCodeTexts& notCodes);

// The reference list behind each code condition (categories, locations, owners, sub-categories,
// escalation types).
class TRefList;
TRefList& RptCodeList(int code);
// Both filters from the reference lists at the stored indexes (an index past the end takes the
// first entry, as the page's combo boxes would); used where there is no page.
void BuildFiltersFromLists(TReportParams& params);
