#pragma once
// The main work table of the last prepared report as CSV: RFC 4180 (fields quoted where they
// hold a comma, a quotation mark or a line break; CRLF line ends), UTF-8, one header row.
#include <QString>

class TSQLite3Database;

QString CsvField(const QString& text);
// Written through a save file: a failure leaves no half file. Pictures are left out (empty).
bool WriteWorkTableCsv(TSQLite3Database* db, const QString& table, const QString& fileName,
                       QString* error = nullptr);
