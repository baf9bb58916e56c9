/*
 * Turns day counts into date text and back, in the system's formats. The whole part of a value
 * counts days from DayZero and the fraction is the share of a day gone by, so 2.75 is 1 January
 * 1900 at 18:00. Reading first takes the whole text as a date, and only then looks for a time of
 * day behind it.
 */
#include "items/ItemDates.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

#include "controls/ShortDate.h"

namespace {

const QDate DayZero(1899, 12, 30);
constexpr qint64 MsPerDay = 86400000;

// The system's own formats go first, then the fixed ones; an invalid time means that none of them
// matched.
QTime TimeFromText(const QString& text) {
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QTime time = locale.toTime(text, format);
        if (time.isValid())
            return time;
    }
    for (const char* format : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

double DaysOf(const QDate& date) {
    return static_cast<double>(DayZero.daysTo(date));
}

}  // namespace

QString ItemDateToText(double dateTime) {
    // NaN and infinity must stop here: casting them to an integer below would be undefined.
    if (dateTime == 0 || !std::isfinite(dateTime))
        return QString();
    // Rounding down keeps the fraction positive before DayZero too: -1.25 becomes day -2 and 0.75.
    const double day = std::floor(dateTime);
    const QDate date = DayZero.addDays(static_cast<qint64>(day));
    QString text = DateToShortText(date);
    const qint64 ms = std::llround((dateTime - day) * MsPerDay);
    if (ms > 0 && ms < MsPerDay)
        text += QLatin1Char(' ') +
                QLocale::system().toString(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)),
                                           QLocale::ShortFormat);
    return text;
}

bool ReadItemDate(const QString& text, double& dateTime) {
    dateTime = 0;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    const QDate date = TypedTextToDate(trimmed);
    if (date.isValid()) {
        dateTime = DaysOf(date);
        return true;
    }
    // A date followed by a time of day, as ItemDateToText writes it.
    for (int at = trimmed.lastIndexOf(QLatin1Char(' ')); at > 0;
         at = trimmed.lastIndexOf(QLatin1Char(' '), at - 1)) {
        const QDate datePart = TypedTextToDate(trimmed.left(at));
        if (!datePart.isValid())
            continue;
        // Once the left part is a date, the rest must be a time: an unreadable rest ends the
        // search with false.
        const QTime time = TimeFromText(trimmed.mid(at + 1).trimmed());
        if (!time.isValid())
            return false;
        dateTime = DaysOf(datePart) + static_cast<double>(time.msecsSinceStartOfDay()) / MsPerDay;
        return true;
    }
    return false;
}

double ItemTextToDate(const QString& text) {
    double dateTime = 0;
    return ReadItemDate(text, dateTime) ? dateTime : 0;
}

QString UnreadableDateMessage(const QString& field, const QString& text) {
    return field + QStringLiteral(": '") + text + QStringLiteral("' is not a date.\r\n\r\n") +
           QStringLiteral("Type the date as ") + TypedDateExample() + QLatin1Char('.');
}
