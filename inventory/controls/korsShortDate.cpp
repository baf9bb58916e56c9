/*
 * Writes dates in the locale's short format and reads them back, with a second try at a four-digit
 * year when the format has two.
 */
#include "controls/korsShortDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Qt reads "yy" as 19yy; a short date is far more likely to mean a year near today.
QDate applyCenturyWindow(const QDate& date) {
    const int earliest = QDate::currentDate().year() - 50;
    int year = date.year();
    while (year < earliest) year += 100;
    // Adding a century can turn a leap year into a common one (2000 to 2100), where 29 February
    // would be invalid, so the day is cut to the month's length.
    return QDate(year, date.month(), qMin(date.day(), QDate(year, date.month(), 1).daysInMonth()));
}

}  // namespace

QString DateToShortText(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QLocale::ShortFormat);
}

QDate ShortTextToDate(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // yyyy also contains yy, so it has to be ruled out.
    const bool twoDigitYear =
        !format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy"));
    QDate date = locale.toDate(trimmed, format);
    if (date.isValid())
        return twoDigitYear ? applyCenturyWindow(date) : date;
    if (twoDigitYear) {
        QString wide = format;
        wide.replace(QRegularExpression(QStringLiteral("(?<!y)yy(?!y)")), QStringLiteral("yyyy"));
        date = locale.toDate(trimmed, wide);
    }
    return date;
}
