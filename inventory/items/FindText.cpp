#include "items/FindText.h"

#include <sqlite3.h>

#include <QStringList>

#include "storage/SQLite3Database.h"

namespace {

const char* const kColumns[] = {"A.DESCR", "A.SERIAL_NBR", "A.BARCODE", "A.MANUFACTURER",
                                "A.MODEL"};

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
    const QByteArray folded =
        QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[0]))
            .toCaseFolded()
            .toUtf8();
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
    QStringList terms;
    if (IsAscii(text)) {
        // The pattern escapes its own wildcards, so the typed text is taken literally.
        for (const char* column : kColumns)
            terms << QString::fromLatin1(column) + QStringLiteral(" LIKE ?1 ESCAPE '\\'");
    } else {
        RegisterFold(db);
        for (const char* column : kColumns)
            terms << QStringLiteral("instr(qiv_fold(") + QString::fromLatin1(column) +
                         QStringLiteral("), ?1) > 0");
    }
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
