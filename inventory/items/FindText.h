#pragma once
// The items list's quick lookup as SQL: a condition over the description, serial number,
// barcode, manufacturer, model and notes, and over the codes and descriptions of the category,
// location, owner and sub-category, with one bound parameter, so that the typed text never
// becomes SQL. ASCII text uses LIKE (which ignores the case of A-Z only, and is fast); text with
// other letters compares case-folded copies through a function this unit adds to the
// connection. A printed label's "QIV-ITEM:<id>" also lists that item.
#include <QString>
#include <QtGlobal>

class TSQLite3Database;

// " AND (...)" with the parameter ?1 (and ?2 when the text names an item, see FindItemsID), or
// empty for an empty text. Registers the folding function on db when the text needs it.
QString FindItemsCondition(TSQLite3Database* db, const QString& text);
// The value to bind to ?1 for the text.
QString FindItemsParameter(const QString& text);
// The item a label's text names: "QIV-ITEM:" (any case) followed by a whole positive number;
// 0 for any other text. Bound to ?2.
qint64 FindItemsID(const QString& text);
