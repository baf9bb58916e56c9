// The report builders without QIV's lookup indexes: the same work tables as the statements they
// replace, row for row, on random inventories with and without the indexes, and an export of
// 20,000 items from a read-only file without them in about the time the indexes allow.
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <functional>

#include "reports/ReportData.h"
#include "reports/ReportExport.h"
#include "reports/ReportsTestKit.h"
#include "storage/InventoryScripts.h"

using namespace rpttest;

namespace {

// ---------------------------------------------------------------------------------------------
// The reference: the builders' statements before they were written to need no index, verbatim
// apart from the work table names (reference names here). Each reads the valuations, the rates
// and the valuation types once per item through correlated subqueries.

const QString RefCreate = QStringLiteral("CREATE TEMP TABLE ");

// Four-digit year of the joined valuation as text, taken from a Julian day number by Date. An item
// without a valuation, or with an undated one, counts as valued today; a stored text that Date
// cannot read gives NULL instead.
const QString RefValuationYear =
    QStringLiteral("SubStr(Date( IFNULL(b.VAL_DT, Date('now'))), 1, 4)");

// Escalates the last value by multiplying the factors 1 + RATE/100 of the years after the
// valuation year up to and including this year. SQLite has no product aggregate, so it adds
// logarithms and takes EXP of the sum: a value of 100 with rates 10 and 20 gives 100 * 1.1 * 1.2 =
// 132. With no matching rate the sum is NULL and the outer IFNULL makes the factor 1; a NULL rate
// counts as 0 percent.
const QString RefNewValue =
    QStringLiteral(
        "IFNULL(b.VALUE, 0) * IFNULL( (Select EXP(Sum(LN(1+IFNULL((f.RATE/100), 0))))  From "
        "tblVALESCRATES f Where (f.VALESCTYPE_ID = n.VALESCTYPE_ID) and (f.YEAR > ") +
    RefValuationYear +
    QStringLiteral(") and (f.YEAR <= substr(Date('now'), 1, 4))), 1) AS NEW_VALUE");

// The year after the valuation, but no later than this year: with 2026 as the current year, a
// valuation of 2019 gives 2020 and one of 2026 gives 2026. The + 1 and + 0 turn the year texts
// into numbers so that Min compares numbers. Min with two arguments is NULL if either is, so an
// unreadable date falls back to today's year.
const QString RefFirstEscYear = QStringLiteral("substr(IFNULL(Min(") + RefValuationYear +
                                QStringLiteral(
                                    " + 1, substr(Date('now'), 1, 4) + 0), Date('now')), 1, 4) "
                                    "AS FIRST_ESC_YEAR");

// Belongs to the ON clause of the LEFT JOIN, not to the WHERE, so an item without valuations keeps
// its row with NULLs. Max skips undated valuations, and an item with nothing but undated ones
// matches none. Two valuations sharing the latest date both match, so that item yields two rows; a
// rewritten statement has to do the same.
const QString RefLatestValuation =
    QStringLiteral("AND b.val_dt = (Select Max(b.val_dt) FROM tblVALUES b Where n.ID = b.ITEM_ID)");

// These are inner joins in effect: an item whose category, subcategory, location or owner has no
// code row drops out of the report. The text starts with AND because it follows the condition on
// the escalation type.
const QString RefCodeJoins = QStringLiteral(
    " AND p.ID = n.CATEGORY_ID AND q.ID = n.SUBCATEGORY_ID AND r.ID = n.LOCATION_ID AND s.ID = "
    "n.OWNER_ID");

// Only the first letter counts, in either case: D keeps items with a disposal date, N those
// without one, and anything else, the empty string included, adds no condition. The test is for
// NOT NULL alone, so a stored text that is no date still marks an item as disposed.
QString RefSelection(const QString& selection) {
    const QString first = selection.left(1).toUpper();
    if (first == QLatin1String("D"))
        return QStringLiteral(" AND (n.DT_DISPOSED IS NOT NULL)");
    if (first == QLatin1String("N"))
        return QStringLiteral(" AND NOT (n.DT_DISPOSED IS NOT NULL)");
    return QString();
}

// The digit is pasted into a condition of the form "0 <> 0". Switching attachments off therefore
// still creates the table with its columns, only without rows.
QString RefFlag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Reference work table names.
QString R(int n) {
    // Gives refT, refT1, refT2 and so on, paired by number with the builder's tables from T().
    return n == 0 ? QStringLiteral("refT") : QStringLiteral("refT%1").arg(n);
}

// Item list reference: the main table, then documents, then images. The later two pick their rows
// by ITEM_ID from the main table, so the statements must run in list order. Argument g is pasted
// in as a column alias for sorting, and filterSql has to be empty or begin with AND.
QStringList RefItems(const QString& g, const QString& filterSql, const QString& selection,
                     bool includeImages, bool includeDocs) {
    return {
        RefCreate + R(0) +
            " AS SELECT * FROM ( Select n.ID AS ITEM_ID , n.DESCR AS DESCR , p.CODE AS CATEGORY , "
            "q.CODE AS SUBCATEGORY , r.CODE AS LOCATION , s.CODE AS OWNER , o.CODE AS VALESCTYPE , "
            "b.VAL_DT AS LAST_VAL_DT , SubStr(Date( IFNULL(b.VAL_DT, Date('now'))), 1, 4) AS "
            "LAST_VAL_YEAR , (Select IFNULL(e.CODE, 1) From tblVALTYPES e  Where "
            "IFNULL(b.VALTYPE_ID, 1) = IFNULL(e.ID, 1) ) AS LAST_VAL_TYPE , IFNULL(b.VALUE, 0) AS "
            "LAST_VALUE , " +
            RefFirstEscYear + " , substr(Date('now'), 1, 4) AS LAST_ESC_YEAR , " + RefNewValue +
            " From  tblITEMS n , tblVALESCTYPES o , tblCATEGORIES p , tblSUBCATEGORIES q , "
            "tblLOCATIONS r , tblOWNERS s LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID " +
            RefLatestValuation + " Where o.ID = n.VALESCTYPE_ID" + RefCodeJoins + " " + filterSql +
            RefSelection(selection) + " ) Order by " + g + " , DESCR;",
        RefCreate + R(1) +
            " AS SELECT u.ITEM_ID, u.DATE, u.ORIG_FILENAME FROM tblDOCUMENTS u WHERE "
            "u.ITEM_ID IN (SELECT w.ITEM_ID FROM " +
            R(0) + " w) AND " + RefFlag(includeDocs) + " <> 0 ORDER BY u.ITEM_ID, u.DATE;",
        RefCreate + R(2) +
            " AS SELECT v.ITEM_ID, v.DATE, v.IMAGE FROM tblIMAGES v WHERE v.ITEM_ID IN "
            "(SELECT w.ITEM_ID FROM " +
            R(0) + " w) AND " + RefFlag(includeImages) + " <> 0 ORDER BY v.ITEM_ID, v.DATE;",
    };
}

// One row per group with the number of joined rows and the sums of both values. An item with two
// valuations on its latest date is thus counted and summed twice. The inner Order by only sets the
// order in which rows are fed to the grouping; the outer one fixes the stored order.
QStringList RefSums(const QString& g, const QString& filterSql, const QString& selection) {
    return {RefCreate + R(0) + " AS SELECT " + g +
            " as GROUP_ITEM, count(*) as ITEM_COUNT, sum(last_value) as SUM_LAST, "
            "sum(new_value) as SUM_NEW FROM ( SELECT  * From( Select  p.CODE AS CATEGORY, "
            "r.CODE AS LOCATION, s.CODE AS OWNER, q.Code AS SUBCATEGORY, IFNULL(b.VALUE, 0) "
            "AS LAST_VALUE, " +
            RefNewValue +
            " From tblITEMS n, tblVALESCTYPES o, tblCATEGORIES p, tblSUBCATEGORIES q, "
            "tblLOCATIONS r, tblOWNERS s LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID " +
            RefLatestValuation + " Where o.ID = n.VALESCTYPE_ID" + RefCodeJoins + filterSql +
            RefSelection(selection) + " Order by " + g +
            " ) Z ) Group by GROUP_ITEM Order by GROUP_ITEM;"};
}

// Full details reference with four tables. The main table calls its key ID rather than ITEM_ID, so
// the three child statements select w.ID. The flags empty the documents and images tables, but the
// valuation history in the fourth is filled whatever they say.
QStringList RefFullDetails(const QString& g, const QString& filterSql, const QString& selection,
                           bool includeImages, bool includeDocs) {
    return {
        RefCreate + R(0) +
            " AS SELECT n.ID AS ID, n.DESCR AS DESCR, p.CODE AS CATEGORY, q.CODE AS SUBCATEGORY, "
            "r.CODE AS LOCATION, s.CODE AS OWNER, b.VAL_DT AS LAST_VAL_DT, (Select "
            "IFNULL(e.CODE, 1) From tblVALTYPES e  Where IFNULL(b.VALTYPE_ID, 1) = IFNULL(e.ID, "
            "1) ) AS LAST_VAL_TYPE, IFNULL(b.VALUE, 0) AS LAST_VALUE, o.CODE AS VALESCTYPE, " +
            RefNewValue +
            ", n.DT_ACQUIRED AS DT_ACQUIRED, n.DT_DISPOSED AS DT_DISPOSED, n.MANUFACTURER AS "
            "MANUFACTURER, n.MODEL AS MODEL, n.MODEL_YR AS MODEL_YR, n.AUTHOR AS AUTHOR, "
            "n.COPYRIGHT AS COPYRIGHT, n.SERIAL_NBR AS SERIAL_NBR, n.BARCODE AS BARCODE, (Select "
            "u.CODE From tblCONDITION u WHERE (u.ID = n.CONDITION_ID)) AS CONDITION, n.NOTES AS "
            "NOTES FROM tblITEMS n, tblVALESCTYPES o, tblCATEGORIES p, tblSUBCATEGORIES q, "
            "tblLOCATIONS r, tblOWNERS s LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID " +
            RefLatestValuation + " WHERE     o.ID = n.VALESCTYPE_ID" + RefCodeJoins + filterSql +
            RefSelection(selection) + " Order by " + g + " , DESCR;",
        RefCreate + R(1) +
            " AS SELECT  u.ITEM_ID AS ITEM_ID, u.DATE AS DATE, u.DESCR AS DESCR, "
            "u.ORIG_FILENAME AS ORIG_FILENAME, u.DOCTYPE_ID AS DOCTYPE_ID, (Select X.CODE "
            "From tblDOCTYPES X WHERE (X.ID = U.DOCTYPE_ID)) AS DOCTYPE, u.NOTES AS NOTES "
            "FROM tblDOCUMENTS u WHERE " +
            RefFlag(includeDocs) + " <> 0 AND  u.ITEM_ID IN (SELECT w.ID FROM " + R(0) +
            " w) ORDER BY u.ITEM_ID, u.DATE, u.DESCR;",
        RefCreate + R(2) +
            " AS SELECT v.ITEM_ID AS ITEM_ID, v.DATE AS DATE, v.DESCR AS DESCR, "
            "v.ORIG_FILENAME AS ORIG_FILENAME, v.IMAGE AS IMAGE, v.NOTES AS NOTES FROM "
            "tblIMAGES v WHERE " +
            RefFlag(includeImages) + " <> 0 AND  v.ITEM_ID IN (SELECT w.ID FROM " + R(0) +
            " w) ORDER BY v.ITEM_ID, v.DATE, v.DESCR;",
        RefCreate + R(3) +
            " AS SELECT  v.ITEM_ID AS ITEM_ID,  v.VAL_DT AS VAL_DT, v.ValType_Id AS "
            "VALTYPE_ID, (Select aa.CODE From tblVALTYPES aa Where aa.ID = v.ValType_Id) AS "
            "VALTYPE, v.VALUE AS VALUE FROM tblVALUES v WHERE v.ITEM_ID IN (SELECT w.ID FROM " +
            R(0) + " w) ORDER BY v.ITEM_ID, v.VAL_DT;",
    };
}

// ---------------------------------------------------------------------------------------------

QString T(int n) {
    // The table the builder under test fills, the counterpart of R(n).
    return WorkTableName(n);
}

// Every row of a temp table in its stored order, each value with its storage class; reals with
// every digit except the sums over a group's items, there to 12 digits: they add in the order
// the plan reads the items, and the reference itself reads them in another order when the
// valuation dates lack their unique index (the last bits differ).
QStringList TypedRows(TSQLite3Database& db, const QString& table) {
    // No ORDER BY on purpose: the rows come back in the order they were inserted, so a builder
    // that sorts differently fails the comparison even when it holds the same rows.
    std::unique_ptr<TSQLite3Statement> s(db.Prepare("SELECT * FROM temp." + table + ";"));
    QStringList rows;
    while (s->Step() == 100) {
        QStringList columns;
        for (int c = 0; c < s->ColumnCount(); ++c) {
            sqlite3_stmt* h = s->Handle();
            // Matches SUM_LAST and SUM_NEW, the two aggregate columns of the sums table.
            const bool sum = QByteArray(sqlite3_column_name(h, c)).startsWith("SUM_");
            // The prefix keeps values apart that would print alike: the integer 2, the real 2 and
            // the text '2' become int:2, real:2 and text:2, and a NULL differs from the text
            // 'null'.
            switch (sqlite3_column_type(h, c)) {
                case SQLITE_NULL:
                    columns << QStringLiteral("null");
                    break;
                case SQLITE_INTEGER:
                    columns << "int:" + QString::number(sqlite3_column_int64(h, c));
                    break;
                case SQLITE_FLOAT:
                    // 17 significant digits tell any two different doubles apart. At 12 digits
                    // 0.30000000000000004 and 0.3 print the same, which absorbs the rounding of a
                    // different order of addition.
                    columns << "real:" +
                                   QString::number(sqlite3_column_double(h, c), 'g', sum ? 12 : 17);
                    break;
                case SQLITE_TEXT:
                    columns << "text:" + s->ColumnText(c);
                    break;
                default:
                    // Hex keeps zero bytes and bytes that are no text visible. An empty blob comes
                    // back from SQLite as a null pointer with length 0, which QByteArray accepts.
                    columns << "blob:" +
                                   QString::fromLatin1(QByteArray(static_cast<const char*>(
                                                                      sqlite3_column_blob(h, c)),
                                                                  sqlite3_column_bytes(h, c))
                                                           .toHex());
            }
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// Column names and declared types (the affinity CREATE TABLE AS gave them).
QStringList Shape(TSQLite3Database& db, const QString& table) {
    // One "name type" entry per column in table order, so a swapped, renamed or differently typed
    // column shows up even when the table has no rows.
    return Rows(db, "SELECT name || ' ' || type FROM pragma_table_info('" + table + "', 'temp')");
}

// Counts all temp tables of the connection, not just the known names, so that a leftover or extra
// table is noticed.
int TempTableCount(TSQLite3Database& db) {
    return Rows(db, "SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table'")
        .value(0)
        .toInt();
}

// Selects a builder together with its reference statements; the families make 3, 1 and 4 tables.
enum class TFamily { Items, Sums, FullDetails };

// Builds one family both ways and compares every work table; returns the main table's rows.
int CompareFamily(TSQLite3Database& db, TFamily family, const QString& g, const QString& f,
                  const QString& sel, bool img, bool doc, const QString& where) {
    // The builder runs first and its tables stay in place while the reference is built beside them
    // in the same connection, from the same data.
    QStringList reference;
    int tables = 0;
    switch (family) {
        case TFamily::Items:
            MakeItemsTables(&db, g, f, sel, img, doc);
            reference = RefItems(g, f, sel, img, doc);
            tables = 3;
            break;
        case TFamily::Sums:
            MakeSumsTable(&db, g, f, sel, img, doc);
            reference = RefSums(g, f, sel);
            tables = 1;
            break;
        case TFamily::FullDetails:
            MakeFullDetailsTables(&db, g, f, sel, img, doc);
            reference = RefFullDetails(g, f, sel, img, doc);
            tables = 4;
            break;
    }
    // Run one by one in list order, since the later statements read the main reference table.
    for (const QString& statement : reference) db.Execute(statement);
    // QCOMPARE leaves its function with a plain return, which does not compile in one that returns
    // int, hence the lambda; a failure is picked up later through currentTestFailed. The count,
    // for example 4 + 4 = 8 for full details, also demands that the builder removed the tables of
    // the run before: going from items to sums, two leftover tables would break it.
    [&] { QCOMPARE(TempTableCount(db), 2 * tables); }();
    for (int k = 0; k < tables; ++k) {
        const QString context = where + QStringLiteral(" table %1").arg(k);
        const QStringList shape = Shape(db, T(k)), refShape = Shape(db, R(k));
        // Printed before the check because the QCOMPARE message does not say which family,
        // grouping and filter were running.
        if (shape != refShape)
            qWarning().noquote() << context << shape << refShape;
        [&] { QCOMPARE(shape, refShape); }();
        const QStringList rows = TypedRows(db, T(k)), refRows = TypedRows(db, R(k));
        if (rows != refRows)
            qWarning().noquote() << context << rows.size() << "rows against" << refRows.size();
        [&] { QCOMPARE(rows, refRows); }();
        // Leaves the reference tables behind, which does no harm as the caller ends the test at
        // once.
        if (QTest::currentTestFailed())
            return -1;
    }
    // Both main tables are equal by now, so the reference count speaks for the builder's too.
    const int count = Rows(db, "SELECT COUNT(*) FROM " + R(0)).value(0).toInt();
    // The next run creates the same names again, and CREATE TEMP TABLE fails on a name that
    // exists.
    for (int k = 0; k < tables; ++k) db.Execute("DROP TABLE temp." + R(k) + ";");
    return count;
}

// tblVALUES as a file of another program may have it: dates neither unique nor required.
const char* const kLooseValuesSql =
    "DROP TABLE tblVALUES;"
    "CREATE TABLE tblVALUES (ID INTEGER PRIMARY KEY NOT NULL UNIQUE, ITEM_ID INTEGER NOT NULL, "
    "VALTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ), VAL_DT REAL, VALUE REAL NOT NULL DEFAULT ( 0 ));";

// Takes the names from the statements that create the indexes, so an index added there is dropped
// here without a second list to maintain.
void DropLookupIndexes(TSQLite3Database& db) {
    for (const QString& statement : InventoryIndexStatements()) {
        // The sixth word, where the name stands in "CREATE INDEX IF NOT EXISTS name ON ...". A
        // statement with another word order yields some other word, which the prefix check below
        // catches.
        const QString name = statement.section(QLatin1Char(' '), 5, 5);
        QVERIFY(name.startsWith("idx_"));
        db.Execute("DROP INDEX IF EXISTS " + name + ";");
    }
    // Also finds an idx_ index that the list does not know about, which would quietly turn the run
    // without indexes into an indexed one.
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'idx_%'"),
             QStringList{"0"});
}

// A random inventory of a few hundred items with everything the statements treat specially.
void FillRandomInventory(TSQLite3Database& db, quint32 seed, bool looseDates) {
    // A fixed seed repeats the same draws, so a failing data row can be run again. The order of
    // the rng calls is part of that: adding or moving one changes all data after it.
    QRandomGenerator rng(seed);
    // Rates and dates are laid out relative to this year because the statements escalate up to
    // today; fixed years would drift out of that span.
    const int y = CurrentYear();
    // The choices are SQL literals pasted as they stand, so texts carry their own quotes and NULL
    // has none.
    auto pick = [&rng](const QStringList& choices) {
        return choices.at(int(rng.bounded(choices.size())));
    };
    // One transaction for the thousands of inserts; otherwise each would be committed on its own.
    db.Execute("BEGIN;");
    // Rates of types 1 to 3 and of a type without a code row: some years missing, some twice,
    // some factors of 0 or below, some after this year.
    for (int type : {1, 2, 3, 9}) {
        // Each type starts at a different year: type 1 at y - 30, type 3 at y - 26, type 9 at y -
        // 14. Many valuations are therefore older than the first rate of their type.
        for (int year = y - 32 + type * 2; year <= y + 2; ++year) {
            // One year in twelve gets no rate; of the others one in ten gets two, and both then
            // enter the product.
            const int copies = rng.bounded(12) == 0 ? 0 : rng.bounded(10) == 0 ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                // Usually -4.00 to 19.99 percent. About one in 25 is -100 or -150, giving factors
                // of 0 and -0.5, for which no real logarithm exists.
                const QString rate = rng.bounded(25) == 0
                                         ? pick({"-100", "-150", "-100.0"})
                                         : QString::number((rng.bounded(2400) - 400) / 100.0);
                db.Execute(QStringLiteral("INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, "
                                          "RATE) VALUES (%1, %2, %3);")
                               .arg(type)
                               .arg(year)
                               .arg(rate));
            }
        }
    }
    // Codes 1 to 3 exist; 40 has no row; the odd values a damaged file holds.
    auto code = [&]() -> QString {
        // Out of 40 draws one gives the missing code 40, one an odd literal, and 38 a code from 1
        // to 3. An item draws five codes, so most items still find all their rows.
        const int r = int(rng.bounded(40));
        if (r == 0)
            return QStringLiteral("40");
        if (r == 1)
            return pick({"'abc'", "-5", "'2'", "2.0", "NULL"});
        return QString::number(1 + rng.bounded(3));
    };
    // Holds the dates of all items together, not per item, as the strict table wants dates unique
    // across the whole table.
    QSet<QString> usedDates;
    const int items = 300;
    // The IDs leave gaps but cannot repeat: item 1 gets 3 to 5, item 2 gets 6 to 8.
    for (int k = 1; k <= items; ++k) {
        // A few IDs far apart, one at the largest ID.
        const qint64 id = k == items ? Q_INT64_C(9223372036854775807) : k * 3 + rng.bounded(3);
        // About a quarter count as disposed. The huge number and the text are no dates but are not
        // NULL, so the selections D and N must still sort them in with the disposed items.
        const QString disposed = rng.bounded(4) == 0
                                     ? pick({QString::number(2450000 + rng.bounded(10000)) + ".5",
                                             "1e308", "'yesterday'"})
                                     : "NULL";
        // Few distinct descriptions, differing in case too: many items tie in the report order.
        const QString descr = pick({"'Lamp'", "'lamp'", "'Chair'", "'Desk'", "'Vase'", "'Zither'"});
        QStringList codes;
        // In the order category, subcategory, location, owner, escalation type, matching %3 to %7
        // below.
        for (int c = 0; c < 5; ++c) codes << code();
        // OR IGNORE skips a row that breaks a constraint, such as a NULL code in a required
        // column, instead of ending the fill. The valuations and attachments below are written for
        // that ID regardless. Each arg call fills the lowest placeholder left, so the calls must
        // keep the column order.
        db.Execute(
            QStringLiteral("INSERT OR IGNORE INTO tblITEMS (ID, DESCR, CATEGORY_ID, "
                           "SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, VALESCTYPE_ID, "
                           "CONDITION_ID, DT_ACQUIRED, DT_DISPOSED, MODEL_YR, NOTES, "
                           "BARCODE, SERIAL_NBR) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, "
                           "%10, %11, %12, %13, %14);")
                .arg(id)
                .arg(descr)
                .arg(codes[0], codes[1], codes[2], codes[3], codes[4])
                .arg(pick({"1", "2", "7"}))
                .arg(pick({"NULL", "2451544.5", "'yesterday'"}))
                .arg(disposed)
                .arg(pick({"NULL", "1999", "x'01'", "'1980s'"}))
                .arg(pick({"NULL", "'note'", "''"}))
                .arg(pick({"NULL", "'B1'"}))
                .arg(pick({"NULL", "'S-9'"})));
        // Valuations: none, one or several; in a loose file also two on one date (the latest
        // among them) and undated ones.
        const int values = int(rng.bounded(5));
        // Last real date of this item, kept past undated valuations, so that a shared date always
        // falls within one item.
        QString lastDate;
        for (int v = 0; v < values; ++v) {
            QString date;
            if (looseDates && !lastDate.isEmpty() && rng.bounded(4) == 0) {
                // Bypasses the usedDates check on purpose. If the repeated date is the item's
                // latest, both valuations match the join and the item gets two rows.
                date = lastDate;
            } else if (looseDates && rng.bounded(12) == 0) {
                date = "NULL";
            } else if (rng.bounded(40) == 0) {
                // An extreme number or a text that Date cannot turn into a year. SQLite sorts text
                // after numbers, so 'someday' becomes the item's latest valuation.
                date = pick({"-1e300", "'someday'", "1e9"});
                // With only three such dates to choose from, a used one means dropping the
                // valuation; drawing again could loop forever.
                if (usedDates.contains(date))
                    continue;
            } else {
                // 2451544.5 is the Julian day of 1 January 2000. The shift moves the 34-year span
                // to start about 30 years before this year: for 2026 it subtracts 1460 days and
                // begins in January 1996. Its last years lie in the future, where no rate year
                // qualifies and the value stays as it is. One decimal always prints .5, so equal
                // days are equal strings.
                do {
                    date = QString::number(
                        2451544.5 + rng.bounded(365 * 34) - 365 * (2000 + 30 - y), 'f', 1);
                } while (usedDates.contains(date));
            }
            usedDates.insert(date);
            if (date != "NULL")
                lastDate = date;
            // One value in 50 is a text, which a REAL column keeps as text and SQLite counts as 0
            // in products and sums. The others run from 0 to 4999.99.
            db.Execute(QStringLiteral("INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) "
                                      "VALUES (%1, %2, %3, %4);")
                           .arg(id)
                           .arg(pick({"1", "2", "2", "9"}))
                           .arg(date)
                           .arg(rng.bounded(50) == 0
                                    ? QStringLiteral("'lots'")
                                    : QString::number(rng.bounded(500000) / 100.0)));
        }
        // Two documents per chosen item; the second is always the later one, as the first lies at
        // day 2458999 at most. Its file name and notes are NULL.
        if (rng.bounded(3) == 0)
            db.Execute(QStringLiteral("INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, "
                                      "ORIG_FILENAME, DOCTYPE_ID, NOTES) VALUES (%1, %2, 'd', "
                                      "'f.pdf', %3, 'n'), (%1, 2460000.5, 'c', NULL, 1, NULL);")
                           .arg(id)
                           .arg(2450000 + rng.bounded(9000))
                           .arg(pick({"1", "2", "9"})));
        // The second picture has nothing but its item. SQLite sorts its NULL date before the dated
        // one, so the stored order differs from the order of insertion.
        if (rng.bounded(3) == 0)
            db.Execute(QStringLiteral("INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, IMAGE) VALUES "
                                      "(%1, 2460000.5, 'i', x'0102'), (%1, NULL, NULL, NULL);")
                           .arg(id));
    }
    // Valuations and attachments of items that do not exist.
    db.Execute(
        "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (777777, 2440000.5, 1);"
        "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE) VALUES (777777, 2440000.5);");
    db.Execute("COMMIT;");
}

// Wall time of f in milliseconds.
qint64 Timed(const std::function<void()>& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.elapsed();
}

// An inventory of count items in a few statements: three valuations each, 30 years of rates of
// three escalation types, a document for every tenth item, no pictures.
void FillLargeInventory(TSQLite3Database& db, int count) {
    const int y = CurrentYear();
    // Everything is computed from the row number, so a given count and year always produce the
    // same file. Valuations i = 0, 1, 2 go to item 1, the next three to item 2. Their dates are
    // spread evenly over 29 years, a step of about 0.18 days for 20,000 items, so none repeats.
    // The doubled percent signs keep the modulo operators apart from the arg placeholders and must
    // be reduced after the last arg call.
    db.Execute(QStringLiteral(
                   "BEGIN;"
                   "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                   "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, "
                   "OWNER_ID, VALESCTYPE_ID, CONDITION_ID, NOTES) SELECT i, 'Item ' || (i %% "
                   "997), 1 + i %% 3, 1 + (i / 3) %% 3, 1 + (i / 9) %% 3, 1 + (i / 27) %% 3, 1 + "
                   "(i / 81) %% 3, 1 + i %% 2, 'Notes of item ' || i FROM c;"
                   "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1 * "
                   "3 - 1) INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT 1 + "
                   "i / 3, 1 + i %% 2, julianday('%2-01-01') + i * (365.0 * 29 / (%1 * 3)), 10 + "
                   "(i * 7919) %% 100000 / 10.0 FROM c;"
                   "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 89) "
                   "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) SELECT 1 + i / 30, %3 "
                   "+ i %% 30, (i * 37) %% 11 - 3 FROM c;"
                   "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, ORIG_FILENAME) SELECT ID, "
                   "2460000.5, 'Receipt', 'r.pdf' FROM tblITEMS WHERE ID %% 10 = 0;"
                   "COMMIT;")
                   .arg(count)
                   .arg(y - 30)
                   .arg(y - 29)
                   .replace(QLatin1String("%%"), QLatin1String("%")));
}

}  // namespace

// Qt Test runs the private slots as tests and calls the first test once per row of its _data slot.
// Each run builds its own database files, so the tests do not depend on their order.
class TestReportSql : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameWorkTablesAsTheCorrelatedStatements_data();
    void sameWorkTablesAsTheCorrelatedStatements();
    void exportWithoutIndexesTakesAboutTheIndexedTime();
};

