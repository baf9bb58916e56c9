#include "storage/ValuationInstant.h"

#include <sqlite3.h>

#include <cmath>
#include <vector>

#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace {
constexpr double kSecond = 1.0 / 86400.0;
}  // namespace

double FirstFreeValuationInstant(TSQLite3Statement* s, double date, qint64 exceptID) {
    const double day = std::floor(date);
    // Half a second of room on each side: the stored values went through the Julian scale.
    s->BindDouble(1, DateTimeToJulian(day) - kSecond / 2);
    s->BindDouble(2, DateTimeToJulian(day + 1) - kSecond / 2);
    s->BindInt64(3, exceptID);
    std::vector<bool> taken(86400, false);
    while (s->Step() == SQLITE_ROW) {
        const double at = (JulianToDateTime(s->ColumnDouble(0)) - day) * 86400.0;
        const long long second = std::llround(at);
        if (second >= 0 && second < 86400)
            taken[static_cast<size_t>(second)] = true;
    }
    s->Reset();
    for (size_t second = 0; second < taken.size(); ++second)
        if (!taken[second])
            return day + static_cast<double>(second) * kSecond;
    // A day with 86400 valuations: the database says no.
    return day;
}
