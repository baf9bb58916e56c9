/*
 * Turns a CSV file into inventory items in two stages: reading and checking it in memory, then
 * writing it to the database in one transaction. ReadFile or ReadData parses the text, matches the
 * header against an import preset and passes each record to CheckRecord, which fills Rows and
 * collects Problems. FindMissingCodes and FindMatches then compare Rows with an open database, the
 * latter setting each row's MatchID. Write relies on that MatchID to tell new items from known
 * ones, so matching has to come before writing. The stages share the object's own fields, and a
 * new read resets them all.
 */
#include "items/ItemsImport.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <memory>

#include "shell/CsvFormulaGuard.h"
#include "storage/CodeList.h"
#include "storage/CodeTableStore.h"
#include "storage/InventoryDatabase.h"
#include "storage/ItemsStore.h"
#include "storage/OpenDatabaseFiles.h"
#include "storage/SQLite3Database.h"
#include "storage/ValuesStore.h"

namespace {

// Day 0 of the day numbers that Write stores as dates: 1 January 1900 is day 2. Write counts today
// from here for valuations that carry no date.
const QDate kDayZero(1899, 12, 30);

// Indexed by TImportCode, like kCodeTables below: the same position in both arrays must mean the
// same kind of code, so a new code needs an entry in each at the same place.
const char* const kCodeColumns[icCodeCount] = {"CATEGORY",  "LOCATION",   "OWNER",  "SUBCATEGORY",
                                               "CONDITION", "VALESCTYPE", "VALTYPE"};
// These names go straight into TCodeTableStore, in FindMissingCodes and in Write. The item codes
// come first and the valuation type last, because Write's loop over an item's codes stops at
// icItemCodeCount.
const char* const kCodeTables[icCodeCount] = {"tblCATEGORIES",    "tblLOCATIONS", "tblOWNERS",
                                              "tblSUBCATEGORIES", "tblCONDITION", "tblVALESCTYPES",
                                              "tblVALTYPES"};
// Stands in for an empty code when Write looks up IDs. FindMissingCodes passes over empty codes,
// so a table that lacks this entry gets it during Write without its being listed as missing.
const QString kNotSpecified = QStringLiteral("!_NS");

// The item column an import field fills (colCount for none).
TItemColumn ItemColumnOf(TImportField field) {
    // Several fields can share one column: a purchase date fills the acquisition date, and note
    // lines and references end up in the notes. Values, prices and the valuation type give
    // colCount, since they are stored as valuations and not in the item record.
    switch (field) {
        case ifDescr:
            return colDescr;
        case ifCategory:
            return colCategory;
        case ifLocation:
            return colLocation;
        case ifOwner:
            return colOwner;
        case ifSubCategory:
            return colSubCategory;
        case ifCondition:
            return colCondition;
        case ifValEscType:
            return colValEscType;
        case ifManufacturer:
            return colManufacturer;
        case ifModel:
            return colModel;
        case ifModelYr:
            return colModelYr;
        case ifSerialNbr:
            return colSerialNbr;
        case ifBarcode:
            return colBarcode;
        case ifAuthor:
            return colAuthor;
        case ifCopyright:
            return colCopyright;
        case ifDtAcquired:
        case ifPurchaseDate:
            return colDtAcquired;
        case ifDtDisposed:
        case ifSoldDate:
            return colDtDisposed;
        case ifNotes:
        case ifNoteLine:
        case ifReference:
            return colNotes;
        default:
            return colCount;
    }
}

// The form in which codes and their cache entries are compared, so "Garage" and "GARAGE" count as
// one code. Every lookup in the sets and hashes of codes must go through it, or the same code
// would be handled twice.
QString Key(const QString& code) {
    return code.toCaseFolded();
}

// The label of a note line made of a column the preset does not name: "HB.warranty_details"
// becomes "Warranty details".
QString NoteLabel(const TImportPreset& preset, const QString& header) {
    QString label = header.trimmed();
    // At most one prefix is cut off, the first in the preset's list that fits; a longer prefix
    // must therefore stand before a shorter one that it begins with.
    for (const QString& prefix : preset.HeaderPrefixes)
        if (label.startsWith(prefix, Qt::CaseInsensitive)) {
            label = label.mid(prefix.size());
            break;
        }
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty() && label.at(0).isLower())
        label[0] = label.at(0).toUpper();
    return label;
}

