/*
 * Splits CSV text into records in one pass over the decoded characters, and picks a separator by
 * counting candidates in the first line. ParseCsv tracks whether it is inside quotes, just past
 * them, or in a line that holds anything, and two local lambdas close a field or a record.
 * DetectCsvSeparator works on the raw bytes, so it can run first and supply the separator to
 * ParseCsv.
 */
#include "items/CsvRecord.h"

#include <QStringDecoder>

namespace {

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool ParseCsv(const QByteArray& data, QList<TCsvRecord>& records, QString* error, QChar separator) {
    records.clear();
    // Stateless makes a UTF-8 sequence cut off at the end an error instead of holding it back for
    // a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return Fail(error, QStringLiteral("The file is not UTF-8 text."));

    TCsvRecord record;
    QString field;
    int line = 1;
    record.Line = line;
    bool quoted = false;        // inside a quoted field
    bool afterQuote = false;    // a quoted field just closed
    bool fieldStarted = false;  // the record has at least one character or separator
    auto endField = [&] {
        record.Fields << field;
        field.clear();
        afterQuote = false;
    };
    auto endRecord = [&] {
        // A blank line leaves fieldStarted false and adds nothing, while a line with just a
        // separator gives two empty fields.
        if (fieldStarted) {
            endField();
            records << record;
        }
        record = TCsvRecord();
        record.Line = line;
        fieldStarted = false;
        afterQuote = false;
    };
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled mark is one literal mark: "a""b" yields a"b.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == separator) {
            fieldStarted = true;
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // Counted before endRecord, which stamps the new number on the next record.
            ++line;
            endRecord();
        } else if (afterQuote) {
            return Fail(error, QStringLiteral("Line %1: text after the closing quotation mark of "
                                              "a field.")
                                   .arg(line));
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else {
            // A quotation mark inside an unquoted field is taken as it is.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return Fail(error,
                    QStringLiteral("Line %1: a quoted field is not closed.").arg(record.Line));
    // Adds a last line that has no line break; after a final line break nothing is pending.
    endRecord();
    return true;
}

QChar DetectCsvSeparator(const QByteArray& data) {
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (const char c : data) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                if (c == candidates[i].toLatin1())
                    ++counts[i];
    }
    int best = 0;
    // The line a;b;c,d counts 1, 2, 0 and picks the semicolon; the strict comparison gives ties to
    // the earlier candidate, so a;b,c picks the comma.
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}
