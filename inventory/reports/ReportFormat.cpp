/*
 * Turns database values and dates into the texts that reports print. Null values and invalid dates
 * give an empty text, while a value that does not convert to a number is passed on as its own text
 * by the money and whole-number functions. The Julian variants first go through JulianToDate and
 * then share the plain date functions.
 */
#include "reports/ReportFormat.h"

#include <QLocale>
#include <cmath>

namespace {

QLocale NumberLocale() {
    // The mask always groups thousands, even where the locale would leave them out by default.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QString FormatMoney(const QVariant& value) {
    if (value.isNull())
        return {};
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Built on the first call and kept, so a later change of the system locale does not reach the
    // amounts.
    static const QLocale locale = NumberLocale();
    // "-0.00" would read oddly on a schedule of values.
    return locale.toString(std::abs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

QString FormatShortDate(const QDate& date) {
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}

// Gives short dates a four-digit year: "d/M/yy" becomes "d/M/yyyy".
QString FormatFullYearDate(const QDate& date, const QLocale& locale) {
    if (!date.isValid())
        return {};
    // Every run of "y" outside quoted text becomes "yyyy".
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString format;
    bool quoted = false;
    for (int i = 0; i < shortFormat.size(); ++i) {
        const QChar c = shortFormat.at(i);
        // A doubled quote toggles twice and so leaves the state unchanged.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            format += c;
            continue;
        }
        while (i + 1 < shortFormat.size() && shortFormat.at(i + 1) == QLatin1Char('y')) ++i;
        format += QLatin1String("yyyy");
    }
    return locale.toString(date, format);
}

// Julian days begin at noon, so midnight falls on a half. Adding 0.5 before rounding down gives
// the calendar day: 2451544.5 becomes 2451545, 1 January 2000. Numbers outside the range give an
// invalid date.
QDate JulianToDate(const QVariant& value) {
    if (value.isNull())
        return {};
    bool ok = false;
    const double jd = value.toDouble(&ok);
    // Julian day numbers of years 1 to 9999.
    if (!ok || jd < 1721425.5 || jd > 5373484.5)
        return {};
    return QDate::fromJulianDay(qint64(std::floor(jd + 0.5)));
}

QString FormatJulianDate(const QVariant& value) {
    return FormatShortDate(JulianToDate(value));
}

QString FormatJulianFullYearDate(const QVariant& value) {
    return FormatFullYearDate(JulianToDate(value));
}

QString FormatWhole(const QVariant& value) {
    if (value.isNull())
        return {};
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (ok)
        return QString::number(v);
    // Reached by text such as "2.6", which is no integer but converts to a double and is rounded
    // to 3.
    const double d = value.toDouble(&ok);
    return ok ? QString::number(qlonglong(std::llround(d))) : value.toString();
}

// A stored 0 counts as no year and prints nothing.
QString FormatModelYear(const QVariant& value) {
    const QString text = FormatWhole(value);
    return text == QLatin1String("0") ? QString() : text;
}

QString Counted(qint64 count, const QString& one, const QString& many) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}
