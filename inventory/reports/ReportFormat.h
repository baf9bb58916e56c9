#pragma once
// How the layouts print values: money with the mask "#,##0.00" and the system's separators,
// Julian dates in the system's short date format, whole numbers, and nothing for what is unset.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

QString FormatMoney(const QVariant& value);
// Nothing for NULL, 0 or a value that is not a valid Julian day number.
QString FormatJulianDate(const QVariant& value);
QString FormatShortDate(const QDate& date);
// The system's short date with the year in four digits: a document that covers decades must not
// leave "03" to be read as 1903 or 2003.
QString FormatFullYearDate(const QDate& date, const QLocale& locale = QLocale::system());
QString FormatJulianFullYearDate(const QVariant& value);
// The date of a Julian day number; invalid for NULL, 0 or a value that is none.
QDate JulianToDate(const QVariant& value);
QString FormatWhole(const QVariant& value);
// A model year of 0 (or none) prints nothing.
QString FormatModelYear(const QVariant& value);
// A count with its noun: "1 item", "2 items".
QString Counted(qint64 count, const QString& one, const QString& many);
