#pragma once
// The items list's quick lookup as SQL: a condition over the description, serial number,
// barcode, manufacturer and model with one bound parameter, so that the typed text never becomes
// SQL. ASCII text uses LIKE (which ignores the case of A-Z only, and is fast); text with other
// letters compares case-folded copies through a function this unit adds to the connection.
#include <QString>

class TSQLite3Database;

// " AND (...)" with the parameter ?1, or empty for an empty text. Registers the folding
// function on db when the text needs it.
QString FindItemsCondition(TSQLite3Database* db, const QString& text);
// The value to bind to ?1 for the text.
QString FindItemsParameter(const QString& text);
