#pragma once
// Valuation amounts as the valuations grid shows and reads them.
#include <QString>

// "0.00" with the system's decimal separator and no grouping (1234.5 -> "1234.50").
QString ValueDisplayText(double value);
// General format, up to 19 significant digits, "." as decimal separator (1234.5 -> "1234.5").
QString ValueEditText(double value);
// Reads a typed amount ("." or the user's separator); raises a conversion error (a
// std::exception) for a text that is no number, empty included, or beyond what a double holds.
double ValueFromText(const QString& text);
