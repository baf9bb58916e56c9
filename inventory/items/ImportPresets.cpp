/*
 * Describes the known CSV layouts as tables and finds the one that fits a file's header. Each
 * layout has a function that builds it from the small helpers Col, StandIn and WithEmpty.
 * ImportPresets builds the list on its first call and returns the same constant list from then on.
 * DetectImportPreset returns a position in that list, with 0 as the fallback, so the order of the
 * list matters to its callers.
 */
#include "items/ImportPresets.h"

#include <QSet>

namespace {

// The braces fill TPresetColumn by position, so they must follow the order of its members. The two
// members without a parameter here are set by StandIn and WithEmpty.
TPresetColumn Col(const char* header, TImportField field, TImportConversion conversion = cvText,
                  const char* noteLabel = "") {
    return {QString::fromUtf8(header), field, conversion, false, QString::fromUtf8(noteLabel), {}};
}

// The flag makes no difference to DetectImportPreset, which counts such a header like the others.
TPresetColumn StandIn(const char* header, TImportField field, TImportConversion conversion) {
    TPresetColumn column = Col(header, field, conversion);
    column.StandIn = true;
    return column;
}

// Works on its own copy of the column, so it can be wrapped directly around a Col call in a table.
TPresetColumn WithEmpty(TPresetColumn column, const QStringList& empty) {
    column.EmptyTexts = empty;
    return column;
}

TImportPreset QivCsv() {
    TImportPreset p;
    p.Name = QStringLiteral("QIV CSV");
    // VALUE is read with cvAmount, which keeps 0 as a value; the prices in the other layouts use
    // cvPrice, where 0 means no price.
    p.Columns = {Col("DESCR", ifDescr), Col("CATEGORY", ifCategory, cvCode),
                 Col("LOCATION", ifLocation, cvCode), Col("OWNER", ifOwner, cvCode),
                 Col("SUBCATEGORY", ifSubCategory, cvCode), Col("CONDITION", ifCondition, cvCode),
                 Col("MANUFACTURER", ifManufacturer), Col("MODEL", ifModel),
                 Col("MODEL_YR", ifModelYr, cvYear), Col("SERIAL_NBR", ifSerialNbr),
                 Col("BARCODE", ifBarcode), Col("AUTHOR", ifAuthor), Col("COPYRIGHT", ifCopyright),
                 Col("DT_ACQUIRED", ifDtAcquired, cvDate), Col("DT_DISPOSED", ifDtDisposed, cvDate),
                 Col("VALESCTYPE", ifValEscType, cvCode), Col("NOTES", ifNotes, cvRaw),
                 Col("VALUE", ifValue, cvAmount), Col("VAL_DT", ifValDt, cvDate),
                 Col("VALTYPE", ifValType, cvCode),
                 // The report export's columns.
                 StandIn("LAST_VALUE", ifValue, cvAmount), StandIn("LAST_VAL_DT", ifValDt, cvDate),
                 StandIn("LAST_VAL_TYPE", ifValType, cvCode)};
    // OtherColumnsToNotes stays false, so columns this table does not name are listed as not
    // imported.
    return p;
}

// The home-inventory web app's export: one row per item (and, from release 0.26 on, one per
// location, told by "/location/" in its URL); both spellings of the renamed columns.
TImportPreset HomeboxCsv() {
    // Must be named as an empty text, because ImportDate would accept it as a real day in the year
    // 1.
    const QStringList noDate = {QStringLiteral("0001-01-01")};
    TImportPreset p;
    p.Name = QStringLiteral("Homebox CSV");
    // An old and a new spelling are two entries for the same field, so either header fills it:
    // both HB.labels and HB.tags give the category, each with its own label for the note line.
    p.Columns = {
        Col("HB.name", ifDescr), Col("HB.location", ifLocation, cvPathLast),
        Col("HB.labels", ifCategory, cvListFirst, "Labels"),
        Col("HB.tags", ifCategory, cvListFirst, "Tags"),
        // Asset ID 0 is written as 000-000: no asset ID.
        WithEmpty(Col("HB.asset_id", ifBarcode), {QStringLiteral("000-000")}),
        Col("HB.url", ifReference), Col("HB.purchase_price", ifPurchasePrice, cvPrice),
        WithEmpty(Col("HB.purchase_time", ifPurchaseDate, cvDate), noDate),
        WithEmpty(Col("HB.purchase_date", ifPurchaseDate, cvDate), noDate),
        Col("HB.manufacturer", ifManufacturer), Col("HB.model_number", ifModel),
        Col("HB.serial_number", ifSerialNbr), Col("HB.sold_price", ifSoldPrice, cvPrice),
        WithEmpty(Col("HB.sold_time", ifSoldDate, cvDate), noDate),
        WithEmpty(Col("HB.sold_date", ifSoldDate, cvDate), noDate),
        WithEmpty(Col("HB.warranty_expires", ifNoteLine, cvText, "Warranty expires"), noDate)};
    p.OtherColumnsToNotes = true;
    // The order matters: "HB.field.Color" becomes "Color", but with "HB." taken first it would
    // become "field.Color".
    p.HeaderPrefixes = {QStringLiteral("HB.field."), QStringLiteral("HB.")};
    p.SkipRowsWith = QStringLiteral("/location/");
    return p;
}

// The KDE collection manager's CSV export of a book collection (its field titles as headers,
// several values joined by "; ").
TImportPreset TellicoBooksCsv() {
    TImportPreset p;
    p.Name = QStringLiteral("Tellico books CSV");
    // A Genre of "Crime; Travel" gives the category Crime, and Travel goes to a note line labelled
    // Genre.
    p.Columns = {Col("Title", ifDescr),
                 Col("Author", ifAuthor),
                 Col("Publisher", ifManufacturer),
                 Col("Copyright Year", ifCopyright),
                 Col("Publication Year", ifModelYr, cvYear),
                 Col("ISBN#", ifBarcode),
                 Col("Genre", ifCategory, cvListFirst, "Genre"),
                 Col("Purchase Price", ifPurchasePrice, cvPrice),
                 Col("Purchase Date", ifPurchaseDate, cvDate)};
    p.OtherColumnsToNotes = true;
    return p;
}

// A plain asset list as spreadsheets and small asset trackers keep one.
TImportPreset AssetListCsv() {
    TImportPreset p;
    p.Name = QStringLiteral("Asset list CSV");
    // Location and Category are whole codes here: "Garage / Shelf A" is not split as cvPathLast
    // would split it.
    p.Columns = {Col("Asset Name", ifDescr),
                 Col("Asset Tag", ifBarcode),
                 Col("Serial", ifSerialNbr),
                 Col("Model", ifModel),
                 Col("Manufacturer", ifManufacturer),
                 Col("Location", ifLocation, cvCode),
                 Col("Category", ifCategory, cvCode),
                 Col("Purchase Date", ifPurchaseDate, cvDate),
                 Col("Purchase Cost", ifPurchasePrice, cvPrice)};
    p.OtherColumnsToNotes = true;
    return p;
}

}  // namespace

