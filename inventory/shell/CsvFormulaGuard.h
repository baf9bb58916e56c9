#pragma once
// CSV text cells kept from opening as live formulas in a spreadsheet. A text that begins with
// "=", "+", "-", "@", a TAB or a CR (after any number of "'") is written with one more "'" in
// front, which spreadsheets show as text; reading takes exactly that one "'" off again, so a
// file the program wrote reads back to the texts it held.
#include <QString>

QString GuardedCsvText(const QString& text);
QString UnguardedCsvText(const QString& field);
