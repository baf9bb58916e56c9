#include "items/FindText.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "storage/InventoryScripts.h"
#include "storage/SQLite3Database.h"

namespace {

const char* const kItemColumns[] = {"A.DESCR",        "A.SERIAL_NBR", "A.BARCODE",
                                    "A.MANUFACTURER", "A.MODEL",      "A.NOTES"};

// The code tables whose code or description may match, with the item column that refers to
// them. Each table is small: it is searched once, and the items are tested against the IDs it
// gave (an uncorrelated IN list that SQLite builds once per query).
struct TCodeSearch {
    const char* ItemColumn;
    const char* Table;
};
const TCodeSearch kCodeTables[] = {{"A.CATEGORY_ID", "tblCATEGORIES"},
                                   {"A.LOCATION_ID", "tblLOCATIONS"},
                                   {"A.OWNER_ID", "tblOWNERS"},
                                   {"A.SUBCATEGORY_ID", "tblSUBCATEGORIES"}};

const QString kLabelPrefix = QStringLiteral("QIV-ITEM:");

bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

bool AsciiBytes(const unsigned char* text, int size) {
    for (int i = 0; i < size; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

unsigned char LowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// qiv_contains(text, needle): 1 when text, case-folded, contains needle (already folded), else 0;
// NULL for a NULL text. Most texts are ASCII, whose folding is lower case: they are searched in
// place, without a copy for every row of a long list, and one cannot hold a needle with other
// letters at all.
void Contains(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const int size = sqlite3_value_bytes(argv[0]);
    const auto* needle = sqlite3_value_text(argv[1]);
    const int needleSize = needle ? sqlite3_value_bytes(argv[1]) : 0;
    if (AsciiBytes(text, size)) {
        if (!needle || !AsciiBytes(needle, needleSize)) {
            sqlite3_result_int(context, needleSize == 0 ? 1 : 0);
            return;
        }
        const unsigned char* end = text + size;
        const auto* found =
            std::search(text, end, needle, needle + needleSize,
                        [](unsigned char a, unsigned char b) { return LowerAscii(a) == b; });
        sqlite3_result_int(context, found != end || needleSize == 0 ? 1 : 0);
        return;
    }
    const QString folded =
        QString::fromUtf8(reinterpret_cast<const char*>(text), size).toCaseFolded();
    const QString wanted =
        needle ? QString::fromUtf8(reinterpret_cast<const char*>(needle), needleSize) : QString();
    sqlite3_result_int(context, folded.contains(wanted) ? 1 : 0);
}

// The digits of text when it is exactly count of them (an ISBN-10's last may be X), else empty.
QString IsbnDigits(const QString& text, int count) {
    if (text.size() != count)
        return QString();
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool tenX = count == 10 && i == 9 && (c == QLatin1Char('X') || c == QLatin1Char('x'));
        if (!digit && !tenX)
            return QString();
    }
    return text.toUpper();
}

int DigitAt(const QString& text, int i) {
    return text.at(i).unicode() - '0';
}

QChar Isbn13Check(const QString& first12) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += DigitAt(first12, i) * (i % 2 ? 3 : 1);
    return QLatin1Char(static_cast<char>('0' + (10 - sum % 10) % 10));
}

QChar Isbn10Check(const QString& first9) {
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += DigitAt(first9, i) * (10 - i);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QLatin1Char('X') : QLatin1Char(static_cast<char>('0' + check));
}

// The other form of a valid ISBN-10 or 978 ISBN-13, or empty.
QString OtherIsbnForm(const QString& code) {
    const QString ten = IsbnDigits(code, 10);
    if (!ten.isEmpty() && !ten.left(9).contains(QLatin1Char('X')) &&
        Isbn10Check(ten.left(9)) == ten.at(9)) {
        const QString first12 = QStringLiteral("978") + ten.left(9);
        return first12 + Isbn13Check(first12);
    }
    const QString thirteen = IsbnDigits(code, 13);
    if (!thirteen.isEmpty() && !thirteen.contains(QLatin1Char('X')) &&
        thirteen.startsWith(QStringLiteral("978")) &&
        Isbn13Check(thirteen.left(12)) == thirteen.at(12)) {
        const QString first9 = thirteen.mid(3, 9);
        return first9 + Isbn10Check(first9);
    }
    return QString();
}

void RegisterContains(TSQLite3Database* db) {
    if (!db || !db->Handle())
        return;
    const int rc = sqlite3_create_function_v2(db->Handle(), "qiv_contains", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              &Contains, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw ESQLite3Error(QString::fromUtf8(sqlite3_errmsg(db->Handle())));
}

}  // namespace

QString FindItemsCondition(TSQLite3Database* db, const QString& text) {
    if (text.isEmpty())
        return QString();
    const bool ascii = IsAscii(text);
    if (!ascii && db)
        RegisterContains(db);
    // One column's test against ?1.
    auto matches = [ascii](const QString& column) {
        return ascii ? column + QStringLiteral(" LIKE ?1 ESCAPE '\\'")
                     : QStringLiteral("qiv_contains(") + column + QStringLiteral(", ?1)");
    };
    QStringList terms;
    // The code terms first: testing an ID against a list built once is cheaper than a text
    // comparison, and a text that only a code has (often one that every item's code has) then
    // costs no comparison of the item's own texts.
    for (const TCodeSearch& code : kCodeTables)
        terms << QString::fromLatin1(code.ItemColumn) + QStringLiteral(" IN (SELECT ID FROM ") +
                     QString::fromLatin1(code.Table) + QStringLiteral(" WHERE ") +
                     matches(QStringLiteral("CODE")) + QStringLiteral(" OR ") +
                     matches(QStringLiteral("DESCR")) + QLatin1Char(')');
    for (const char* column : kItemColumns) terms << matches(QString::fromLatin1(column));
    if (FindItemsID(text) > 0)
        terms << QStringLiteral("A.ID = ?2");
    // The items a scanner's code names, found through the barcode index once per query.
    if (!BarcodeKeys(text).isEmpty())
        terms << QStringLiteral("A.ID IN (SELECT ID FROM tblITEMS WHERE ") +
                     NormalizedBarcodeSql() + QStringLiteral(" IN (?3, ?4))");
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void RegisterFindFunctions(TSQLite3Database* db) {
    RegisterContains(db);
}

QString FindItemsParameter(const QString& text) {
    if (!IsAscii(text))
        return text.toCaseFolded();
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

qint64 FindItemsID(const QString& typed) {
    // As Enter on a barcode, spaces a scanner may add around the label's text do not count.
    const QString text = typed.trimmed();
    if (!text.startsWith(kLabelPrefix, Qt::CaseInsensitive))
        return 0;
    const QString number = text.mid(kLabelPrefix.size());
    if (number.isEmpty())
        return 0;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const qint64 id = number.toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

QStringList BarcodeKeys(const QString& scanned) {
    QString code = scanned.trimmed();
    // The migrants' labels: "https://<their server>/a/<asset id>" (a trailing slash allowed).
    static const QRegularExpression assetUrl(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://[^/\\s]+(?:/[^\\s]*)?/a/([^/?#\\s]+)/?$"));
    const QRegularExpressionMatch asset = assetUrl.match(code);
    if (asset.hasMatch())
        code = asset.captured(1);
    code.remove(QLatin1Char(' '));
    code.remove(QLatin1Char('-'));
    if (code.isEmpty())
        return {};
    const QString other = OtherIsbnForm(code);
    if (other.isEmpty())
        return {code};
    // An ISBN-10 typed with a small x is kept as books print it, with the capital.
    return {code.toUpper(), other};
}
