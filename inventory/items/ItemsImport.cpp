#include "items/ItemsImport.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>

#include "controls/NumberText.h"
#include "shell/CsvFormulaGuard.h"
#include "storage/InventoryDatabase.h"
#include "storage/OpenDatabaseFiles.h"
#include "storage/PreparedStatement.h"
#include "storage/SQLite3Database.h"
#include "storage/ValuationInstant.h"

namespace {

const QDate kDayZero(1899, 12, 30);
// Julian day numbers from year 1 on; smaller numbers are no dates of this program.
constexpr double kFirstJulian = 1721425.5;

const char* const kCodeColumns[icCodeCount] = {"CATEGORY",  "LOCATION",   "OWNER",  "SUBCATEGORY",
                                               "CONDITION", "VALESCTYPE", "VALTYPE"};
const char* const kCodeTables[icCodeCount] = {"tblCATEGORIES",    "tblLOCATIONS", "tblOWNERS",
                                              "tblSUBCATEGORIES", "tblCONDITION", "tblVALESCTYPES",
                                              "tblVALTYPES"};
// The item's column of each of its codes.
const char* const kItemCodeColumns[icItemCodeCount] = {
    "CATEGORY_ID", "LOCATION_ID", "OWNER_ID", "SUBCATEGORY_ID", "CONDITION_ID", "VALESCTYPE_ID"};
const QString kNotSpecified = QStringLiteral("!_NS");

QString Key(const QString& code) {
    return code.toCaseFolded();
}

// Raises with the database's message unless the step gave want.
void Expect(TSQLite3Database* db, TSQLite3Statement* s, int rc, int want) {
    if (rc == want)
        return;
    const QString reason = LastErrorMessage(db);
    s->Reset();
    throw ESQLite3Error(reason);
}

// A valuation given with a time of day keeps that second unless another valuation holds it;
// otherwise (and for a bare date) it takes the first free second of its day. taken is the
// statement FirstFreeValuationInstant reads.
double ImportInstant(TSQLite3Statement* taken, double when) {
    constexpr double kSecond = 1.0 / 86400.0;
    if (when != std::floor(when)) {
        taken->BindDouble(1, DateTimeToJulian(when) - kSecond / 2);
        taken->BindDouble(2, DateTimeToJulian(when) + kSecond / 2);
        taken->BindInt64(3, 0);
        const bool free = taken->Step() != SQLITE_ROW;
        taken->Reset();
        if (free)
            return when;
    }
    return FirstFreeValuationInstant(taken, when, 0);
}

}  // namespace

bool ImportDate(const QString& input, double& dateTime) {
    const QString text = input.trimmed();
    bool number = false;
    const double julian = text.toDouble(&number);
    if (number) {
        if (!std::isfinite(julian) || julian < kFirstJulian)
            return false;
        dateTime = JulianToDateTime(julian);
        return true;
    }
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid() || text.size() < 10)
        return false;
    double fraction = 0;
    if (text.size() > 10) {
        const QChar sep = text.at(10);
        if (sep != QLatin1Char(' ') && sep != QLatin1Char('T'))
            return false;
        QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
        if (!time.isValid())
            time = QTime::fromString(text.mid(11), QStringLiteral("H:mm"));
        if (!time.isValid())
            return false;
        fraction = time.msecsSinceStartOfDay() / 86400000.0;
    }
    dateTime = static_cast<double>(kDayZero.daysTo(date)) + fraction;
    return true;
}

const QStringList& TItemsImport::KnownColumns() {
    static const QStringList columns = {
        QStringLiteral("DESCR"),        QStringLiteral("CATEGORY"),
        QStringLiteral("LOCATION"),     QStringLiteral("OWNER"),
        QStringLiteral("SUBCATEGORY"),  QStringLiteral("CONDITION"),
        QStringLiteral("MANUFACTURER"), QStringLiteral("MODEL"),
        QStringLiteral("MODEL_YR"),     QStringLiteral("SERIAL_NBR"),
        QStringLiteral("BARCODE"),      QStringLiteral("AUTHOR"),
        QStringLiteral("COPYRIGHT"),    QStringLiteral("DT_ACQUIRED"),
        QStringLiteral("DT_DISPOSED"),  QStringLiteral("VALESCTYPE"),
        QStringLiteral("NOTES"),        QStringLiteral("VALUE"),
        QStringLiteral("VAL_DT"),       QStringLiteral("VALTYPE")};
    return columns;
}