// Used in the problem text for a date that could not be read. An unset order shows as YYYY-MM-DD,
// because slash dates without a chosen order are held back before that text is made.
QString DateFormatText(TDateOrder order) {
    switch (order) {
        case TDateOrder::MDY:
            return QStringLiteral("M/D/Y");
        case TDateOrder::DMY:
            return QStringLiteral("D/M/Y");
        default:
            return QStringLiteral("YYYY-MM-DD");
    }
}

// Raises SQLite's text when a store's write failed.
void Check(const TWriteResult& result) {
    // A result that is not done but has no reason means the write hit no row. Throwing in both
    // cases takes Write to its rollback, so a failed row cannot leave a partial import.
    if (!result.Done())
        throw ESQLite3Error(result.Reason.isEmpty()
                                ? QStringLiteral("An item to be updated is no longer there.")
                                : result.Reason);
}

}  // namespace

// The code is used as an array index without a check, here and in CodeTableName, so it must be
// below icCodeCount.
QString TItemsImport::CodeColumnName(TImportCode code) {
    return QString::fromLatin1(kCodeColumns[code]);
}

QString TItemsImport::CodeTableName(TImportCode code) {
    return QString::fromLatin1(kCodeTables[code]);
}

// Returns false with the reason in Error when the file may not or cannot be read; otherwise the
// result is that of ReadData. The refusal has to be asked for before the file is opened, since
// closing it is what does the harm.
bool TItemsImport::ReadFile(const QString& fileName, const TImportOptions& options) {
    // Reading the open inventory as text would drop SQLite's locks on it when the file closes.
    const QString refusal = OpenDatabaseFileRefusal(fileName);
    if (!refusal.isEmpty()) {
        Error = refusal;
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("The file \"") + fileName +
                QStringLiteral("\" could not be read: ") + file.errorString();
        return false;
    }
    return ReadData(file.readAll(), options);
}

