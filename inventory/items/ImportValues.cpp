/*
 * Turns the text of a date or an amount into a double, or refuses it with false. Dates become days
 * counted from kDayZero, with the time of day as a fraction. IsSlashDate and ImportDate share one
 * pattern, so a text reported as needing an order is the same text that is refused without one.
 * Amounts are checked for sign, currency and grouping before the digits are converted.
 */
#include "items/ImportValues.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "controls/NumberText.h"
#include "storage/InventoryDatabase.h"

namespace {

// Day 0 of the result: 1900-01-01 is 2, and earlier days are negative.
const QDate kDayZero(1899, 12, 30);
// Julian day numbers from year 1 on; smaller numbers are no dates of this program.
constexpr double kFirstJulian = 1721425.5;

// The \2 asks for the same separator twice: "1/23/23" matches, "1/23-23" does not. The numbers are
// groups 1, 3 and 4.
const QRegularExpression& SlashDatePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})$"));
    return pattern;
}

// Goes by the number of digits: "49" gives 2049, "50" gives 1950, "2014" stays. Lengths of one or
// three also get a result here, but ImportDate refuses them.
int FullYear(const QString& digits) {
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    return year < kTwoDigitYearPivot ? 2000 + year : 1900 + year;
}

}  // namespace

// "2014/05/12" counts as a slash date; "2014-05-12" goes on to the ISO reading.
bool IsSlashDate(const QString& input) {
    const QRegularExpressionMatch m = SlashDatePattern().match(input.trimmed());
    // A four-digit first part with dashes is an ISO date, which tells its own order.
    return m.hasMatch() && !(m.captured(1).size() == 4 && m.captured(2) == QLatin1String("-"));
}

bool ImportDate(const QString& input, double& dateTime, TDateOrder order) {
    const QString text = input.trimmed();
    bool number = false;
    const double julian = text.toDouble(&number);
    if (number) {
        if (!std::isfinite(julian) || julian < kFirstJulian)
            return false;
        dateTime = JulianToDateTime(julian);
        return true;
    }
    if (IsSlashDate(text)) {
        if (order == TDateOrder::Unset)
            return false;
        const QRegularExpressionMatch m = SlashDatePattern().match(text);
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        // Stays invalid when the first part does not suit the order, as "2014/05/12" under MDY.
        // "05/12/2014" is 12 May under MDY and 5 December under DMY.
        QDate date;
        if (order == TDateOrder::YMD && a.size() == 4)
            date = QDate(a.toInt(), b.toInt(), c.toInt());
        else if (order == TDateOrder::MDY && a.size() <= 2)
            date = QDate(FullYear(c), a.toInt(), b.toInt());
        else if (order == TDateOrder::DMY && a.size() <= 2)
            date = QDate(FullYear(c), b.toInt(), a.toInt());
        if (!date.isValid() || (order != TDateOrder::YMD && c.size() != 2 && c.size() != 4))
            return false;
        dateTime = static_cast<double>(kDayZero.daysTo(date));
        return true;
    }
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid() || text.size() < 10)
        return false;
    double fraction = 0;
    if (text.size() > 10) {
        const QChar sep = text.at(10);
        if (sep != QLatin1Char(' ') && sep != QLatin1Char('T'))
            return false;
        QString clock = text.mid(11);
        // A time in UTC ("...T00:00:00Z") is taken as written: the day is what counts.
        if (clock.endsWith(QLatin1Char('Z')))
            clock.chop(1);
        // The second format admits a one-digit hour such as "9:30".
        QTime time = QTime::fromString(clock, Qt::ISODate);
        if (!time.isValid())
            time = QTime::fromString(clock, QStringLiteral("H:mm"));
        if (!time.isValid())
            return false;
        // 18:00 gives 0.75.
        fraction = time.msecsSinceStartOfDay() / 86400000.0;
    }
    dateTime = static_cast<double>(kDayZero.daysTo(date)) + fraction;
    return true;
}

bool ImportAmount(const QString& input, bool decimalComma, double& value) {
    // Skipped with decimalComma, where the point in "1.234" separates thousands and the value is
    // 1234.
    if (!decimalComma && ReadStorableNumber(input, value))
        return true;
    // The sign, a currency before or after (a sign such as "$", "US$", "€" or a code such as
    // "EUR"), and the digits between.
    static const QRegularExpression shape(QStringLiteral(
        "^(-?)\\s*([A-Z]{3}\\s*|[A-Z]{0,2}[$€£¥₹₩₽¢]\\s*)?(-?)([0-9][0-9., "
        "\u00A0\u202F']*)"
        "\\s*([$€£¥₹₩₽¢]|[A-Z]{3})?$"));
    const QRegularExpressionMatch m = shape.match(input.trimmed());
    // One sign, one currency.
    if (!m.hasMatch() || (!m.captured(1).isEmpty() && !m.captured(3).isEmpty()) ||
        (!m.captured(2).isEmpty() && !m.captured(5).isEmpty()))
        return false;
    // The digit group also takes spaces, so "8,90 EUR" leaves one at the end to trim.
    const QString digits = m.captured(4).trimmed();
    // The \1 holds all groups to the first separator: "1,234,567.50" fits, "1,234 567" does not.
    static const QRegularExpression pointGrouped(
        QStringLiteral("^\\d{1,3}(?:([,'\u00A0\u202F ])\\d{3})(?:\\1\\d{3})*(?:\\.\\d+)?$"));
    static const QRegularExpression pointPlain(QStringLiteral("^\\d+(?:\\.\\d+)?$"));
    static const QRegularExpression commaGrouped(
        QStringLiteral("^\\d{1,3}(?:([.'\u00A0\u202F ])\\d{3})(?:\\1\\d{3})*(?:,\\d+)?$"));
    static const QRegularExpression commaPlain(QStringLiteral("^\\d+(?:,\\d+)?$"));
    QString plain;
    // Grouping is checked before separators are dropped: "1,234.50" becomes "1234.50", but "8,90"
    // fits neither point pattern and is refused.
    if (!decimalComma &&
        (pointPlain.match(digits).hasMatch() || pointGrouped.match(digits).hasMatch())) {
        for (const QChar c : digits)
            if (c.isDigit() || c == QLatin1Char('.'))
                plain += c;
    } else if (decimalComma &&
               (commaPlain.match(digits).hasMatch() || commaGrouped.match(digits).hasMatch())) {
        for (const QChar c : digits)
            if (c.isDigit())
                plain += c;
            else if (c == QLatin1Char(','))
                plain += QLatin1Char('.');
    } else {
        return false;
    }
    bool ok = false;
    const double read = plain.toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    // The minus may stand on either side of the currency: "-$5" and "$-5" both give -5.
    value = (m.captured(1).isEmpty() && m.captured(3).isEmpty()) ? read : -read;
    return true;
}
