/*
 * Turns the choices stored in a report's parameters into an SQL condition and a readable text for
 * the same condition. Both builders pick the flag and the codes through the same two helpers, so
 * the printed text matches the filter applied. BuildFiltersFromLists looks up the IDs and codes in
 * the reference lists, which must be loaded by then, and stores both results back in the
 * parameters.
 */
#include "reports/ReportFilter.h"

#include "storage/InventoryDatabase.h"

namespace {

// The first flag set wins. With none set the result is rfAll, so callers can index RptFlags
// without a check.
int CheckedFlag(const TReportParams& p) {
    for (int f = 0; f < rfFlagCount; ++f)
        if (p.Flags[size_t(f)])
            return f;
    return rfAll;
}

// Here -1 means that no radio is set; the builders then add no term, even when the filter itself
// is switched on.
int CheckedCode(const std::array<bool, rcCodeCount>& radios) {
    for (int c = 0; c < rcCodeCount; ++c)
        if (radios[size_t(c)])
            return c;
    return -1;
}

}  // namespace

// The flag's term comes first, then at most one "=" and one "<>" term. With ID 7 chosen and ID 3
// excluded, the end reads " AND column = 7 AND column <> 3".
QString BuildFilterSql(const TReportParams& p, const TReportCodeIds& withIds,
                       const TReportCodeIds& notIds) {
    QString sql = QString::fromLatin1(RptFlags[size_t(CheckedFlag(p))].FilterSql);
    if (p.FilterWith) {
        if (const int c = CheckedCode(p.With); c >= 0)
            sql += QStringLiteral(" AND ") + QString::fromLatin1(RptCodes[size_t(c)].Column) +
                   QStringLiteral(" = ") + QString::number(withIds[size_t(c)]);
    }
    if (p.FilterWithOut) {
        if (const int c = CheckedCode(p.Not); c >= 0)
            sql += QStringLiteral(" AND ") + QString::fromLatin1(RptCodes[size_t(c)].Column) +
                   QStringLiteral(" <> ") + QString::number(notIds[size_t(c)]);
    }
    return sql;
}

QString BuildFilterText(const TReportParams& p, const TReportCodeTexts& withCodes,
                        const TReportCodeTexts& notCodes) {
    QString text = QString::fromLatin1(RptFlags[size_t(CheckedFlag(p))].FilterText);
    // Called before each code term: the first one opens the sentence, later ones are linked.
    // Without a flag text, two terms give "Filtered by: (X = A) AND (Y <> B)"; with one, even the
    // first term is joined by " AND ".
    auto join = [&text] {
        if (text.isEmpty())
            text = QStringLiteral("Filtered by: ");
        else
            text += QStringLiteral(" AND ");
    };
    if (p.FilterWith) {
        if (const int c = CheckedCode(p.With); c >= 0) {
            join();
            text += QStringLiteral("(") + QString::fromLatin1(RptCodes[size_t(c)].TextName) +
                    QStringLiteral(" = ") + withCodes[size_t(c)] + QStringLiteral(")");
        }
    }
    if (p.FilterWithOut) {
        if (const int c = CheckedCode(p.Not); c >= 0) {
            join();
            text += QStringLiteral("(") + QString::fromLatin1(RptCodes[size_t(c)].TextName) +
                    QStringLiteral(" <> ") + notCodes[size_t(c)] + QStringLiteral(")");
        }
    }
    return text;
}

// Codes other than the four named here get the escalation types, so a new code needs its own case.
TCodeList& RptCodeList(int code) {
    switch (code) {
        case rcCategory:
            return CategoriesList();
        case rcLocation:
            return LocationsList();
        case rcOwner:
            return OwnersList();
        case rcSubCategory:
            return SubCategoriesList();
        default:
            return ValEscTypesList();
    }
}

void BuildFiltersFromLists(TReportParams& params) {
    // The braces set the IDs to 0, which is what an empty list leaves in place, together with an
    // empty code text.
    TReportCodeIds withIds{}, notIds{};
    TReportCodeTexts withCodes, notCodes;
    for (int c = 0; c < rcCodeCount; ++c) {
        const TCodeList& list = RptCodeList(c);
        // An index outside the list on either side falls back to entry 0: in a list of three, both
        // -1 and 5 take the first entry.
        auto pick = [&list](int index, qint64& id, QString& code) {
            if (list.IsEmpty())
                return;
            const TCodeEntry& e = list.At(index >= 0 && index < list.Count() ? index : 0);
            id = e.ID;
            code = e.Code.toUpper();
        };
        pick(params.WithIndex[size_t(c)], withIds[size_t(c)], withCodes[size_t(c)]);
        pick(params.NotIndex[size_t(c)], notIds[size_t(c)], notCodes[size_t(c)]);
    }
    params.FilterSql = BuildFilterSql(params, withIds, notIds);
    params.FilterText = BuildFilterText(params, withCodes, notCodes);
}