// Maps the header to the preset's columns first and checks the records afterwards. False means the
// file as a whole is unusable, with the reason in Error; true can still come with entries in
// Problems, which concern single lines or the date order.
bool TItemsImport::ReadData(const QByteArray& data, const TImportOptions& options) {
    *this = TItemsImport();
    m_data = data;
    Options = options;
    // Only a null separator is detected; one chosen by the caller is kept. The result goes into
    // Options, so the caller can see what was used.
    if (Options.Separator.isNull())
        Options.Separator = DetectCsvSeparator(data);
    QList<TCsvRecord> records;
    if (!ParseCsv(data, records, &Error, Options.Separator))
        return false;
    if (records.isEmpty()) {
        Error = QStringLiteral("The file is empty.");
        return false;
    }
    // Taking the header out leaves just the data lines in Records. They keep their own line
    // numbers, which the problem messages quote.
    const TCsvRecord header = records.takeFirst();
    Records = records;
    // An index outside the preset list, such as -1, asks for detection from the header names. From
    // here on Options.Preset is a valid index, which CheckRecord relies on.
    if (Options.Preset < 0 || Options.Preset >= ImportPresets().size())
        Options.Preset = DetectImportPreset(header.Fields);
    const TImportPreset& preset = ImportPresets()[Options.Preset];

    // Each file column's preset column; a stand-in only when its field has no column of its own.
    QSet<QString> seen;
    QSet<int> ownFields;
    QList<int> found;
    for (int i = 0; i < header.Fields.size(); ++i) {
        const QString name = header.Fields[i].trimmed();
        const QString folded = name.toCaseFolded();
        // Names are compared without regard to case or outer spaces, so "Model" and " MODEL"
        // clash. Columns without a name may repeat, as they are never matched by name to tell them
        // apart.
        if (seen.contains(folded) && !name.isEmpty()) {
            Error = QStringLiteral("The column ") + (Options.Preset == 0 ? name.toUpper() : name) +
                    QStringLiteral(" appears twice in the header.");
            return false;
        }
        seen.insert(folded);
        int match = -1;
        for (int p = 0; p < preset.Columns.size() && match < 0; ++p)
            if (preset.Columns[p].Header.toCaseFolded() == folded)
                match = p;
        // One entry per file column, the preset column's index or -1, so positions in found equal
        // positions in the header.
        found << match;
        if (match >= 0 && !preset.Columns[match].StandIn)
            ownFields.insert(preset.Columns[match].Field);
    }
    bool hasDescr = false;
    for (int i = 0; i < header.Fields.size(); ++i) {
        const int p = found[i];
        const QString name = header.Fields[i].trimmed();
        if (p >= 0 && preset.Columns[p].StandIn && ownFields.contains(preset.Columns[p].Field))
            found[i] = -1;
        if (found[i] >= 0) {
            const TPresetColumn& column = preset.Columns[found[i]];
            hasDescr = hasDescr || column.Field == ifDescr;
            // Problems name the column as the preset does (a stand-in as the one it stands for).
            QString label = column.Header;
            if (column.StandIn)
                for (const TPresetColumn& own : preset.Columns)
                    if (own.Field == column.Field && !own.StandIn)
                        label = own.Header;
            // Columns, Meanings, ColumnIndex and m_presetColumn run in parallel: entry c of each
            // describes the same used column. Both branches must append to all four, or
            // CheckRecord would read the wrong cells.
            Columns << (Options.Preset == 0 ? name.toUpper() : name);
            Meanings << label;
            ColumnIndex << i;
            m_presetColumn << found[i];
        } else if (preset.OtherColumnsToNotes && !name.isEmpty()) {
            Columns << name;
            Meanings << name;
            ColumnIndex << i;
            // The -1 tells CheckRecord that the column has no field and that its text becomes a
            // labelled line in the notes.
            m_presetColumn << -1;
        } else {
            Ignored << (name.isEmpty() ? QStringLiteral("(column %1 without a name)").arg(i + 1)
                                       : name);
        }
    }
    // A description is the one column a file cannot do without; the message names the preset's
    // first description column, or DESCR for preset 0.
    if (!hasDescr) {
        QString descr;
        for (const TPresetColumn& column : preset.Columns)
            if (column.Field == ifDescr && descr.isEmpty())
                descr = column.Header;
        Error = Options.Preset == 0
                    ? QStringLiteral(
                          "The file has no DESCR column: the first line must name the "
                          "columns (DESCR, CATEGORY, LOCATION, ...).")
                    : QStringLiteral("The file has no ") + descr +
                          QStringLiteral(" column, which the layout \"") + preset.Name +
                          QStringLiteral("\" reads as the description.");
        return false;
    }
    // The header's full width is passed, not the number of used columns, so ignored columns do not
    // make a line look too long.
    for (const TCsvRecord& record : Records) CheckRecord(record, header.Fields.size());
    // Slash dates without a chosen order give this single message for the whole file instead of
    // one per cell. It is put in front so that it is seen before the line problems.
    if (HasSlashDates && Options.DateOrder == TDateOrder::Unset)
        Problems.prepend(QStringLiteral(
            "The file writes dates with the day and month in an order it does not tell "
            "(such as 1/2/23): choose the date order."));
    return true;
}

