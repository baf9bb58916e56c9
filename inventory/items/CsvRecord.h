#pragma once
// Reading comma-separated values as RFC 4180 writes them: fields in double quotes may hold
// separators, line breaks and doubled quotation marks; lines end with CRLF or LF; a UTF-8 byte
// order mark at the start is skipped. Spreadsheets also write semicolons or tabs between fields.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TCsvRecord {
    int Line = 0;  // line of the file where the record starts, from 1
    QStringList Fields;
};

// The records of data, the header first. False with the reason (and the records read before it)
// when the text is not valid CSV (a quoted field never closed, text after a closing quote) or
// not valid UTF-8. Empty lines are skipped.
bool ParseCsv(const QByteArray& data, QList<TCsvRecord>& records, QString* error = nullptr,
              QChar separator = QLatin1Char(','));

// The separator of the file's first line: the one of comma, semicolon and tab found most often
// outside quotes (comma when none is).
QChar DetectCsvSeparator(const QByteArray& data);
