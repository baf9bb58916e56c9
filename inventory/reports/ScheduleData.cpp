/*
 * Supplies the words, rates and cents a schedule prints; Load has to run before Name, which
 * otherwise finds no descriptions and returns the bare codes.
 */
#include "reports/ScheduleData.h"

#include <cmath>

void TScheduleCodeNames::Load(TSQLite3Database* db) {
    m_names = ReadCodeDescriptions(db);
}

QString TScheduleCodeNames::Name(const QString& column, const QString& code) const {
    if (code == QLatin1String("!_NS"))
        return QStringLiteral("Not specified");
    const QString name = m_names.value(column).value(code);
    return name.isEmpty() ? code : name;
}

std::vector<TScheduleRate> RatesAfter(const std::vector<TScheduleRate>& rates, int valuationYear,
                                      int thisYear) {
    std::vector<TScheduleRate> used;
    for (const TScheduleRate& r : rates)
        if (r.Year > valuationYear && r.Year <= thisYear)
            used.push_back(r);
    return used;
}

qint64 MoneyCents(double value) {
    // Halves round away from zero: 0.125 becomes 13 cents and -0.125 becomes -13.
    return std::llround(value * 100);
}
