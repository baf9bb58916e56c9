#include "items/FindText.h"

#include <sqlite3.h>

#include <QStringList>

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

// qiv_fold(x): x case-folded (NULL stays NULL).
void Fold(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Most texts are ASCII, whose folding is lower case: done on the bytes, without the round
    // trip through a QString that every row of a long list would pay.
    const int size = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i) ascii = text[i] < 0x80;
    if (ascii) {
        auto* lowered = static_cast<char*>(sqlite3_malloc(size + 1));
        if (!lowered) {
            sqlite3_result_error_nomem(context);
            return;
        }
        for (int i = 0; i < size; ++i) {
            const unsigned char c = text[i];
            lowered[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        lowered[size] = '\0';
        sqlite3_result_text(context, lowered, size, sqlite3_free);  // SQLite frees it
        return;
    }
    const QByteArray folded =
        QString::fromUtf8(reinterpret_cast<const char*>(text), size).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()),
                        SQLITE_TRANSIENT);
}

void RegisterFold(TSQLite3Database* db) {
    if (!db || !db->Handle())
        return;
    const int rc =
        sqlite3_create_function_v2(db->Handle(), "qiv_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &Fold, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw ESQLite3Error(QString::fromUtf8(sqlite3_errmsg(db->Handle())));
}

}  // namespace

QString FindItemsCondition(TSQLite3Database* db, const QString& text) {
    if (text.isEmpty())
        return QString();
    const bool ascii = IsAscii(text);
    if (!ascii)
        RegisterFold(db);
    // One column's test against ?1.
    auto matches = [ascii](const QString& column) {
        return ascii ? column + QStringLiteral(" LIKE ?1 ESCAPE '\\'")
                     : QStringLiteral("instr(qiv_fold(") + column + QStringLiteral("), ?1) > 0");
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
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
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