// Turns one record into a row of Rows, or counts it in EmptyRows or OtherRows and adds nothing.
// Values, dates and note lines are gathered in locals while the columns are read and combined
// after the loop, so the result does not depend on the order of the file's columns.
void TItemsImport::CheckRecord(const TCsvRecord& record, int fieldCount) {
    bool empty = true;
    for (const QString& field : record.Fields)
        if (!field.trimmed().isEmpty()) {
            empty = false;
            break;
        }
    // A line of nothing but separators and spaces is counted and passed over; otherwise it would
    // be reported as having no description.
    if (empty) {
        ++EmptyRows;
        return;
    }
    const TImportPreset& preset = ImportPresets()[Options.Preset];
    TImportRow row;
    row.Line = record.Line;
    QStringList problems;
    auto problem = [&](const QString& column, const QString& text) {
        problems << QStringLiteral("Line %1").arg(record.Line) +
                        (column.isEmpty() ? QString() : QStringLiteral(", ") + column) +
                        QStringLiteral(": ") + text;
    };
    // Extra fields often come from an unquoted separator inside a text, which shifts the cells
    // after it. A line that is too short is accepted, its absent fields being read as empty.
    if (record.Fields.size() > fieldCount)
        problem(QString(), QStringLiteral("%1 fields, the header names %2")
                               .arg(record.Fields.size())
                               .arg(fieldCount));
    QStringList noteLines;
    QString notes;
    // Up to three valuations can come from one line: the stated value, the purchase price and the
    // sold price. Each one's amount and date may sit in different columns, hence the separate
    // flags.
    TImportValue value, purchase, sold;
    bool hasValue = false, hasValDt = false, lastValue = false, hasPurchase = false,
         hasSold = false;
    QString valDtText;
    const QString numberHint = Options.DecimalComma
                                   ? QStringLiteral("\" is not a number (use \",\" for decimals)")
                                   : QStringLiteral("\" is not a number (use \".\" for decimals)");
    for (int c = 0; c < Columns.size(); ++c) {
        const int index = ColumnIndex[c];
        const QString field = index < record.Fields.size() ? record.Fields[index] : QString();
        // The file's own name for the column makes the label, and an empty cell leaves no line in
        // the notes.
        if (m_presetColumn[c] < 0) {
            if (!field.trimmed().isEmpty())
                noteLines << NoteLabel(preset, Columns[c]) + QStringLiteral(": ") + field.trimmed();
            continue;
        }
        const TPresetColumn& column = preset.Columns[m_presetColumn[c]];
        const QString& label = Meanings[c];
        // QIV's export puts a "'" before a text that starts like a formula; it is not the text.
        const QString raw = Options.Preset == 0 ? UnguardedCsvText(field) : field;
        // raw is kept beside the trimmed text because the notes and the check of codes need the
        // spaces. Texts that the preset lists as meaning "nothing" are cleared and then count as
        // empty cells.
        QString text = raw.trimmed();
        if (column.EmptyTexts.contains(text))
            text.clear();
        if (column.Field == ifValue && column.StandIn)
            lastValue = true;
        // One bit per field with content. An update in Write touches just the columns whose bits
        // are set, so an empty cell does not wipe what the item already has. The description's bit
        // is set regardless, since an empty one is reported as a problem.
        if (!text.isEmpty() || column.Field == ifDescr)
            row.Filled |= 1u << column.Field;
        switch (column.Conversion) {
            case cvDate: {
                if (text.isEmpty())
                    break;
                double when = 0;
                // With no order chosen, a date like 1/2/23 could be 1 February or 2 January, so it
                // is not converted. Setting HasSlashDates makes ReadData ask for the order.
                if (IsSlashDate(text) && Options.DateOrder == TDateOrder::Unset) {
                    HasSlashDates = true;
                    break;
                }
                HasSlashDates = HasSlashDates || IsSlashDate(text);
                if (!ImportDate(text, when, Options.DateOrder)) {
                    problem(label, QStringLiteral("\"") + text +
                                       QStringLiteral("\" is not a date (") +
                                       DateFormatText(Options.DateOrder) + QStringLiteral(")"));
                    break;
                }
                // Where the date goes depends on the field. Purchase and sold dates are kept with
                // their valuations for now, because the item's own dates take precedence over them
                // and may come in a later column.
                if (column.Field == ifValDt)
                    value.Date = when, hasValDt = true, valDtText = text;
                else if (column.Field == ifDtDisposed)
                    row.DtDisposed = when;
                else if (column.Field == ifDtAcquired)
                    row.DtAcquired = when;
                else if (column.Field == ifPurchaseDate)
                    purchase.Date = when;
                else if (column.Field == ifSoldDate)
                    sold.Date = when;
                else if (column.Field == ifNoteLine)
                    noteLines << column.NoteLabel + QStringLiteral(": ") + text;
                break;
            }
            case cvAmount:
            case cvPrice: {
                if (text.isEmpty())
                    break;
                double amount = 0;
                if (!ImportAmount(text, Options.DecimalComma, amount)) {
                    problem(label, QStringLiteral("\"") + text + numberHint);
                    // A cell that cannot be read leaves its has-flag unset, so no valuation is
                    // made from a half-read number.
                    break;
                }
                // A price of 0 is the other program's "no price", not a valuation of nothing.
                if (column.Conversion == cvPrice && amount == 0)
                    break;
                if (column.Field == ifValue)
                    value.Value = amount, hasValue = true;
                else if (column.Field == ifPurchasePrice)
                    purchase.Value = amount, hasPurchase = true;
                else if (column.Field == ifSoldPrice)
                    sold.Value = amount, hasSold = true;
                break;
            }
            case cvYear:
                if (!text.isEmpty()) {
                    bool ok = false;
                    const int year = text.toInt(&ok);
                    // toInt accepts whole numbers only, so "1998.5" and "c. 1998" are reported
                    // just as 12000 is.
                    if (!ok || year < 0 || year > 9999)
                        problem(label, QStringLiteral("\"") + text +
                                           QStringLiteral("\" is not a year (0 to 9999)"));
                    else
                        row.ModelYr = year;
                }
                break;
            case cvCode:
            case cvPathLast:
            case cvListFirst: {
                QString code = text, descr;
                if (column.Conversion == cvPathLast && !text.isEmpty()) {
                    // "House/Garage/Shelf" gives the code "Shelf" and the description "House /
                    // Garage / Shelf", which also becomes a note line. Empty parts drop out, so
                    // "/Garage/" is simply "Garage"; with no part left, value() is asked for index
                    // -1 and returns an empty code.
                    QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
                    for (QString& part : parts) part = part.trimmed();
                    parts.removeAll(QString());
                    code = parts.value(parts.size() - 1);
                    descr = parts.join(QStringLiteral(" / "));
                    // The code's description keeps the first path met; each item keeps its own.
                    if (parts.size() > 1)
                        noteLines << NoteLabel(preset, Columns[c]) + QStringLiteral(": ") + descr;
                } else if (column.Conversion == cvListFirst && !text.isEmpty()) {
                    // "red; blue; green" gives the code "red" and a note line ending in "blue;
                    // green". An item holds one code of each kind, so the rest is kept as text.
                    QStringList parts = text.split(QLatin1Char(';'));
                    for (QString& part : parts) part = part.trimmed();
                    parts.removeAll(QString());
                    code = parts.value(0);
                    if (parts.size() > 1)
                        noteLines << column.NoteLabel + QStringLiteral(": ") +
                                         parts.mid(1).join(QStringLiteral("; "));
                }
                // An empty code is "!_NS"; spaces around a code are refused, never cut off:
                // codes that differ only there would read the same.
                if (column.Conversion == cvCode && !raw.isEmpty() &&
                    !CodeTextRefusal(raw).isEmpty()) {
                    problem(label, QStringLiteral("\"") + raw + QStringLiteral("\" - ") +
                                       CodeTextRefusal(raw));
                    code.clear();
                }
                // The valuation type belongs to the stated value, not to the item, which is why it
                // is kept out of row.Codes.
                if (column.Field == ifValType) {
                    value.Type = code;
                } else if (column.Field >= ifCategory && column.Field <= ifValEscType) {
                    // The subtraction works only while the fields from ifCategory to ifValEscType
                    // stand in the same order as the TImportCode values. Inserting a field between
                    // them would store codes under the wrong kind.
                    row.Codes[column.Field - ifCategory] = code;
                    row.CodeDescrs[column.Field - ifCategory] = descr;
                }
                break;
            }
            case cvRaw:
            case cvText:
                switch (column.Field) {
                    case ifDescr:
                        row.Descr = text;
                        if (text.isEmpty())
                            problem(label, QStringLiteral("no description"));
                        break;
                    case ifManufacturer:
                        row.Manufacturer = text;
                        break;
                    case ifModel:
                        row.Model = text;
                        break;
                    case ifSerialNbr:
                        row.SerialNbr = text;
                        break;
                    case ifBarcode:
                        row.Barcode = text;
                        break;
                    case ifAuthor:
                        row.Author = text;
                        break;
                    case ifCopyright:
                        row.Copyright = text;
                        break;
                    case ifNotes:
                        notes = raw;
                        break;  // notes keep their own spacing and breaks
                    case ifReference:
                        // Such a line belongs to something the preset does not import, so the
                        // whole row is given up here, along with anything already read from it.
                        if (!preset.SkipRowsWith.isEmpty() && text.contains(preset.SkipRowsWith)) {
                            ++OtherRows;
                            return;
                        }
                        row.Reference = text;
                        break;
                    case ifNoteLine:
                        if (!text.isEmpty())
                            noteLines << column.NoteLabel + QStringLiteral(": ") + text;
                        break;
                    default:
                        break;
                }
                break;
        }
    }
    // The export writes LAST_VALUE 0.00 without a date for an item that has no valuation.
    if (lastValue && !hasValDt)
        hasValue = false;
    // A date needs an amount, but an amount needs no date: a value without one keeps date 0, and
    // Write enters it under today's date.
    if (hasValDt && !hasValue)
        problem(QStringLiteral("VAL_DT"), QStringLiteral("a valuation date (\"") + valDtText +
                                              QStringLiteral("\") without a VALUE"));
    if (hasValue)
        row.Values << value;
    // The purchase date serves as the acquisition date when the item has none of its own; the sold
    // date does the same for the disposal date further down.
    if (purchase.Date != 0 && row.DtAcquired == 0)
        row.DtAcquired = purchase.Date;
    // The valuation types of purchases and sales come from the preset, not the file, so
    // FindMissingCodes meets them through row.Values like any other type.
    if (hasPurchase) {
        purchase.Type = preset.PurchaseType;
        row.Values << purchase;
    }
    if (sold.Date != 0 && row.DtDisposed == 0)
        row.DtDisposed = sold.Date;
    if (hasSold) {
        sold.Type = preset.SoldType;
        // A sold price without its own date takes the disposal date. This must follow the step
        // that may fill the disposal date; if both are 0, Write uses today.
        if (sold.Date == 0)
            sold.Date = row.DtDisposed;
        row.Values << sold;
    }
    // The chosen escalation type fills in only where the line gives none. It sets no bit in
    // Filled, so Write adds that column to an update separately.
    if (row.Codes[icValEscType].isEmpty() && !Options.EscalationType.isEmpty())
        row.Codes[icValEscType] = Options.EscalationType;
    // The reference is stored as a line of its own in the notes, the form in which FindMatches
    // finds it again at the next import.
    if (!row.Reference.isEmpty())
        noteLines << ImportReferenceLine(row.Reference);
    if (!noteLines.isEmpty()) {
        // The bit makes an update write the notes even when the file's notes cell was empty. The
        // added lines follow the file's own notes after a line break, since a reference line
        // joined to other text would not be recognised.
        row.Filled |= 1u << ifNoteLine;
        if (!notes.isEmpty())
            notes += QLatin1Char('\n');
        notes += noteLines.join(QLatin1Char('\n'));
    }
    row.Notes = notes;
    // A row with problems is still added to Rows; it is Write that refuses, through CanWrite().
    Problems << problems;
    Rows << row;
}

