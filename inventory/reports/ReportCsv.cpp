/*
 * Writes a whole SQLite table to a CSV file, a header line first and then one line per row. The
 * column names decide the formatting: numbers in date columns are taken as Julian days and become
 * ISO dates, numbers in money columns get two decimals, and other numbers stay plain. Text goes
 * through GuardedCsvText and then CsvField. The output is collected by QSaveFile and reaches its
 * final name only on commit.
 */
#include "reports/ReportCsv.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSaveFile>
#include <QTimeZone>
#include <cmath>
#include <memory>

#include "shell/CsvFormulaGuard.h"
#include "storage/SQLite3Database.h"

// Quotes only when a separator, quote or line break makes it necessary, doubling inner quotes: 5"
// bolt becomes "5"" bolt".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// Julian days begin at noon, so midnight UTC of 1 January 1970 falls on a half.
constexpr double kUnixEpochJulian = 2440587.5;
constexpr double kFirstJulian = 1721425.5;  // 1 January of year 1
constexpr double kEndJulian = 5373484.5;    // 1 January 10000

// Fifteen significant digits hide the binary tail of a double, so 0.1 prints as 0.1.
QString Number(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace

bool IsCsvDateColumn(const QString& column) {
    static const QStringList dates = {QStringLiteral("DT_ACQUIRED"), QStringLiteral("DT_DISPOSED"),
                                      QStringLiteral("LAST_VAL_DT"), QStringLiteral("VAL_DT"),
                                      QStringLiteral("DATE")};
    return dates.contains(column.toUpper());
}

bool IsCsvMoneyColumn(const QString& column) {
    static const QStringList money = {QStringLiteral("VALUE"), QStringLiteral("LAST_VALUE"),
                                      QStringLiteral("NEW_VALUE"), QStringLiteral("SUM_LAST"),
                                      QStringLiteral("SUM_NEW")};
    return money.contains(column.toUpper());
}

// Values that are not finite or lie outside years 1 to 9999 are written as plain numbers.
// 2440588.5 gives 1970-01-02, and 2440588.0 gives 1970-01-01 12:00:00.
QString CsvDate(double julian) {
    if (!std::isfinite(julian) || julian < kFirstJulian || julian >= kEndJulian)
        return Number(julian);
    // A double near 2.4 million resolves about 40 microseconds of a day, so truncating could turn
    // midnight into 23:59:59 of the day before.
    const qint64 seconds = std::llround((julian - kUnixEpochJulian) * 86400.0);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    if (when.time() == QTime(0, 0))
        return when.toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Rounds halves away from zero on decimal digits, not on the binary value: 1.005 is stored
// slightly low, yet its digits 100500... keep 100, the next digit is 5, and the result is 1.01.
QString CsvMoney(double value) {
    if (!std::isfinite(value))
        return Number(value);
    // 15 significant digits d.dddddddddddddd and the power of ten of the first one.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const int e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int exponent = scientific.mid(e + 1).toInt();
    // The digits down to the hundredths, then the next one decides.
    const int keep = exponent + 3;
    QString kept;
    QChar next = QLatin1Char('0');
    if (keep > 0) {
        kept = digits.left(keep).leftJustified(keep, QLatin1Char('0'));
        if (keep < digits.size())
            next = digits.at(keep);
    } else if (keep == 0) {
        // Amounts from 0.001 to below 0.01 keep no digit, and their first one decides: 0.006
        // becomes 0.01. Smaller ones leave next at 0.
        next = digits.at(0);
    }
    if (next >= QLatin1Char('5')) {
        // Carries through nines: 9.999 keeps 999, which turns to 000 and gains a leading 1, giving
        // 10.00.
        int i = kept.size() - 1;
        for (; i >= 0 && kept.at(i) == QLatin1Char('9'); --i) kept[i] = QLatin1Char('0');
        if (i >= 0)
            kept[i] = QChar(kept.at(i).unicode() + 1);
        else
            kept.prepend(QLatin1Char('1'));
    }
    kept = kept.rightJustified(3, QLatin1Char('0'));
    QString whole = kept.left(kept.size() - 2);
    while (whole.size() > 1 && whole.at(0) == QLatin1Char('0')) whole.remove(0, 1);
    const QString text = whole + QLatin1Char('.') + kept.right(2);
    // Stops -0.001 from being written as -0.00.
    const bool zero = text == QLatin1String("0.00");
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

bool WriteWorkTableCsv(TSQLite3Database* db, const QString& table, const QString& fileName,
                       QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString name = table;
    // Doubling quotes keeps the table name a single SQL identifier.
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    std::unique_ptr<TSQLite3Statement> s(
        db->Prepare(QStringLiteral("SELECT * FROM \"") + name + QStringLiteral("\";")));
    const int count = s->ColumnCount();
    QStringList fields;
    QList<bool> dates, money;
    for (int c = 0; c < count; ++c) {
        const QString column = QString::fromUtf8(sqlite3_column_name(s->Handle(), c));
        fields << CsvField(column);
        dates << IsCsvDateColumn(column);
        money << IsCsvMoneyColumn(column);
    }
    file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    while (s->Step() == SQLITE_ROW) {
        fields.clear();
        for (int c = 0; c < count; ++c) {
            // SQLite types each value, not the column, so this is asked per row, and before a read
            // that might convert the value.
            const int type = sqlite3_column_type(s->Handle(), c);
            const bool number = type == SQLITE_FLOAT || type == SQLITE_INTEGER;
            // Text in a date or money column matches none of the number branches and is written as
            // text.
            if (type == SQLITE_NULL || type == SQLITE_BLOB)
                fields << QString();
            else if (number && dates[c])
                fields << CsvDate(s->ColumnDouble(c));
            else if (number && money[c])
                fields << CsvMoney(s->ColumnDouble(c));
            else if (type == SQLITE_FLOAT)
                fields << QString::number(s->ColumnDouble(c), 'g', 15);
            else if (number)
                fields << s->ColumnText(c);
            else  // text never opens as a formula
                fields << CsvField(GuardedCsvText(s->ColumnText(c)));
        }
        file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    // An earlier write error also surfaces here; commit then fails and an existing file keeps its
    // content.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
