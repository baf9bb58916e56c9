#pragma once
// The items list's quick lookup as SQL: a condition over the description, serial number,
// barcode, manufacturer, model and notes, and over the codes and descriptions of the category,
// location, owner and sub-category, with one bound parameter, so that the typed text never
// becomes SQL. ASCII text uses LIKE (which ignores the case of A-Z only, and is fast); text with
// other letters compares case-folded copies through a function this unit adds to the
// connection. A printed label's "QIV-ITEM:<id>" also lists that item, and a scanned code lists the
// items whose barcode is that code as scanners compare codes (see BarcodeKeys).
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TSQLite3Database;

// " AND (...)" with the parameter ?1 (?2 when the text names an item, see FindItemsID; ?3 and ?4
// for its barcode keys, see BarcodeKeys), or empty for an empty text. Registers the folding
// function on db when the text needs it (db 0: the caller registers it with RegisterFindFunctions
// on the connection that runs the condition).
QString FindItemsCondition(TSQLite3Database* db, const QString& text);
// Adds the functions the find condition may call to db.
void RegisterFindFunctions(TSQLite3Database* db);
// The value to bind to ?1 for the text.
QString FindItemsParameter(const QString& text);
// The item a label's text names: "QIV-ITEM:" (any case) followed by a whole positive number;
// 0 for any other text. Bound to ?2.
qint64 FindItemsID(const QString& text);
// The forms in which a scanned text matches a barcode, as the barcode index holds them: without
// spaces and hyphens; an ISBN-10 also as its ISBN-13 (978) and an ISBN-13 of the 978 range also as
// its ISBN-10, when the check digit is right; the label of the home-inventory web app people
// migrate from (a URL ending in "/a/<asset id>") as its asset ID. Empty when nothing is left.
QStringList BarcodeKeys(const QString& scanned);