// All four combinations of table kind and indexes, each with its own seed and so its own
// inventory.
void TestReportSql::sameWorkTablesAsTheCorrelatedStatements_data() {
    QTest::addColumn<bool>("looseDates");
    QTest::addColumn<bool>("indexes");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("QIV's tables, with the indexes") << false << true << 20261215u;
    QTest::newRow("QIV's tables, without the indexes") << false << false << 20261216u;
    QTest::newRow("loose dates, with the indexes") << true << true << 20261217u;
    QTest::newRow("loose dates, without the indexes") << true << false << 20261218u;
}

// Runs every family, grouping, selection and filter against one inventory, with the work tables
// rebuilt in the same connection each time, so leftovers of an earlier run would show as well.
void TestReportSql::sameWorkTablesAsTheCorrelatedStatements() {
    QFETCH(bool, looseDates);
    QFETCH(bool, indexes);
    QFETCH(quint32, seed);
    // Declared before the database, so the database object is destroyed first.
    TQivTestEnv env;
    TSQLite3Database db;
    // The loose script replaces tblVALUES, and dropping a table drops its indexes too. The indexes
    // must therefore be added or removed after this call.
    MakeInventory(db, env.Path("inv.db3"), looseDates ? QString::fromLatin1(kLooseValuesSql) : "");
    if (indexes)
        EnsureInventoryIndexes(&db);
    else
        DropLookupIndexes(db);
    FillRandomInventory(db, seed, looseDates);
    if (looseDates) {
        // The data holds what the loose file allows: undated valuations and shared latest dates.
        QVERIFY(Rows(db, "SELECT COUNT(*) FROM tblVALUES WHERE VAL_DT IS NULL").value(0).toInt() >
                5);
        QVERIFY(Rows(db,
                     "SELECT COUNT(*) FROM (SELECT ITEM_ID FROM tblVALUES v WHERE VAL_DT = "
                     "(SELECT Max(VAL_DT) FROM tblVALUES w WHERE w.ITEM_ID = v.ITEM_ID) GROUP BY "
                     "ITEM_ID HAVING COUNT(*) > 1)")
                    .value(0)
                    .toInt() > 5);
    }

    const QStringList groups = {"CATEGORY", "LOCATION", "OWNER", "SUBCATEGORY"};
    const QStringList selections = {"", "N", "D"};
    // Pasted behind an existing WHERE, so each non-empty filter begins with AND. They may refer to
    // the item as n, three of them through a subquery run per item.
    const QStringList filters = {
        "",
        " AND (n.OWNER_ID > 1) ",
        " AND ((SELECT COUNT(*) FROM tblDOCUMENTS WHERE tblDOCUMENTS.ITEM_ID = n.ID) > 0) ",
        " AND ((SELECT COUNT(*) FROM tblIMAGES WHERE tblIMAGES.ITEM_ID = n.ID) = 0) ",
        " AND ((SELECT COUNT(*) FROM tblVALUES WHERE tblVALUES.ITEM_ID = n.ID) > 0)  AND "
        "n.CATEGORY_ID <> 2",
        " AND (n.BARCODE IS NULL)  AND n.VALESCTYPE_ID = 2",
    };
    const QList<QPair<TFamily, QString>> families = {
        {TFamily::Items, "items"}, {TFamily::Sums, "sums"}, {TFamily::FullDetails, "full details"}};
    int runs = 0, nonEmpty = 0, largest = 0;
    for (const auto& family : families) {
        for (int gi = 0; gi < groups.size(); ++gi) {
            for (int si = 0; si < selections.size(); ++si) {
                for (int fi = 0; fi < filters.size(); ++fi) {
                    // Varies the two flags without multiplying the runs by four: bit 0 is images,
                    // bit 1 documents. Group 1, selection 2, filter 3 gives 6 % 4 = 2, documents
                    // only. The six filters take six successive sums, so each group and selection
                    // meets all four combinations.
                    const int flags = (gi + si + fi) % 4;
                    const bool img = flags & 1, doc = flags & 2;
                    const QString where = QStringLiteral(
                                              "%1 by %2, selection '%3', filter %4, "
                                              "images %5, documents %6:")
                                              .arg(family.second, groups[gi], selections[si])
                                              .arg(fi)
                                              .arg(img)
                                              .arg(doc);
                    const int rows = CompareFamily(db, family.first, groups[gi], filters[fi],
                                                   selections[si], img, doc, where);
                    // A failed check in the helper only returns from there, so the loops have to
                    // stop themselves.
                    if (QTest::currentTestFailed())
                        return;
                    ++runs;
                    nonEmpty += rows > 0;
                    largest = qMax(largest, rows);
                }
            }
        }
    }
    // 216 runs; the count guards against a loop that silently ran short. Of these at least 194
    // must have rows.
    QCOMPARE(runs, 3 * 4 * 3 * 6);
    // The comparisons saw rows: most runs list items, an unfiltered one nearly all.
    QVERIFY2(nonEmpty >= runs * 9 / 10, qPrintable(QString::number(nonEmpty)));
    // 300 items are generated, but those with a code that has no row drop out, so the bound leaves
    // a wide margin.
    QVERIFY2(largest >= 150, qPrintable(QString::number(largest)));
}

