/*
 * Turns dates into the locale's short text and back. Typed text is tried as a four-digit-year ISO
 * date first and otherwise handed to the short-date reader, which tries the locale's own format
 * before a four-digit variant of it. Only a year read through a two-digit format is moved into the
 * window near today.
 */
#include "controls/ShortDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Qt reads "yy" as 19yy; a short date is far more likely to mean a year near today.
QDate applyCenturyWindow(const QDate& date) {
    // In 2025 the earliest year is 1975: 1974 becomes 2074, while 1975 stays.
    const int earliest = QDate::currentDate().year() - 50;
    int year = date.year();
    while (year < earliest) year += 100;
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
    const bool twoDigitYear =
        !format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy"));
    QDate date = locale.toDate(trimmed, format);
    if (date.isValid())
        return twoDigitYear ? applyCenturyWindow(date) : date;
    if (twoDigitYear) {
        QString wide = format;
        // M/d/yy becomes M/d/yyyy, so 3/14/1923 is read and keeps its year, with no century
        // window.
        wide.replace(QRegularExpression(QStringLiteral("(?<!y)yy(?!y)")), QStringLiteral("yyyy"));
        date = locale.toDate(trimmed, wide);
    }
    return date;
}

QDate TypedTextToDate(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    // Four digits first: a short date such as 20-03-14 must not pass for the ISO form.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    if (iso.match(trimmed).hasMatch()) {
        const QStringList parts = trimmed.split(QLatin1Char('-'));
        // An impossible date such as 2023-02-30 gives an invalid QDate here and is not tried as a
        // short date.
        return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    }
    return ShortTextToDate(trimmed, locale);
}

QString TypedDateExample(const QLocale& locale) {
    const QDate example(2023, 3, 14);
    return example.toString(Qt::ISODate) + QStringLiteral(" or ") +
           DateToShortText(example, locale);
}