const QList<TImportPreset>& ImportPresets() {
    // The dialog lists the layouts in this order and uses the same positions as Options.Preset.
    static const QList<TImportPreset> presets = {QivCsv(), HomeboxCsv(), TellicoBooksCsv(),
                                                 AssetListCsv()};
    return presets;
}

// Counts for each layout how many of its headers the file has and takes the highest count. For
// "Title, Author, Genre" the Tellico layout counts 3 and wins; the QIV layout finds its AUTHOR but
// has no DESCR and drops out.
int DetectImportPreset(const QStringList& header) {
    QSet<QString> names;
    // Case and outer spaces are ignored, and the set makes a repeated header count once.
    for (const QString& name : header) names.insert(name.trimmed().toCaseFolded());
    // Stays at 0 when no layout qualifies, as with an empty header.
    int best = 0, bestCount = 0;
    for (int i = 0; i < ImportPresets().size(); ++i) {
        int count = 0;
        for (const TPresetColumn& column : ImportPresets()[i].Columns)
            if (names.contains(column.Header.toCaseFolded()))
                ++count;
        // Another program's layout wins only with its description column.
        const bool hasDescr = [&] {
            for (const TPresetColumn& column : ImportPresets()[i].Columns)
                if (column.Field == ifDescr && names.contains(column.Header.toCaseFolded()))
                    return true;
            return false;
        }();
        // The strict comparison leaves a tie with the earlier layout.
        if (hasDescr && count > bestCount)
            best = i, bestCount = count;
    }
    return best;
}

// The line serves to find an item again, so with another wording the lines already in the notes
// would no longer match.
QString ImportReferenceLine(const QString& reference) {
    return QStringLiteral("Import reference: ") + reference;
}