void TestReportSql::exportWithoutIndexesTakesAboutTheIndexedTime() {
    // The environment variable changes the size for a manual run; unset, not a number, zero or
    // negative all mean 20,000.
    const int count = qEnvironmentVariableIntValue("QIV_REPORTSQL_ITEMS") > 0
                          ? qEnvironmentVariableIntValue("QIV_REPORTSQL_ITEMS")
                          : 20000;
    TQivTestEnv env;
    const QString indexed = env.Path("indexed.db3"), bare = env.Path("bare.db3");
    {
        // The block closes the database before the file is copied.
        TSQLite3Database db;
        MakeInventory(db, bare);
        DropLookupIndexes(db);
        FillLargeInventory(db, count);
        // Three valuations for each item on average and no item without one, so the costly part of
        // the statements has work to do.
        QCOMPARE(Rows(db, "SELECT COUNT(*), COUNT(DISTINCT ITEM_ID) FROM tblVALUES"),
                 QStringList{QStringLiteral("%1|%2").arg(count * 3).arg(count)});
    }
    // Copying after the fill gives both files the same rows; the indexes are the only difference
    // that is timed.
    QVERIFY(QFile::copy(bare, indexed));
    {
        TSQLite3Database db;
        db.Open(indexed);
        EnsureInventoryIndexes(&db);
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'idx_%'"),
                 QStringList{QString::number(InventoryIndexStatements().size())});
    }
    // Set once both files are complete. The export has to work from a file it cannot write to, so
    // it cannot create the missing indexes there.
    for (const QString& file : {indexed, bare})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // The report name passed on the command line and the file name that ends the output path.
    struct TExport {
        const char* Report;
        const char* Output;
    };
    const TExport exports[] = {{"frmReport050A", "sums.pdf"}, {"frmReport060A", "full.csv"}};
    for (const TExport& e : exports) {
        // Three rounds each way, alternating; the fastest run counts (the machine's other work
        // only ever adds time), the median is printed beside it.
        QList<qint64> ms[2];
        // Subscript 0 is the run without indexes and 1 the one with them, here and in ms.
        QByteArray written[2];
        for (int round = 0; round < 3; ++round) {
            for (int withIndexes : {1, 0}) {
                const QString out = env.Path(QString::number(withIndexes) + e.Output);
                // A run that reports success without writing would otherwise be judged by the file
                // of the round before.
                QFile::remove(out);
                QString errors;
                int code = -1;
                // Timed takes a function without a result, so the exit code and the errors come
                // out through captured references.
                const qint64 took = Timed([&] {
                    code = ExportReport({"QIV", "--export-report", e.Report, "--output", out,
                                         withIndexes ? indexed : bare},
                                        errors);
                });
                QVERIFY2(code == 0, qPrintable(errors));
                ms[withIndexes] << took;
                QFile f(out);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // Overwritten in each round, so the comparison further down sees the last one.
                written[withIndexes] = f.readAll();
                // The per-item subqueries took minutes here: fail on the first run.
                QVERIFY2(
                    took <= 20000,
                    qPrintable(
                        QStringLiteral("%1: %2 ms").arg(QString::fromLatin1(e.Report)).arg(took)));
            }
        }
        // In sorted order [0] is the fastest and [1] the median: 900, 700, 800 become 700, 800,
        // 900. With 700 ms as the fastest indexed run, the last check of the loop allows 3 * 700 +
        // 200 = 2300 ms without indexes.
        for (QList<qint64>& list : ms) std::sort(list.begin(), list.end());
        // The ratio divides by at least 1, since an indexed run under a millisecond is recorded as
        // 0.
        qInfo().noquote() << QStringLiteral(
                                 "%1 of %2 items, fastest (median) of 3: %3 (%4) ms with the "
                                 "lookup indexes, %5 (%6) ms without: %7x")
                                 .arg(QString::fromLatin1(e.Report))
                                 .arg(count)
                                 .arg(ms[1][0])
                                 .arg(ms[1][1])
                                 .arg(ms[0][0])
                                 .arg(ms[0][1])
                                 .arg(double(ms[0][0]) / qMax<qint64>(1, ms[1][0]), 0, 'f', 2);
        // Only the CSV is compared byte for byte. The line count is needed beside it, because two
        // empty files would also be equal.
        if (QByteArray(e.Output).endsWith(".csv")) {
            QCOMPARE(written[0], written[1]);
            QVERIFY(written[0].count('\n') >= count);
        }
        // Twice the indexed time is the goal; a loaded machine gets slack.
        QVERIFY2(ms[0][0] <= 3 * ms[1][0] + 200,
                 qPrintable(QStringLiteral("%1 ms against %2 ms").arg(ms[0][0]).arg(ms[1][0])));
    }
}

// The class is declared in this source file, so its moc output has to be included below; without
// it the test slots have no meta-object code to link.
QTEST_MAIN(TestReportSql)
#include "tst_reportsql.moc"