// Lists the codes that Write would have to create, so they can be shown beforehand. It changes
// nothing in the database and can be repeated, as the list is cleared first.
void TItemsImport::FindMissingCodes(TSQLite3Database* db) {
    Missing.clear();
    for (int code = 0; code < icCodeCount; ++code) {
        TCodeTableStore store(db, CodeTableName(TImportCode(code)), QString(), QString(),
                              QString());
        QSet<QString> checked;
        // Each code is looked up once per table, and its first spelling and description win:
        // "garage" followed by "Garage" gives one entry, GARAGE, described as "garage". Write
        // creates codes by the same rule, so both must change together.
        auto check = [&](const QString& text, const QString& descr) {
            if (text.isEmpty() || checked.contains(Key(text)))
                return;
            checked.insert(Key(text));
            if (store.FindCode(text) == 0)
                Missing << TMissingCode{TImportCode(code), text.toUpper(),
                                        descr.isEmpty() ? text : descr};
        };
        for (const TImportRow& row : Rows) {
            // Valuation types hang on a row's valuations, of which there can be several or none;
            // the other codes are held once per row.
            if (code == icValType)
                for (const TImportValue& v : row.Values) check(v.Type, QString());
            else
                check(row.Codes[code], row.CodeDescrs[code]);
        }
    }
}

