#pragma once
// How the layouts print values: money with the mask "#,##0.00" and the system's separators,
// Julian dates in the system's short date format, whole numbers, and nothing for what is unset.
#include <QDate>
#include <QString>
#include <QVariant>

QString FormatMoney(const QVariant& value);
// Nothing for NULL, 0 or a value that is not a valid Julian day number.
QString FormatJulianDate(const QVariant& value);
QString FormatShortDate(const QDate& date);
QString FormatWhole(const QVariant& value);
// A model year of 0 (or none) prints nothing.
QString FormatModelYear(const QVariant& value);
