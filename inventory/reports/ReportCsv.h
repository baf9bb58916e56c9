#pragma once
// The main work table of the last prepared report as CSV: RFC 4180 (fields quoted where they
// hold a comma, a quotation mark or a line break; CRLF line ends), UTF-8, one header row. Dates
// and amounts of money are written for people (and for the items import) to read; a text that a
// spreadsheet would take for a formula gets a leading "'" (the import takes it off again).
#include <QString>

class TSQLite3Database;

QString CsvField(const QString& text);
// The work tables' date columns (Julian dates) and money columns, by column name.
bool IsCsvDateColumn(const QString& column);
bool IsCsvMoneyColumn(const QString& column);
// A Julian date as "YYYY-MM-DD", with " HH:MM:SS" (to the nearest second) unless that is
// midnight; a number outside the years 1 to 9999 stays a number.
QString CsvDate(double julian);
// An amount with two decimals, "." as decimal point and no thousands separator. The stored
// double is taken as the decimal the program shows for it (15 significant digits), rounded half
// away from zero: 1234.565 is "1234.57", -2.675 is "-2.68"; no "-0.00".
QString CsvMoney(double value);
// Written through a save file: a failure leaves no half file. Pictures are left out (empty).
bool WriteWorkTableCsv(TSQLite3Database* db, const QString& table, const QString& fileName,
                       QString* error = nullptr);