QString ImportColumnMeaning(const QString& exportColumn) {
    const QString name = exportColumn.toUpper();
    if (name == QLatin1String("LAST_VALUE"))
        return QStringLiteral("VALUE");
    if (name == QLatin1String("LAST_VAL_DT"))
        return QStringLiteral("VAL_DT");
    if (name == QLatin1String("LAST_VAL_TYPE"))
        return QStringLiteral("VALTYPE");
    return QString();
}

QString TItemsImport::CodeColumnName(TImportCode code) {
    return QString::fromLatin1(kCodeColumns[code]);
}

QString TItemsImport::CodeTableName(TImportCode code) {
    return QString::fromLatin1(kCodeTables[code]);
}

bool TItemsImport::ReadFile(const QString& fileName) {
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
    return ReadData(file.readAll());
}

bool TItemsImport::ReadData(const QByteArray& data) {
    *this = TItemsImport();
    QList<TCsvRecord> records;
    if (!ParseCsv(data, records, &Error))
        return false;
    if (records.isEmpty()) {
        Error = QStringLiteral("The file is empty.");
        return false;
    }
    const TCsvRecord header = records.takeFirst();
    Records = records;
    QSet<QString> seen, names;
    for (const QString& field : header.Fields) names.insert(field.trimmed().toUpper());
    for (int i = 0; i < header.Fields.size(); ++i) {
        const QString name = header.Fields[i].trimmed().toUpper();
        if (seen.contains(name) && !name.isEmpty()) {
            Error = QStringLiteral("The column ") + name +
                    QStringLiteral(" appears twice in the header.");
            return false;
        }
        seen.insert(name);
        // The export's column stands in for the import's own only when that one is absent.
        const QString meaning = ImportColumnMeaning(name);
        if (KnownColumns().contains(name) || (!meaning.isEmpty() && !names.contains(meaning))) {
            Columns << name;
            Meanings << (KnownColumns().contains(name) ? name : meaning);
            ColumnIndex << i;
        } else {
            Ignored << (name.isEmpty() ? QStringLiteral("(column %1 without a name)").arg(i + 1)
                                       : header.Fields[i].trimmed());
        }
    }
    if (!Columns.contains(QStringLiteral("DESCR"))) {
        Error = QStringLiteral(
            "The file has no DESCR column: the first line must name the "
            "columns (DESCR, CATEGORY, LOCATION, ...).");
        return false;
    }
    for (const TCsvRecord& record : Records) CheckRecord(record, header.Fields.size());
    return true;
}