// Sets MatchID in each row, 0 for no match, and counts the matches. It has to run again if the
// inventory changes before Write, which uses the IDs as they stand.
void TItemsImport::FindMatches(TSQLite3Database* db) {
    Matches = 0;
    // The inventory's items read once: a barcode, a serial number with its manufacturer, a
    // reference line of the notes, each to the lowest ID that has it.
    QHash<QString, qint64> barcodes, serials, references;
    const QString referencePrefix = ImportReferenceLine(QString());
    // The null character keeps the two parts apart: without it, serial "12" of maker "3M" and
    // serial "123" of maker "M" would give the same key. The serial number is compared exactly,
    // the manufacturer without regard to case.
    auto serialKey = [](const QString& serial, const QString& manufacturer) {
        return serial + QChar(0) + manufacturer.toCaseFolded();
    };
    TItemsStore items(db);
    items.ForEachIdentity(
        referencePrefix, [&](qint64 id, const QString& barcode, const QString& serial,
                             const QString& manufacturer, const QString& notes) {
            // The first item met keeps the key, so the lowest ID wins as long as the items arrive
            // in ascending order of ID.
            if (!barcode.isEmpty() && !barcodes.contains(barcode))
                barcodes.insert(barcode, id);
            if (!serial.isEmpty()) {
                const QString key = serialKey(serial, manufacturer);
                if (!serials.contains(key))
                    serials.insert(key, id);
            }
            if (!notes.isEmpty())
                for (QString line : notes.split(QLatin1Char('\n'))) {
                    // Notes with Windows line ends leave a "\r" on each part after the split; with
                    // it, the line would not equal the one built from the file's reference.
                    if (line.endsWith(QLatin1Char('\r')))
                        line.chop(1);
                    if (line.startsWith(referencePrefix) && !references.contains(line))
                        references.insert(line, id);
                }
        });
    items.Free();
    for (TImportRow& row : Rows) {
        qint64 match = 0;
        // An absent key yields 0 from the hash and is ignored. If the barcode points to item 12
        // and the serial number to item 7, the row matches item 7.
        auto take = [&](qint64 id) {
            if (id && (!match || id < match))
                match = id;
        };
        if (!row.Barcode.isEmpty())
            take(barcodes.value(row.Barcode));
        if (!row.SerialNbr.isEmpty())
            take(serials.value(serialKey(row.SerialNbr, row.Manufacturer)));
        if (!row.Reference.isEmpty())
            take(references.value(ImportReferenceLine(row.Reference)));
        row.MatchID = match;
        if (match)
            ++Matches;
    }
}

