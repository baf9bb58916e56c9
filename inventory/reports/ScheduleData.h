#pragma once
// The insurance schedules' own rules beside their data (read in storage/ScheduleStore): the
// words printed for codes, the rates that made an estimate, amounts in the cents they print as.
// Widget-free, like the other report data.
#include <QHash>
#include <QString>
#include <vector>

#include "storage/ScheduleStore.h"

class TSQLite3Database;

// The words a schedule prints for codes: the description where there is one.
class TScheduleCodeNames {
public:
    // The descriptions of every code table, by the work tables' column names (CATEGORY,
    // SUBCATEGORY, LOCATION, OWNER, CONDITION, VALESCTYPE, VALTYPE, DOCTYPE).
    void Load(TSQLite3Database* db);
    // "Not specified" for the reserved code, the description when it has one, else the code.
    QString Name(const QString& column, const QString& code) const;

private:
    QHash<QString, QHash<QString, QString>> m_names;
};

// The rates that made an estimate: those of the item's type for the years after its valuation
// year up to this year (as the estimate's own statement takes them).
std::vector<TScheduleRate> RatesAfter(const std::vector<TScheduleRate>& rates, int valuationYear,
                                      int thisYear);

// An amount in whole cents, rounded as it prints: lines and totals are summed in these, so that
// the printed columns foot.
qint64 MoneyCents(double value);