void TItemsImport::CheckRecord(const TCsvRecord& record, int fieldCount) {
    TImportRow row;
    row.Line = record.Line;
    auto problem = [&](const QString& column, const QString& text) {
        Problems << QStringLiteral("Line %1").arg(record.Line) +
                        (column.isEmpty() ? QString() : QStringLiteral(", ") + column) +
                        QStringLiteral(": ") + text;
    };
    if (record.Fields.size() > fieldCount)
        problem(QString(), QStringLiteral("%1 fields, the header names %2")
                               .arg(record.Fields.size())
                               .arg(fieldCount));
    QString valDtText;
    bool hasValDt = false;
    bool lastValue = false;  // the value is the export's LAST_VALUE
    for (int c = 0; c < Columns.size(); ++c) {
        const QString& name = Meanings[c];
        if (name == QLatin1String("VALUE") && Columns[c] != name)
            lastValue = true;
        const int index = ColumnIndex[c];
        // The export's "'" before a text that starts like a formula is not part of the text.
        const QString raw =
            index < record.Fields.size() ? UnguardedCsvText(record.Fields[index]) : QString();
        const QString text = raw.trimmed();
        if (name == QLatin1String("DESCR")) {
            row.Descr = text;
            if (text.isEmpty())
                problem(name, QStringLiteral("no description"));
        } else if (name == QLatin1String("MANUFACTURER")) {
            row.Manufacturer = text;
        } else if (name == QLatin1String("MODEL")) {
            row.Model = text;
        } else if (name == QLatin1String("SERIAL_NBR")) {
            row.SerialNbr = text;
        } else if (name == QLatin1String("BARCODE")) {
            row.Barcode = text;
        } else if (name == QLatin1String("AUTHOR")) {
            row.Author = text;
        } else if (name == QLatin1String("COPYRIGHT")) {
            row.Copyright = text;
        } else if (name == QLatin1String("NOTES")) {
            row.Notes = raw;  // notes keep their own spacing and line breaks
        } else if (name == QLatin1String("MODEL_YR")) {
            if (!text.isEmpty()) {
                bool ok = false;
                const int year = text.toInt(&ok);
                if (!ok || year < 0 || year > 9999)
                    problem(name, QStringLiteral("\"") + text +
                                      QStringLiteral("\" is not a year (0 to 9999)"));
                else
                    row.ModelYr = year;
            }
        } else if (name == QLatin1String("DT_ACQUIRED") || name == QLatin1String("DT_DISPOSED") ||
                   name == QLatin1String("VAL_DT")) {
            if (!text.isEmpty()) {
                double when = 0;
                if (!ImportDate(text, when))
                    problem(name, QStringLiteral("\"") + text +
                                      QStringLiteral("\" is not a date (YYYY-MM-DD)"));
                else if (name == QLatin1String("VAL_DT"))
                    row.ValDt = when, hasValDt = true, valDtText = text;
                else if (name == QLatin1String("DT_DISPOSED"))
                    row.DtDisposed = when;
                else
                    row.DtAcquired = when;
            }
        } else if (name == QLatin1String("VALUE")) {
            if (!text.isEmpty()) {
                if (ReadStorableNumber(text, row.Value))
                    row.HasValue = true;
                else
                    problem(name,
                            QStringLiteral("\"") + text +
                                QStringLiteral("\" is not a number (use \".\" for decimals)"));
            }
        } else {
            // An empty code is "!_NS"; spaces around a code are refused, never cut off: codes
            // that differ only there would read the same.
            if (!raw.isEmpty() && !CodeTextRefusal(raw).isEmpty())
                problem(name, QStringLiteral("\"") + raw + QStringLiteral("\" - ") +
                                  CodeTextRefusal(raw));
            for (int code = 0; code < icCodeCount; ++code)
                if (name == QLatin1String(kCodeColumns[code]))
                    row.Codes[code] = text;
        }
    }
    // The export writes LAST_VALUE 0.00 without a date for an item that has no valuation.
    if (lastValue && !hasValDt)
        row.HasValue = false;
    if (hasValDt && !row.HasValue)
        problem(QStringLiteral("VAL_DT"), QStringLiteral("a valuation date (\"") + valDtText +
                                              QStringLiteral("\") without a VALUE"));
    Rows << row;
}

void TItemsImport::FindMissingCodes(TSQLite3Database* db) {
    Missing.clear();
    for (int code = 0; code < icCodeCount; ++code) {
        const std::unique_ptr<TSQLite3Statement> s(db->Prepare(QStringLiteral("SELECT ID FROM ") +
                                                               CodeTableName(TImportCode(code)) +
                                                               QStringLiteral(" WHERE CODE = ?;")));
        QSet<QString> checked;
        for (const TImportRow& row : Rows) {
            const QString& text = row.Codes[code];
            if (text.isEmpty() || checked.contains(Key(text)))
                continue;
            checked.insert(Key(text));
            s->BindText(1, text);
            const int rc = s->Step();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                Expect(db, s.get(), rc, SQLITE_ROW);
            s->Reset();
            if (rc == SQLITE_DONE)
                Missing << TMissingCode{TImportCode(code), text.toUpper()};
        }
    }
}

