#pragma once
// Texts and in-place editors of the escalation rates grid: the year (at most four digits) and
// the rate (the numeric edit; "." texts that read the same in every locale).
#include <QString>
#include <QtGlobal>

class QWidget;

// An edit that takes at most four digits.
QWidget* NewYearEditor();
// The numeric edit.
QWidget* NewRateEditor();

// "0.00": two decimals, "." as separator (2.5 shows as "2.50").
QString RateDisplayText(double rate);
// The full-precision text the numeric edit starts with.
QString RateEditText(double rate);

// Read an editor's text; false, with the message the user sees, when it is no number.
bool YearFromText(const QString& text, qint64& year, QString& message);
// A rate is a number a double holds and above -100 %.
bool RateFromText(const QString& text, double& rate, QString& message);
// The rule every rate typed or imported keeps, and its words ("a rate must be above -100 %").
bool RateInRange(double rate);
QString RateRangeRule();
