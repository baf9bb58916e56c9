#pragma once
// Dates and amounts as other programs and spreadsheets write them: ISO dates, slash dates in
// the order the user chose, prices with a currency sign or code and thousands separators.
#include <QString>

enum class TDateOrder { Unset, YMD, MDY, DMY };

// Two-digit years are read in this window: 00-49 as 2000-2049, 50-99 as 1950-1999.
constexpr int kTwoDigitYearPivot = 50;

// "1/23/23", "05/12/2014", "12.05.2014": a date whose day and month order the file does not tell.
bool IsSlashDate(const QString& text);

// Dates as the import reads them: "YYYY-MM-DD" (a time of day may follow after a space or
// "T"), as the CSV export writes them, a Julian day number (what older exports wrote), or a
// slash date in the given order (none while the order is Unset). False for anything else.
bool ImportDate(const QString& text, double& dateTime, TDateOrder order = TDateOrder::Unset);

// An amount: a plain number, or one with a currency sign or code before or after it and
// thousands separators ("$1,234.50", "EUR 8.90", "1.234,50 €" with decimalComma). A comma is a
// decimal comma only with decimalComma; without it "8,90" is refused, never guessed. Only
// values a double holds.
bool ImportAmount(const QString& text, bool decimalComma, double& value);
