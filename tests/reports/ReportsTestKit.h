#pragma once
// Shared pieces of the reports tests: inventories with known codes, items, valuations and rates
// built relative to the current year, and reading rows back.
#include <sqlite3.h>

#include <QDate>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>
#include <memory>
#include <vector>

#include "common/TestHelpers.h"
#include "storage/SQLite3Database.h"
#include "storage/InventoryDatabase.h"

namespace rpttest {

// Codes beside the "!_NS" rows (ID 1) of every code table.
inline const char* const kCodesSql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'TOOLS', 'Tools'), (3, 'BOOKS', "
    "'Books');"
    "INSERT INTO tblSUBCATEGORIES (ID, CODE, DESCR) VALUES (2, 'HAND', 'Hand tools'), (3, "
    "'NOVEL', 'Novels');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'GARAGE', 'Garage'), (3, 'ATTIC', "
    "'Attic');"
    "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (2, 'ME', 'Me'), (3, 'YOU', 'You');"
    "INSERT INTO tblCONDITION (ID, CODE, DESCR) VALUES (2, 'GOOD', 'Good');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'APPRAISAL', 'Appraisal');"
    "INSERT INTO tblDOCTYPES (ID, CODE, DESCR) VALUES (2, 'RECEIPT', 'Receipt');"
    "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (2, 'ANTIQUE', 'Antiques'), (3, "
    "'TECH', 'Technology');";

// The year SQLite calls current (date('now') is the UTC date).
inline int CurrentYear() {
    return QDateTime::currentDateTimeUtc().date().year();
}

// SQL text of the Julian date of 15 June of a year relative to the current one.
inline QString Jd(int yearOffset, int month = 6, int day = 15) {
    return QStringLiteral("julianday('%1-%2-%3')")
        .arg(CurrentYear() + yearOffset)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// A new inventory holding the codes above and whatever sql adds; kept open on db.
inline void MakeInventory(TSQLite3Database& db, const QString& file, const QString& sql = {}) {
    QVERIFY(CreateInventory(&db, file, QStringLiteral("2")));
    db.Execute(QString::fromLatin1(kCodesSql));
    if (!sql.isEmpty())
        db.Execute(sql);
}

// SQL adding count items (IDs from 1001) in the three codes of each table, three valuations
// each: a report long enough to be laid out for a while.
inline QString ManyItemsSql(int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, "
               "OWNER_ID, MODEL_YR, NOTES) SELECT i, 'Item number ' || i, 1 + i % 3, 1 + i % 3, "
               "1 + i % 3, 1 + i % 3, 1990 + i % 30, 'Notes of item ' || i FROM n;"
               "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT n.ID, 1, "
               "2451545.0 + n.ID * 3 + k.k, 100 + (n.ID * 13 + k.k * 7) % 5000 FROM tblITEMS n, "
               "(SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) k WHERE n.ID > 1000;")
        .arg(1000 + count);
}

// Every row of sql, columns joined by "|" (NULL as "<null>"; reals with up to 10 digits).
inline QStringList Rows(TSQLite3Database& db, const QString& sql) {
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(sql));
    QStringList rows;
    while (s->Step() == 100) {
        QStringList columns;
        for (int c = 0; c < s->ColumnCount(); ++c) {
            if (s->ColumnIsNull(c))
                columns << QStringLiteral("<null>");
            else if (sqlite3_column_type(s->Handle(), c) == SQLITE_FLOAT)
                columns << QString::number(s->ColumnDouble(c), 'g', 10);
            else
                columns << s->ColumnText(c);
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// A line of a PDF page as pdftotext reads it: the words at one height, left to right, and the
// box around them in points from the page's top-left corner.
struct TPdfLine {
    QString Text;
    QRectF Box;
};
struct TPdfPage {
    QSizeF Size;
    std::vector<TPdfLine> Lines;  // top to bottom
};

// The pages of a PDF file read back with pdftotext -bbox; empty when it cannot be read.
inline std::vector<TPdfPage> ReadPdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([-\\d.]+)\" height=\"([-\\d.]+)\">|<word xMin=\"([-\\d.]+)\" "
        "yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<TPdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.empty())
            continue;
        QString word = m.captured(7);
        word.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QRectF box(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                         QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        pages.back().Lines.push_back({word, box});
    }
    // Words at one height make a line, left to right.
    for (TPdfPage& page : pages) {
        std::vector<TPdfLine> words = std::move(page.Lines);
        std::stable_sort(words.begin(), words.end(), [](const TPdfLine& a, const TPdfLine& b) {
            return a.Box.left() < b.Box.left();
        });
        page.Lines.clear();
        for (const TPdfLine& w : words) {
            auto line = std::find_if(page.Lines.begin(), page.Lines.end(), [&](const TPdfLine& l) {
                return qAbs(l.Box.top() - w.Box.top()) < 1;
            });
            if (line == page.Lines.end()) {
                page.Lines.push_back(w);
            } else {
                line->Text += QLatin1Char(' ') + w.Text;
                line->Box |= w.Box;
            }
        }
        std::stable_sort(
            page.Lines.begin(), page.Lines.end(),
            [](const TPdfLine& a, const TPdfLine& b) { return a.Box.top() < b.Box.top(); });
    }
    return pages;
}

}  // namespace rpttest
