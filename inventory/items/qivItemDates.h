#pragma once
// Item dates as the user reads and types them: the program's day counts from 30 December 1899
// (fraction = time of day, 0 = not set) shown in the system's short date format.
#include <QString>

// "" for 0; the short date, followed by the short time when the value has a time of day.
QString ItemDateToText(double dateTime);
// 0 for an empty text or a text that is no date; a date with a time after it keeps the time.
double ItemTextToDate(const QString& text);
