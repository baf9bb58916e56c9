#pragma once
// The layouts the items import reads: QIV's own CSV and the exports of other inventory and
// collection programs. Each is a table of header names, the field each becomes and how its
// text is converted; the import has no code path of its own for any of them.
#include <QList>
#include <QString>
#include <QStringList>

// What a column becomes.
enum TImportField {
    ifDescr,
    ifCategory,  // the code fields in the order of TImportCode
    ifLocation,
    ifOwner,
    ifSubCategory,
    ifCondition,
    ifValEscType,
    ifManufacturer,
    ifModel,
    ifModelYr,
    ifSerialNbr,
    ifBarcode,
    ifAuthor,
    ifCopyright,
    ifDtAcquired,
    ifDtDisposed,
    ifNotes,  // the item's notes as they are
    ifValue,  // a valuation with ifValDt and ifValType (QIV's own columns)
    ifValDt,
    ifValType,
    ifPurchasePrice,  // a valuation of type PURCHASE on the purchase day
    ifPurchaseDate,   // also the date acquired
    ifSoldPrice,      // a valuation of type SOLD on the sold day
    ifSoldDate,       // also the date disposed
    ifReference,      // the other program's own reference of the item, kept in the notes to
                      // find it again; a row whose reference holds SkipRowsWith is no item
    ifNoteLine        // a "Name: value" line of the notes
};

// How a column's text is read.
enum TImportConversion {
    cvText,       // trimmed text
    cvRaw,        // text with its own spacing and line breaks
    cvCode,       // a code as it is
    cvPathLast,   // "Home / Garage / Shelf A": the last part as the code, the path its description
    cvListFirst,  // "a; b; c": the first as the code, the others a note line
    cvAmount,     // a number (0 is a value)
    cvPrice,      // a number where 0 or empty means no price
    cvDate,
    cvYear
};

struct TPresetColumn {
    QString Header;  // as the other program writes it (compared without regard to case)
    TImportField Field;
    TImportConversion Conversion;
    // Read only when the file has no column of this field under its own header (QIV reads the
    // report export's LAST_VALUE as VALUE that way).
    bool StandIn = false;
    QString NoteLabel;       // the label of a note line (ifNoteLine, cvListFirst's other entries)
    QStringList EmptyTexts;  // texts the other program writes for "not set"
};

struct TImportPreset {
    QString Name;
    QList<TPresetColumn> Columns;
    // Columns the table does not name go to the notes as "Name: value" lines (the header
    // without HeaderPrefix); otherwise they are listed as not imported.
    bool OtherColumnsToNotes = false;
    QStringList HeaderPrefixes;  // taken off the headers of note lines, longest first
    QString SkipRowsWith;        // see ifReference
    QString PurchaseType = QStringLiteral("PURCHASE");
    QString SoldType = QStringLiteral("SOLD");
};

// The presets in the order the import dialog lists them; the first is QIV's own CSV.
const QList<TImportPreset>& ImportPresets();
// The preset whose headers the file's header matches best (QIV's own when none fits).
int DetectImportPreset(const QStringList& header);
// The notes line that keeps another program's reference of an item.
QString ImportReferenceLine(const QString& reference);