// Writes all rows or none. On failure it returns false with the text in Error, the counts back at
// 0 and the transaction rolled back; on success Written, Updated and Skipped add up to the number
// of rows.
bool TItemsImport::Write(TSQLite3Database* db, TMatchAction action) {
    Error.clear();
    Written = Updated = Skipped = 0;
    if (!CanWrite()) {
        Error = QStringLiteral("The file has problems; nothing was imported.");
        return false;
    }
    TItemsStore items(db);
    TValuesStore values(db);
    std::unique_ptr<TCodeTableStore> codes[icCodeCount];
    for (int code = 0; code < icCodeCount; ++code)
        codes[code] = std::make_unique<TCodeTableStore>(db, CodeTableName(TImportCode(code)),
                                                        QString(), QString(), QString());
    auto freeStores = [&] {
        items.Free();
        values.Free();
        for (auto& store : codes) store->Free();
    };
    // IMMEDIATE takes SQLite's write lock at the start, so another writer is met here and not in
    // the middle of the rows. It also covers the code lookups, whose IDs must stay valid until the
    // items that use them are stored.
    db->Execute(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        // Code IDs by table and folded code; the empty code is "!_NS".
        QHash<QString, qint64> ids[icCodeCount];
        // Finds a code's ID in the cache, then in the table, and creates the code last. A new
        // "garage" is stored as GARAGE with the description "garage", and caching its ID makes
        // later rows reuse it.
        auto codeID = [&](int code, const QString& given, const QString& descr) {
            const QString text = given.isEmpty() ? kNotSpecified : given;
            const auto known = ids[code].constFind(Key(text));
            if (known != ids[code].constEnd())
                return *known;
            qint64 id = codes[code]->FindCode(text);
            // Codes are upper case, as the code table editor makes them.
            if (id == 0)
                Check(codes[code]->InsertCode(text.toUpper(), descr.isEmpty() ? text : descr, id));
            ids[code].insert(Key(text), id);
            return id;
        };
        const double today = static_cast<double>(kDayZero.daysTo(QDate::currentDate()));
        for (const TImportRow& row : Rows) {
            if (row.MatchID && action == TMatchAction::Skip) {
                ++Skipped;
                continue;
            }
            TItemsData record;
            record.DESCR = row.Descr;
            // The pointers must stand in the order of TImportCode, because the loop below uses one
            // index for both the row's codes and these fields.
            qint64* const codeIDs[icItemCodeCount] = {&record.CATEGORY_ID,  &record.LOCATION_ID,
                                                      &record.OWNER_ID,     &record.SUBCATEGORY_ID,
                                                      &record.CONDITION_ID, &record.VALESCTYPE_ID};
            for (int code = 0; code < icItemCodeCount; ++code)
                *codeIDs[code] = codeID(code, row.Codes[code], row.CodeDescrs[code]);
            record.MANUFACTURER = row.Manufacturer;
            record.MODEL = row.Model;
            record.MODEL_YR = row.ModelYr;
            record.SERIAL_NBR = row.SerialNbr;
            record.BARCODE = row.Barcode;
            record.AUTHOR = row.Author;
            record.COPYRIGHT = row.Copyright;
            record.DT_ACQUIRED = row.DtAcquired;
            record.DT_DISPOSED = row.DtDisposed;
            record.NOTES = row.Notes;
            qint64 itemID = row.MatchID;
            // A matched row that is neither skipped nor updated is inserted as a further item, so
            // a match alone does not prevent a duplicate.
            const bool update = row.MatchID && action == TMatchAction::Update;
            if (update) {
                quint32 columns = 0;
                // Translates the bits of filled fields into bits of item columns. Two fields with
                // the same column, such as notes and note lines, set the same bit, and fields
                // without a column are left out.
                for (int field = 0; field <= ifNoteLine; ++field)
                    if (row.Filled & (1u << field)) {
                        const TItemColumn column = ItemColumnOf(TImportField(field));
                        if (column != colCount)
                            columns |= 1u << column;
                    }
                if (!row.Codes[icValEscType].isEmpty())
                    columns |= 1u << colValEscType;
                Check(items.UpdateColumns(itemID, record, columns));
                ++Updated;
            } else {
                // itemID is handed over here because the valuations below need the new item's ID.
                Check(items.InsertRecord(record, itemID));
                ++Written;
            }
            for (const TImportValue& v : row.Values) {
                // An undated valuation is also looked up under today's date on an update, so
                // importing the same file twice in one day does not add it twice.
                const double when = v.Date != 0 ? v.Date : today;
                // An update adds only the valuations the item does not have yet.
                if (update && values.HasValuationOnDay(itemID, when, v.Value))
                    continue;
                Check(values.InsertValuation(itemID, codeID(icValType, v.Type, QString()), when,
                                             v.Value));
            }
        }
        // The stores are freed before the transaction ends, here and on the failure path. If
        // COMMIT itself throws, freeStores runs a second time, so freeing a store twice must stay
        // possible.
        freeStores();
        db->Execute(QStringLiteral("COMMIT;"));
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
        // The rollback undoes every row, so the counts must not report any. Error is set first and
        // keeps the original cause, whatever the ROLLBACK does.
        Written = Updated = Skipped = 0;
        freeStores();
        try {
            db->Execute(QStringLiteral("ROLLBACK;"));
        } catch (const std::exception&) {
            // SQLite may have rolled back already (a full disk does that).
        }
        return false;
    }
    return true;
}
