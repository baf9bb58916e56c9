#pragma once
// What the insurance schedules read beside their work tables: the codes' descriptions, the
// escalation rates behind each estimate, and the items a current-only schedule leaves out.
// Widget-free, like the other report data.
#include <QHash>
#include <QString>
#include <vector>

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

struct TScheduleRate {
    int Year = 0;
    double Rate = 0;
};

// The yearly rates of every escalation type by its code, in year order. Only rates that move
// an estimate are kept: a rate of -100 % or below has no logarithm and drops out of the
// compounding, and a rate not set adds nothing.
QHash<QString, std::vector<TScheduleRate>> ReadScheduleRates(TSQLite3Database* db);

// The rates that made an estimate: those of the item's type for the years after its valuation
// year up to this year (as the estimate's own statement takes them).
std::vector<TScheduleRate> RatesAfter(const std::vector<TScheduleRate>& rates, int valuationYear,
                                      int thisYear);

struct TLeftOutItem {
    qint64 ID = 0;
    QString Descr;
    double Disposed = 0;  // Julian date
};

// The disposed items that would pass the report's filter (filterSql: the Reports tab's fixed
// terms on alias n), in ID order: those a schedule of current items leaves out.
std::vector<TLeftOutItem> ReadDisposedItems(TSQLite3Database* db, const QString& filterSql);

// An amount in whole cents, rounded as it prints: lines and totals are summed in these, so that
// the printed columns foot.
qint64 MoneyCents(double value);
