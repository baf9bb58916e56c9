#pragma once
// Dates as the user writes them: the system locale's short date format.
#include <QDate>
#include <QLocale>
#include <QString>

// The date in the system's short date format (QLocale::system(), ShortFormat).
QString DateToShortText(const QDate& date, const QLocale& locale = QLocale::system());
// Reads a date in the system's short date format; also accepts a four-digit year where the
// format has two. Two-digit years fall within 50 years before the current year and 49 after it.
// An invalid QDate when the text is no date.
QDate ShortTextToDate(const QString& text, const QLocale& locale = QLocale::system());

// Reads a date typed by the user: the ISO form (YYYY-MM-DD) or the system's short date.
// An invalid QDate when the text is neither.
QDate TypedTextToDate(const QString& text, const QLocale& locale = QLocale::system());
// The accepted forms of TypedTextToDate, shown with one date as an example for messages
// ("2023-03-14 or 3/14/23").
QString TypedDateExample(const QLocale& locale = QLocale::system());
