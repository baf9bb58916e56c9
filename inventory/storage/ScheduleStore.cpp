/*
 * Runs read-only queries and returns their rows in plain containers. Each reader prepares its
 * statement, steps it while rows come and leaves a unique_ptr to destroy it. Nothing is cached
 * here, so every call reads the database afresh.
 */
#include "storage/ScheduleStore.h"

#include <sqlite3.h>

#include <memory>

#include "storage/SQLite3Database.h"

namespace {

// The work tables' code columns and the tables their codes come from (fixed names only).
const std::pair<const char*, const char*> CodeTables[] = {
    {"CATEGORY", "tblCATEGORIES"}, {"SUBCATEGORY", "tblSUBCATEGORIES"},
    {"LOCATION", "tblLOCATIONS"},  {"OWNER", "tblOWNERS"},
    {"CONDITION", "tblCONDITION"}, {"VALESCTYPE", "tblVALESCTYPES"},
    {"VALTYPE", "tblVALTYPES"},    {"DOCTYPE", "tblDOCTYPES"}};

}  // namespace

QHash<QString, QHash<QString, QString>> ReadCodeDescriptions(TSQLite3Database* db) {
    QHash<QString, QHash<QString, QString>> descriptions;
    for (const auto& [column, table] : CodeTables) {
        // Indexing creates the entry before the query runs, so a column whose table is empty still
        // has a key, with an empty hash. If a code occurs twice, the row read later gives the
        // description.
        QHash<QString, QString>& names = descriptions[QString::fromLatin1(column)];
        std::unique_ptr<TSQLite3Statement> s(
            db->Prepare(QStringLiteral("SELECT CODE, DESCR FROM ") + QString::fromLatin1(table) +
                        QStringLiteral(";")));
        while (s->Step() == SQLITE_ROW) names.insert(s->ColumnText(0), s->ColumnText(1).trimmed());
    }
    return descriptions;
}

QHash<QString, std::vector<TScheduleRate>> ReadScheduleRates(TSQLite3Database* db) {
    QHash<QString, std::vector<TScheduleRate>> rates;
    // A rate of -15 gives 1 - 0.15 = 0.85 and stays; -100 gives 0 and is left out. A code with no
    // rate left has no key in the result. f.ID settles the order of rows with the same year.
    std::unique_ptr<TSQLite3Statement> s(db->Prepare(QStringLiteral(
        "SELECT t.CODE, f.YEAR, f.RATE FROM tblVALESCRATES f JOIN tblVALESCTYPES t ON t.ID = "
        "f.VALESCTYPE_ID WHERE f.RATE IS NOT NULL AND 1 + f.RATE / 100 > 0 ORDER BY t.CODE, "
        "f.YEAR, f.ID;")));
    while (s->Step() == SQLITE_ROW)
        rates[s->ColumnText(0)].push_back({int(s->ColumnInt64(1)), s->ColumnDouble(2)});
    return rates;
}

std::vector<TLeftOutItem> ReadDisposedItems(TSQLite3Database* db, const QString& filterSql) {
    // The same items as the schedule's own statement would take, with its code tables joined.
    std::unique_ptr<TSQLite3Statement> s(db->Prepare(
        QStringLiteral(
            "SELECT n.ID, n.DESCR, n.DT_DISPOSED FROM tblITEMS n, tblVALESCTYPES o, tblCATEGORIES "
            "p, tblSUBCATEGORIES q, tblLOCATIONS r, tblOWNERS s WHERE o.ID = n.VALESCTYPE_ID AND "
            "p.ID = n.CATEGORY_ID AND q.ID = n.SUBCATEGORY_ID AND r.ID = n.LOCATION_ID AND s.ID = "
            "n.OWNER_ID AND (n.DT_DISPOSED IS NOT NULL)") +
        filterSql + QStringLiteral(" ORDER BY n.ID;")));
    std::vector<TLeftOutItem> items;
    while (s->Step() == SQLITE_ROW)
        items.push_back({s->ColumnInt64(0), s->ColumnText(1), s->ColumnDouble(2)});
    return items;
}
