#pragma once
// What the insurance schedules read beside their work tables: the codes' descriptions, the
// escalation rates behind each estimate, and the items a current-only schedule leaves out.
#include <QHash>
#include <QString>
#include <vector>

class TSQLite3Database;

// The descriptions of every code table by code, keyed by the work tables' column names
// (CATEGORY, SUBCATEGORY, LOCATION, OWNER, CONDITION, VALESCTYPE, VALTYPE, DOCTYPE).
QHash<QString, QHash<QString, QString>> ReadCodeDescriptions(TSQLite3Database* db);

struct TScheduleRate {
    int Year = 0;
    double Rate = 0;
};

// The yearly rates of every escalation type by its code, in year order. Only rates that move
// an estimate are kept: a rate of -100 % or below has no logarithm and drops out of the
// compounding, and a rate not set adds nothing.
QHash<QString, std::vector<TScheduleRate>> ReadScheduleRates(TSQLite3Database* db);

struct TLeftOutItem {
    qint64 ID = 0;
    QString Descr;
    double Disposed = 0;  // Julian date
};

// The disposed items that would pass the report's filter (filterSql: the Reports tab's fixed
// terms on alias n), in ID order: those a schedule of current items leaves out.
std::vector<TLeftOutItem> ReadDisposedItems(TSQLite3Database* db, const QString& filterSql);
