#pragma once
// VAL_DT is unique across the valuations table: a valuation dated a day is stored at the first
// second of that day that no other valuation holds.
#include <QtGlobal>

class TSQLite3Statement;

// The first free instant of date's day (a day count; the time of day is dropped). taken is
// "SELECT VAL_DT FROM <table> WHERE VAL_DT >= ? AND VAL_DT < ? AND ID <> ?;" and is reset.
double FirstFreeValuationInstant(TSQLite3Statement* taken, double date, qint64 exceptID);