bool TItemsImport::Write(TSQLite3Database* db) {
    Error.clear();
    Written = 0;
    if (!CanWrite()) {
        Error = QStringLiteral("The file has problems; nothing was imported.");
        return false;
    }
    db->Execute(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        // Code IDs by table and folded code; the empty code is "!_NS".
        QHash<QString, qint64> ids[icCodeCount];
        for (int code = 0; code < icCodeCount; ++code) {
            const QString table = CodeTableName(TImportCode(code));
            const std::unique_ptr<TSQLite3Statement> find(db->Prepare(
                QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE CODE = ?;")));
            const std::unique_ptr<TSQLite3Statement> add(
                db->Prepare(QStringLiteral("INSERT INTO ") + table +
                            QStringLiteral(" (CODE, DESCR) VALUES (?, ?);")));
            for (const TImportRow& row : Rows) {
                const QString text = row.Codes[code].isEmpty() ? kNotSpecified : row.Codes[code];
                if (ids[code].contains(Key(text)))
                    continue;
                find->BindText(1, text);
                const int rc = find->Step();
                if (rc == SQLITE_ROW) {
                    ids[code].insert(Key(text), find->ColumnInt64(0));
                    find->Reset();
                    continue;
                }
                Expect(db, find.get(), rc, SQLITE_DONE);
                find->Reset();
                // Codes are upper case, as the code table editor makes them.
                add->BindText(1, text.toUpper());
                add->BindText(2, text);
                Expect(db, add.get(), add->Step(), SQLITE_DONE);
                add->Reset();
                ids[code].insert(Key(text), db->LastInsertRowId());
            }
        }
        QString itemColumns = QStringLiteral("DESCR");
        for (const char* column : kItemCodeColumns)
            itemColumns += QStringLiteral(", ") + QLatin1String(column);
        const std::unique_ptr<TSQLite3Statement> item(db->Prepare(
            QStringLiteral("INSERT INTO tblITEMS (") + itemColumns +
            QStringLiteral(", MANUFACTURER, MODEL, MODEL_YR, SERIAL_NBR, BARCODE, AUTHOR, "
                           "COPYRIGHT, DT_ACQUIRED, DT_DISPOSED, NOTES) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")));
        const std::unique_ptr<TSQLite3Statement> value(db->Prepare(QStringLiteral(
            "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (?, ?, ?, ?);")));
        const std::unique_ptr<TSQLite3Statement> taken(db->Prepare(QStringLiteral(
            "SELECT VAL_DT FROM tblVALUES WHERE VAL_DT >= ? AND VAL_DT < ? AND ID <> ?;")));
        const double today = static_cast<double>(kDayZero.daysTo(QDate::currentDate()));
        for (const TImportRow& row : Rows) {
            const auto codeID = [&](int code) {
                return ids[code].value(
                    Key(row.Codes[code].isEmpty() ? kNotSpecified : row.Codes[code]));
            };
            item->BindText(1, row.Descr);
            for (int code = 0; code < icItemCodeCount; ++code)
                item->BindInt64(2 + code, codeID(code));
            int next = 2 + icItemCodeCount;
            item->BindText(next++, row.Manufacturer);
            item->BindText(next++, row.Model);
            item->BindInt(next++, row.ModelYr);
            item->BindText(next++, row.SerialNbr);
            item->BindText(next++, row.Barcode);
            item->BindText(next++, row.Author);
            item->BindText(next++, row.Copyright);
            BindDate(item.get(), next++, row.DtAcquired);
            BindDate(item.get(), next++, row.DtDisposed);
            item->BindText(next++, row.Notes);
            Expect(db, item.get(), item->Step(), SQLITE_DONE);
            item->Reset();
            const qint64 itemID = db->LastInsertRowId();
            if (row.HasValue) {
                const double when = ImportInstant(taken.get(), row.ValDt != 0 ? row.ValDt : today);
                value->BindInt64(1, itemID);
                value->BindInt64(2, codeID(icValType));
                BindDate(value.get(), 3, when);
                value->BindDouble(4, row.Value);
                Expect(db, value.get(), value->Step(), SQLITE_DONE);
                value->Reset();
            }
            ++Written;
        }
        db->Execute(QStringLiteral("COMMIT;"));
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
        Written = 0;
        try {
            db->Execute(QStringLiteral("ROLLBACK;"));
        } catch (const std::exception&) {
            // SQLite may have rolled back already (a full disk does that).
        }
        return false;
    }
    return true;
}
