#pragma once
// Item dates as the user reads and types them: the program's day counts from 30 December 1899
// (fraction = time of day, 0 = not set) shown in the system's short date format.
#include <QString>

// "" for 0; the short date, followed by the short time when the value has a time of day.
QString ItemDateToText(double dateTime);
// Reads a typed date: the ISO form (YYYY-MM-DD) or the system's short date, optionally followed
// by a time of day (kept). An empty text is 0 (not set). False for a text that is no date.
bool ReadItemDate(const QString& text, double& dateTime);
// ReadItemDate, with 0 for a text that is no date.
double ItemTextToDate(const QString& text);
// The Error box text for a date field whose text is no date: the field, the text and the forms
// it accepts.
QString UnreadableDateMessage(const QString& field, const QString& text);
