/*
 * Orders version strings token by token, and finds a version in a list by using the same order
 * together with a token count.
 */
#include "UplatchVersionOrder.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

int CompareTokens(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    const qulonglong aValue = a.toULongLong(&aNumber);
    const qulonglong bValue = b.toULongLong(&bNumber);
    // Leading zeros do not matter, so "02" equals "2". A token too large for 64 bits fails to
    // convert and is compared as text.
    if (aNumber && bNumber)
        return aValue < bValue ? -1 : (aValue > bValue ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

}  // namespace

int CompareVersions(const QString& a, const QString& b) {
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    const qsizetype count = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Empty tokens count as 0 like missing ones, so "3..1" equals "3.0.1" and an empty string
        // equals "0".
        const QString l =
            i < left.size() && !left.at(i).isEmpty() ? left.at(i) : QStringLiteral("0");
        const QString r =
            i < right.size() && !right.at(i).isEmpty() ? right.at(i) : QStringLiteral("0");
        if (const int order = CompareTokens(l, r); order != 0)
            return order;
    }
    return 0;
}

bool VersionListed(const QString& list, const QString& version) {
    if (version.trimmed().isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const QStringList entries = list.split(separators, Qt::SkipEmptyParts);
    const QStringList wanted = version.trimmed().split(QLatin1Char('.'));
    for (const QString& entry : entries) {
        // Listed means the same tokens, as many of them: "3.0" does not list "3.0.2".
        const QStringList tokens = entry.split(QLatin1Char('.'));
        // The count is needed because CompareVersions alone treats "3.0" and "3.0.0" as equal.
        if (tokens.size() == wanted.size() && CompareVersions(entry, version) == 0)
            return true;
    }
    return false;
}
