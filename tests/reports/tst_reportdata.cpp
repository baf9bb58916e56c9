// Report data: the estimated value, the selections, code rows, the temp work tables, and a
// differential check against the builders' statements as first written (tables in the inventory
// file). Those took the first rate year over the rates of every escalation type; they agree with
// the builders wherever the item's own type has a rate for its valuation year.
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportsTestKit.h"

using namespace rpttest;

namespace {

// The builders' statements exactly as first written: ordinary tables in the inventory file, the
// first rate year as the smallest YEAR of any type's rates not below the valuation year, and
// compounding only from the year after it. Kept here as the reference of the differential test
// and of the table of cases where the estimate now differs.
const QString kNewValue = QStringLiteral(
    "IFNULL(b.VALUE, 0) * IFNULL( (Select EXP(Sum(LN(1+IFNULL((f.RATE/100), 0))))  From "
    "tblVALESCRATES f Where (f.VALESCTYPE_ID = n.VALESCTYPE_ID) and (f.YEAR >= d.YEAR+1) and "
    "(f.YEAR <= substr(Date('now'), 1, 4))), 1) AS NEW_VALUE");

// The selection is judged by its first letter alone, in either case: "D" and "disposed" keep the
// disposed items, "N", "n" and "never" the current ones. An empty text or another first letter,
// such as "X", adds no condition, so both kinds stay. The fragment starts with " AND" and so has
// to follow an existing WHERE condition.
QString Sel(const QString& selection) {
    const QString c = selection.left(1).toUpper();
    if (c == "D")
        return " AND (n.DT_DISPOSED IS NOT NULL)";
    if (c == "N")
        return " AND NOT (n.DT_DISPOSED IS NOT NULL)";
    return {};
}

// The statements have to run in the order of the list, since the second and third pick their rows
// by the ITEM_IDs already stored in T. G, F and S are spliced in as text: G is the column to sort
// by, F has to be empty or begin with AND, and S goes through Sel. A flag becomes the constant 1
// or 0 before "<> 0", so a list that is switched off still gets its table, with no rows in it.
QStringList WrittenItems(const QString& T, const QString& T1, const QString& T2, const QString& G,
                         const QString& F, const QString& S, bool img, bool doc) {
    // The code tables are matched in the WHERE, so an item whose code ID has no row drops out.
    // Valuations and rates come by LEFT OUTER JOIN and may be absent: without a valuation the
    // value is 0, and without a rate row d.YEAR is null, which empties the rate sum and makes the
    // factor 1. With a rate row for 2020 compounding starts in 2021.
    return {
        " CREATE TABLE " + T + " AS" + " SELECT *" + " FROM (" + " Select" + " n.ID AS ITEM_ID" +
            " , n.DESCR AS DESCR" + " , p.CODE AS CATEGORY" + " , q.CODE AS SUBCATEGORY" +
            " , r.CODE AS LOCATION" + " , s.CODE AS OWNER" + " , o.CODE AS VALESCTYPE" +
            " , b.VAL_DT AS LAST_VAL_DT" +
            " , SubStr(Date( IFNULL(b.VAL_DT, Date('now'))), 1, 4) AS LAST_VAL_YEAR" +
            " , (Select IFNULL(e.CODE, 1) From tblVALTYPES e  Where IFNULL(b.VALTYPE_ID, 1) = "
            "IFNULL(e.ID, 1) ) AS LAST_VAL_TYPE" +
            " , IFNULL(b.VALUE, 0) AS LAST_VALUE" +
            " , substr(IFNULL(d.YEAR+1, Date('now')), 1, 4) AS FIRST_ESC_YEAR" +
            " , substr(Date('now'), 1, 4) AS LAST_ESC_YEAR" + " , " + kNewValue +
            " From  tblITEMS n" + " , tblVALESCTYPES o" + " , tblCATEGORIES p" +
            " , tblSUBCATEGORIES q" + " , tblLOCATIONS r" + " , tblOWNERS s" +
            " LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID" +
            " AND b.val_dt = (Select Max(b.val_dt) FROM tblVALUES b Where n.ID = b.ITEM_ID)" +
            " LEFT OUTER JOIN tblVALESCRATES d ON n.VALESCTYPE_ID = d.VALESCTYPE_ID" +
            " AND d.year = (Select Min(d.year) FROM tblVALESCRATES d Where (d.YEAR >= "
            "LAST_VAL_YEAR))" +
            " Where" + " o.ID = n.VALESCTYPE_ID" + " AND p.ID = n.CATEGORY_ID" +
            " AND q.ID = n.SUBCATEGORY_ID" + " AND r.ID = n.LOCATION_ID" +
            " AND s.ID = n.OWNER_ID " + F + Sel(S) + " )" + " Order by " + G + " , DESCR" + ";",
        " CREATE TABLE " + T1 + " AS" + " SELECT" + " u.ITEM_ID" + ", u.DATE" +
            ", u.ORIG_FILENAME" + " FROM" + " tblDOCUMENTS u" + " WHERE" +
            " u.ITEM_ID IN (SELECT w.ITEM_ID FROM " + T + " w)" + " AND " + (doc ? "1" : "0") +
            " <> 0" + " ORDER BY u.ITEM_ID, u.DATE" + ";",
        " CREATE TABLE " + T2 + " AS" + " SELECT" + " v.ITEM_ID" + ", v.DATE" + ", v.IMAGE" +
            " FROM" + " tblIMAGES v" + " WHERE" + " v.ITEM_ID IN (SELECT w.ITEM_ID FROM " + T +
            " w)" + " AND " + (img ? "1" : "0") + " <> 0" + " ORDER BY v.ITEM_ID, v.DATE" + ";",
    };
}

// The inner query works out both values per item over the same joins as WrittenItems, and the
// outer one counts and adds them per code of G: values of 100 and 50 under one code give
// ITEM_COUNT 2 and SUM_LAST 150. F follows OWNER_ID directly here, so it has to bring its own
// leading space.
QString WrittenSums(const QString& T, const QString& G, const QString& F, const QString& S) {
    return " CREATE TABLE " + T + " AS" + " SELECT " + G + " as GROUP_ITEM" +
           ", count(*) as ITEM_COUNT" + ", sum(last_value) as SUM_LAST" +
           ", sum(new_value) as SUM_NEW" + " FROM" + " (" + " SELECT " + " *" + " From" + "(" +
           " Select " + " p.CODE AS CATEGORY" + ", r.CODE AS LOCATION" + ", s.CODE AS OWNER" +
           ", q.Code AS SUBCATEGORY" + ", IFNULL(b.VALUE, 0) AS LAST_VALUE" + ", " + kNewValue +
           " From tblITEMS n" + ", tblVALESCTYPES o" + ", tblCATEGORIES p" +
           ", tblSUBCATEGORIES q" + ", tblLOCATIONS r" + ", tblOWNERS s" +
           " LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID" + QString(29, ' ') +
           "AND b.val_dt = (Select Max(b.val_dt) FROM tblVALUES b Where n.ID = b.ITEM_ID)" +
           " LEFT OUTER JOIN tblVALESCRATES d ON n.VALESCTYPE_ID = d.VALESCTYPE_ID" +
           QString(29, ' ') +
           "AND d.year = (Select Min(d.year) FROM tblVALESCRATES d Where (d.YEAR >= SubStr(Date( "
           "IFNULL(b.VAL_DT, Date('now'))), 1, 4)))" +
           " Where" + " o.ID = n.VALESCTYPE_ID" + " AND p.ID = n.CATEGORY_ID" +
           " AND q.ID = n.SUBCATEGORY_ID" + " AND r.ID = n.LOCATION_ID" + " AND s.ID = n.OWNER_ID" +
           F + Sel(S) + " Order by " + G + " ) Z" + " )" + " Group by GROUP_ITEM" +
           " Order by GROUP_ITEM" + ";";
}

// The item key is called ID in this T, so the lists select w.ID where WrittenItems selects
// w.ITEM_ID; T again has to be created first. T1 and T2 follow the document and image flags. T3
// takes the whole valuation history of the listed items and has no flag, so it is filled in either
// case.
QStringList WrittenFull(const QString& T, const QString& T1, const QString& T2, const QString& T3,
                        const QString& G, const QString& F, const QString& S, bool img, bool doc) {
    return {
        " CREATE TABLE " + T + " AS" + " SELECT" + " n.ID AS ID" + ", n.DESCR AS DESCR" +
            ", p.CODE AS CATEGORY" + ", q.CODE AS SUBCATEGORY" + ", r.CODE AS LOCATION" +
            ", s.CODE AS OWNER" + ", b.VAL_DT AS LAST_VAL_DT" +
            ", (Select IFNULL(e.CODE, 1) From tblVALTYPES e  Where IFNULL(b.VALTYPE_ID, 1) = "
            "IFNULL(e.ID, 1) ) AS LAST_VAL_TYPE" +
            ", IFNULL(b.VALUE, 0) AS LAST_VALUE" + ", o.CODE AS VALESCTYPE" + ", " + kNewValue +
            ", n.DT_ACQUIRED AS DT_ACQUIRED" + ", n.DT_DISPOSED AS DT_DISPOSED" +
            ", n.MANUFACTURER AS MANUFACTURER" + ", n.MODEL AS MODEL" + ", n.MODEL_YR AS MODEL_YR" +
            ", n.AUTHOR AS AUTHOR" + ", n.COPYRIGHT AS COPYRIGHT" + ", n.SERIAL_NBR AS SERIAL_NBR" +
            ", n.BARCODE AS BARCODE" +
            ", (Select u.CODE From tblCONDITION u WHERE (u.ID = n.CONDITION_ID)) AS CONDITION" +
            ", n.NOTES AS NOTES" + " FROM" + " tblITEMS n" + ", tblVALESCTYPES o" +
            ", tblCATEGORIES p" + ", tblSUBCATEGORIES q" + ", tblLOCATIONS r" + ", tblOWNERS s" +
            " LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID" + QString(31, ' ') +
            "AND b.val_dt = (Select Max(b.val_dt) FROM tblVALUES b Where n.ID = b.ITEM_ID)" +
            " LEFT OUTER JOIN tblVALESCRATES d ON n.VALESCTYPE_ID = d.VALESCTYPE_ID" +
            QString(32, ' ') +
            "AND d.year = (Select Min(d.year) FROM tblVALESCRATES d Where (d.YEAR >= "
            "SubStr(Date( IFNULL(b.VAL_DT, Date('now'))), 1, 4)))" +
            " WHERE" + "     o.ID = n.VALESCTYPE_ID" + " AND p.ID = n.CATEGORY_ID" +
            " AND q.ID = n.SUBCATEGORY_ID" + " AND r.ID = n.LOCATION_ID" +
            " AND s.ID = n.OWNER_ID" + F + Sel(S) + " Order by " + G + " , DESCR" + ";",
        " CREATE TABLE " + T1 + " AS" + " SELECT" + "  u.ITEM_ID AS ITEM_ID" + ", u.DATE AS DATE" +
            ", u.DESCR AS DESCR" + ", u.ORIG_FILENAME AS ORIG_FILENAME" +
            ", u.DOCTYPE_ID AS DOCTYPE_ID" +
            ", (Select X.CODE From tblDOCTYPES X WHERE (X.ID = U.DOCTYPE_ID)) AS DOCTYPE" +
            ", u.NOTES AS NOTES" + " FROM" + " tblDOCUMENTS u" + " WHERE" + " " +
            (doc ? "1" : "0") + " <> 0" + " AND " + " u.ITEM_ID IN (SELECT w.ID FROM " + T + " w)" +
            " ORDER BY u.ITEM_ID, u.DATE, u.DESCR" + ";",
        " CREATE TABLE " + T2 + " AS" + " SELECT" + " v.ITEM_ID AS ITEM_ID" + ", v.DATE AS DATE" +
            ", v.DESCR AS DESCR" + ", v.ORIG_FILENAME AS ORIG_FILENAME" + ", v.IMAGE AS IMAGE" +
            ", v.NOTES AS NOTES" + " FROM" + " tblIMAGES v" + " WHERE" + " " + (img ? "1" : "0") +
            " <> 0" + " AND " + " v.ITEM_ID IN (SELECT w.ID FROM " + T + " w)" +
            " ORDER BY v.ITEM_ID, v.DATE, v.DESCR" + ";",
        " CREATE TABLE " + T3 + " AS" + " SELECT" + "  v.ITEM_ID AS ITEM_ID" +
            ",  v.VAL_DT AS VAL_DT" + ", v.ValType_Id AS VALTYPE_ID" +
            ", (Select aa.CODE From tblVALTYPES aa Where aa.ID = v.ValType_Id) AS VALTYPE" +
            ", v.VALUE AS VALUE" + " FROM" + " tblVALUES v" + " WHERE" +
            " v.ITEM_ID IN (SELECT w.ID FROM " + T + " w)" + " ORDER BY v.ITEM_ID, v.VAL_DT" + ";",
    };
}

// Number 0 is the main table of a builder. Items and full details put the documents in 1 and the
// images in 2, and full details add the valuations in 3. The builders share these names, so a
// table has to be read before the next builder runs.
QString T(int n) {
    return WorkTableName(n);
}

// Items whose own escalation type has a rate for the valuation year (the year of the latest
// valuation, this year without one): there the first-written statements compound the same years.
const QString kOwnRateInValuationYear = QStringLiteral(
    " AND EXISTS (SELECT 1 FROM tblVALESCRATES x WHERE x.VALESCTYPE_ID = n.VALESCTYPE_ID AND "
    "x.YEAR = SubStr(Date(IFNULL((SELECT Max(v.VAL_DT) FROM tblVALUES v WHERE v.ITEM_ID = n.ID), "
    "Date('now'))), 1, 4))");

// One item's row of the items work table.
QString ItemColumn(TSQLite3Database& db, int itemId, const QString& column) {
    // The column is spliced in as SQL, so an expression such as ROUND(NEW_VALUE, 6) works as well
    // as a name. It fits the items table only: the full details table calls its key ID, not
    // ITEM_ID.
    const QStringList rows = Rows(
        db, "SELECT " + column + " FROM " + T(0) + " WHERE ITEM_ID = " + QString::number(itemId));
    // An item that is absent or listed twice yields "<0 rows>" or "<2 rows>" in place of a value,
    // so a comparison as text fails with the row count in its message.
    return rows.size() == 1 ? rows.first() : QStringLiteral("<%1 rows>").arg(rows.size());
}

}  // namespace

// QtTest runs the slots in the order declared and calls estimatedValue once for each row of
// estimatedValue_data, paired by name. Each test makes its own environment and inventory, so none
// relies on tables another has left. subListsFollowTheirFlags also changes a report of the
// catalogue, and resets the catalogue before it does.
class TestReportData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void estimatedValue_data();
    void estimatedValue();
    void itemWithoutValuation();
    void selectionsAndMissingCodes();
    void duplicateRateYearListsItemOnce();
    void workTablesAreTempAndReadOnlyFilesWork();
    void subListsFollowTheirFlags();
    void differentialAgainstWrittenSql();
};

// Years are offsets from the current one because the statements read Date('now'); with fixed years
// the expected values would go stale. A row holds the inventory's SQL, the estimate and first
// compounding year wanted from the builders, and the same pair as the reference statements give
// it.
void TestReportData::estimatedValue_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("firstEscYear");
    // What the first-written statements made of the same item.
    QTest::addColumn<double>("before");
    QTest::addColumn<int>("firstEscYearBefore");
    const int y = CurrentYear();
    // Item 1 of type 2, valued at amount in the year y + off.
    auto item = [](int off, double amount) {
        return QStringLiteral(
                   "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) VALUES (1, 'Item', 2);"
                   "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, "
                   "%1, %2);")
            .arg(Jd(off))
            .arg(amount);
    };
    // Type 2 is the item's own type. Rates given to type 3 must not touch the builders' estimate,
    // though they can move the first rate year of the reference statements, which look at the
    // rates of all types.
    auto rate = [y](int type, int off, double r) {
        return QStringLiteral(
                   "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES "
                   "(%1, %2, %3);")
            .arg(type)
            .arg(y + off)
            .arg(r);
    };
    // Valued four years ago, with -10 % for each year from y - 3 to y. The builders apply all
    // four: 129.99 * 0.6561 = 85.286439. The reference statements find y - 3 as the first rate
    // year and start one year later, so three factors give 94.76271.
    QString drill = item(-4, 129.99);
    for (int off = -3; off <= 0; ++off) drill += rate(2, off, -10);
    // Valued eight years ago, with no rate before y - 3. The years y - 7 to y - 4 have nothing to
    // apply and leave the value as it is, so the builders reach 6500 * 1.13086584 = 7350.62796.
    QString necklace = item(-8, 6500);
    necklace += rate(2, -3, 4) + rate(2, -2, 3) + rate(2, -1, 2) + rate(2, 0, 3.5);

    // The same result as before: the own type has a rate for the valuation year.
    QTest::newRow("own rate in the valuation year")
        << item(-2, 1000) + rate(2, -2, 2) + rate(2, -1, 3) + rate(2, 0, 4) << 1071.2 << y - 1
        << 1071.2 << y - 1;
    // A rate of -100 % makes the factor 0, which has no logarithm, so the year adds nothing to the
    // sum instead of taking the estimate to 0. That leaves 1000 * 1.1 = 1100. The rate of y - 2
    // belongs to the valuation year and is not compounded.
    QTest::newRow("a -100 % rate drops out of the product")
        << item(-2, 1000) + rate(2, -2, 0) + rate(2, -1, -100) + rate(2, 0, 10) << 1100.0 << y - 1
        << 1100.0 << y - 1;
    // Both rows of y - 1 are summed: 1000 * 1.1 * 1.1 = 1210. The doubled year is not the
    // valuation year, so the reference join still meets a single rate row and lists the item once.
    QTest::newRow("a year rated twice enters twice")
        << item(-2, 1000) + rate(2, -2, 0) + rate(2, -1, 10) + rate(2, -1, 10) << 1210.0 << y - 1
        << 1210.0 << y - 1;
    // The 500 of last year replaces the 1000 of five years ago. The 10 % of y - 1 now falls in the
    // valuation year and is left out, so only this year's rate applies: 500 * 1.1 = 550.
    QTest::newRow("latest valuation counts")
        << item(-5, 1000) +
               "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 1, " +
               Jd(-1) + ", 500);" + rate(2, -1, 10) + rate(2, 0, 10)
        << 550.0 << y << 550.0 << y;
    QTest::newRow("rates after this year are not applied")
        << item(-1, 1000) + rate(2, -1, 0) + rate(2, 0, 10) + rate(2, 1, 50) << 1100.0 << y
        << 1100.0 << y;

    // Now different: every year after the valuation year counts, whatever other types hold.
    QTest::newRow("own rates start after the valuation year")
        << drill << 129.99 * 0.9 * 0.9 * 0.9 * 0.9 << y - 3 << 129.99 * 0.9 * 0.9 * 0.9 << y - 2;
    // The type 3 rate makes y - 4 the first rate year for the reference statements, but type 2 has
    // no rate in that year. Their join finds nothing, the factor becomes 1 and the value stays
    // 129.99, with the current year as the first year. The builders still reach 85.286439.
    QTest::newRow("another type's rate in the valuation year")
        << drill + rate(3, -4, 2) << 129.99 * 0.9 * 0.9 * 0.9 * 0.9 << y - 3 << 129.99 << y;
    // The reference statements start one year after y - 3 and so leave out the 4 %: 6500 * 1.03 *
    // 1.02 * 1.035 = 7067.9115.
    QTest::newRow("own rates start years after the valuation")
        << necklace << 6500 * 1.04 * 1.03 * 1.02 * 1.035 << y - 7 << 6500 * 1.03 * 1.02 * 1.035
        << y - 2;
    // The value is the same on both sides and only the first year differs: the builders name the
    // year after the valuation, while the reference statements fall back on the current year when
    // their join finds no rate.
    QTest::newRow("no rates at all") << item(-2, 1000) << 1000.0 << y - 1 << 1000.0 << y;
    QTest::newRow("another type's rates only")
        << item(-2, 1000) + rate(3, -2, 5) + rate(3, -1, 5) << 1000.0 << y - 1 << 1000.0 << y;
    // A rate of -150 % gives the factor -0.5, which has no logarithm either. The two 10 % years
    // remain for the builders, 1210; the reference statements start at y - 1 and keep only the
    // last one, 1100.
    QTest::newRow("a factor below 0 drops out, own rates start later")
        << item(-3, 1000) + rate(2, -2, 10) + rate(2, -1, -150) + rate(2, 0, 10) << 1210.0 << y - 2
        << 1100.0 << y - 1;
    // The year after the valuation would be y + 1, so the first year is capped at the current one.
    // Neither rate lies after the valuation year, and the 1000 stays.
    QTest::newRow("valued this year")
        << item(0, 1000) + rate(2, -1, 3) + rate(2, 0, 4) << 1000.0 << y << 1000.0 << y + 1;
    // No year is both after y + 1 and at most y, so none of the three rates applies. The cap gives
    // y as the first year here too, where the reference statements name y + 2.
    QTest::newRow("valued after this year")
        << item(1, 1000) + rate(2, 0, 5) + rate(2, 1, 5) + rate(2, 2, 5) << 1000.0 << y << 1000.0
        << y + 2;
}

// The three builders have to agree on the estimate of the same item. Each of them fills T(0) anew,
// so its values are checked before the next one is called. The reference statements run last and
// have to give the "before" pair, which keeps that column of the data honest.
void TestReportData::estimatedValue() {
    QFETCH(QString, sql);
    QFETCH(double, expected);
    QFETCH(int, firstEscYear);
    QFETCH(double, before);
    QFETCH(int, firstEscYearBefore);
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"), sql);
    // Six decimals on both sides take out the last binary digits, in which a product of factors
    // and an EXP of summed logarithms may differ.
    auto rounded = [](double v) { return QString::number(v, 'f', 6).toDouble(); };
    MakeItemsTables(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(ItemColumn(db, 1, "ROUND(NEW_VALUE, 6)").toDouble(), rounded(expected));
    QCOMPARE(ItemColumn(db, 1, "FIRST_ESC_YEAR"), QString::number(firstEscYear));
    MakeFullDetailsTables(&db, "OWNER", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ROUND(NEW_VALUE, 6) FROM " + T(0)).value(0).toDouble(),
             rounded(expected));
    MakeSumsTable(&db, "CATEGORY", {}, {}, false, false);
    // One item makes one group, so the sum equals the item's estimate. Format 'g' with ten digits
    // drops trailing zeros: 1100 is written "1100" and 7350.62796 stays whole.
    QCOMPARE(Rows(db, "SELECT ITEM_COUNT, ROUND(SUM_NEW, 6) FROM " + T(0)),
             QStringList{"1|" + QString::number(rounded(expected), 'g', 10)});

    for (const QString& statement :
         WrittenItems("refT", "refT1", "refT2", "CATEGORY", {}, {}, false, false))
        db.Execute(statement);
    QCOMPARE(Rows(db, "SELECT ROUND(NEW_VALUE, 6), FIRST_ESC_YEAR FROM refT"),
             QStringList{QString::number(rounded(before), 'g', 10) + "|" +
                         QString::number(firstEscYearBefore)});
}

// The chair has a rate for this year but no valuation. Its value counts as 0, its valuation year
// as the current one, and the estimate stays 0 whatever the rate. The value type shows a code
// although no valuation names one. typeof pins FIRST_ESC_YEAR as text, which a comparison of the
// printed digits alone would not reveal.
void TestReportData::itemWithoutValuation() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"),
                  "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) VALUES (1, 'Chair', 2);"
                  "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES (2, " +
                      QString::number(CurrentYear()) + ", 4);");
    MakeItemsTables(&db, "CATEGORY", {}, {}, false, false);
    const QString y = QString::number(CurrentYear());
    QCOMPARE(Rows(db,
                  "SELECT LAST_VAL_DT, LAST_VAL_YEAR, LAST_VAL_TYPE, LAST_VALUE, "
                  "FIRST_ESC_YEAR, typeof(FIRST_ESC_YEAR), LAST_ESC_YEAR, NEW_VALUE FROM " +
                      T(0)),
             QStringList{"<null>|" + y + "|!_NS|0|" + y + "|text|" + y + "|0"});
}

// The same items have to come out of all three builders for a selection, however it is spelled.
// Items 3 and 4 are in no expected list, so a builder that kept an item with an unknown category
// or escalation type would fail in the cases that do not ask for disposed items.
void TestReportData::selectionsAndMissingCodes() {
    TQivTestEnv env;
    TSQLite3Database db;
    // 1 current, 2 disposed, 3 and 4 with a code ID that has no row (left out everywhere).
    MakeInventory(db, env.Path("inv.db3"),
                  "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Current');"
                  "INSERT INTO tblITEMS (ID, DESCR, DT_DISPOSED) VALUES (2, 'Gone', " +
                      Jd(-1) +
                      ");"
                      "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID) VALUES (3, 'Orphan', 99);"
                      "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) VALUES (4, 'Orphan2', 77);");
    struct Case {
        QString selection;
        QStringList ids;
    };
    const QList<Case> cases = {{"", {"1", "2"}}, {"N", {"1"}}, {"n", {"1"}},
                               {"never", {"1"}}, {"D", {"2"}}, {"disposed", {"2"}},
                               {"X", {"1", "2"}}};
    for (const Case& c : cases) {
        MakeItemsTables(&db, "CATEGORY", {}, c.selection, false, false);
        QCOMPARE(Rows(db, "SELECT ITEM_ID FROM " + T(0) + " ORDER BY ITEM_ID"), c.ids);
        MakeFullDetailsTables(&db, "LOCATION", {}, c.selection, false, false);
        QCOMPARE(Rows(db, "SELECT ID FROM " + T(0) + " ORDER BY ID"), c.ids);
        MakeSumsTable(&db, "OWNER", {}, c.selection, false, false);
        // The listed items share one owner, so the sums table has a single row and its count has
        // to equal the number of IDs expected, for example 2 for the empty selection.
        QCOMPARE(Rows(db, "SELECT ITEM_COUNT FROM " + T(0)),
                 QStringList{QString::number(c.ids.size())});
    }
    // A filter fragment narrows further.
    MakeItemsTables(&db, "CATEGORY", " AND (n.OWNER_ID = 1) ", {}, false, false);
    // Items 1 and 2 both belong to owner 1, and the orphans stay out under a filter as well. The
    // fragment begins with AND because it is appended to conditions already there.
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(0)), QStringList{"2"});
    // A group that is not a plain column name has to end in ESQLite3Error. The count after it
    // shows that tblITEMS still has its four rows, the two orphans included.
    QVERIFY_THROWS_EXCEPTION(ESQLite3Error,
                             MakeItemsTables(&db, "ID; DROP TABLE tblITEMS", {}, {}, false, false));
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM tblITEMS"), QStringList{"4"});
}

// The valuation year y - 1 has two rates, 1 and 7. A join on the first rate year, as in the
// reference statements, would give the vase two rows and the sums a count of 2 and a SUM_LAST of
// 2000. The builders have to list it once, with this year's 10 % applied: 1000 * 1.1 = 1100.
void TestReportData::duplicateRateYearListsItemOnce() {
    TQivTestEnv env;
    TSQLite3Database db;
    const int y = CurrentYear();
    MakeInventory(
        db, env.Path("inv.db3"),
        QStringLiteral("INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) VALUES (1, 'Vase', 2);"
                       "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, %1, 1000);"
                       "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES (2, %2, 1), "
                       "(2, %2, 7), (2, %3, 10);")
            .arg(Jd(-1))
            .arg(y - 1)
            .arg(y));
    MakeItemsTables(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ITEM_ID, ROUND(NEW_VALUE, 6) FROM " + T(0)), QStringList{"1|1100"});
    MakeFullDetailsTables(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ID FROM " + T(0)), QStringList{"1"});
    MakeSumsTable(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ITEM_COUNT, SUM_LAST, ROUND(SUM_NEW, 6) FROM " + T(0)),
             QStringList{"1|1000|1100"});
}

// Two stages share one file. First the work tables have to appear in SQLite's temp schema and not
// in the file; then a builder has to work on the file without write permission and leave its bytes
// as they were.
void TestReportData::workTablesAreTempAndReadOnlyFilesWork() {
    TQivTestEnv env;
    const QString file = env.Path("inv.db3");
    {
        TSQLite3Database db;
        MakeInventory(db, file, "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Lamp');");
        MakeFullDetailsTables(&db, "CATEGORY", {}, {}, true, true);
        // sqlite_master lists the tables of the file and sqlite_temp_master those of the
        // connection's temp schema. Full details create four tables, and none of them may show up
        // in the file.
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{"0"});
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{"4"});
        // A table an older run left in the file under this run's names goes with the drop.
        db.Execute("CREATE TABLE main." + T(4) + " (X);");
        // The rates builder makes a single table. That only T(0) is left over both schemas shows
        // that it first dropped the four temp tables and the one planted in the file.
        MakeRatesTable(&db);
        QCOMPARE(Rows(db,
                      "SELECT name FROM sqlite_master WHERE name LIKE 'tblTEMP%' UNION ALL "
                      "SELECT name FROM sqlite_temp_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{T(0)});
        // In rollback-journal mode the content is in the one file. A database in WAL mode would
        // need its side files beside it, which gets in the way of opening it without write
        // permission and of comparing its bytes.
        db.Execute("PRAGMA journal_mode=DELETE;");
    }
    // The permission is taken away only after the block above has destroyed its database object. A
    // privileged user can write to the file all the same, so the bytes are compared as well.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TSQLite3Database db;
        db.Open(file);
        MakeItemsTables(&db, "CATEGORY", {}, {}, true, true);
        QCOMPARE(Rows(db, "SELECT DESCR FROM " + T(0)), QStringList{"Lamp"});
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Lamp has a document and an image, Desk a document only. The counts thus tell the two lists
// apart, and they also tell a filtered run from an unfiltered one.
void TestReportData::subListsFollowTheirFlags() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"),
                  "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Lamp'), (2, 'Desk');"
                  "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, ORIG_FILENAME) VALUES (1, 2460000.5, "
                  "'a.pdf'), (2, 2460001.5, 'b.pdf');"
                  "INSERT INTO tblIMAGES (ITEM_ID, DATE, IMAGE) VALUES (1, 2460000.5, x'00');");
    for (bool on : {false, true}) {
        MakeItemsTables(&db, "CATEGORY", " AND n.ID = 1", {}, on, on);
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(1)), QStringList{on ? "1" : "0"});
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(2)), QStringList{on ? "1" : "0"});
        // The flags are given crossed, images first and documents second, so swapping them would
        // show. Without a filter the documents of both items count, hence 2. A list that is off
        // still has to exist, or its count would fail with an error instead of giving 0.
        MakeFullDetailsTables(&db, "CATEGORY", {}, {}, on, !on);
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(1)), QStringList{on ? "0" : "2"});
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(2)), QStringList{on ? "1" : "0"});
    }
    // Built for a CSV, the lists stay empty whatever the flags say, and the rows are the same.
    ResetReportCatalogue();
    // This is a reference to the catalogue's own report, not a copy, so the flags set here stay
    // with it; the reset just before makes sure that it starts from its initial state.
    TReport& report = *FindReport("frmReport060A");
    report.Params.IncludeDocs = true;
    report.Params.IncludeImages = true;
    PrepareReportData(&db, report);
    // The rows are kept in a list because the next PrepareReportData call builds T(0) again. The
    // image count of 1 shows that the lists were filled before the call for rows only.
    const QStringList rows = Rows(db, "SELECT * FROM " + T(0));
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(2)), QStringList{"1"});
    PrepareReportData(&db, report, TReportUse::Rows);
    QCOMPARE(Rows(db, "SELECT * FROM " + T(0)), rows);
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(1)), QStringList{"0"});
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(2)), QStringList{"0"});
    // The lists were left empty without switching the report's own flags off, so a later use of
    // the same report still sees them set.
    QVERIFY(report.Params.IncludeImages && report.Params.IncludeDocs);
}

// A random inventory is checked in two ways. Every listed item is compared with an estimate
// computed here in C++, which covers the cases where the reference statements differ. Then the
// builders and the reference statements run over eight mixes of group, filter, selection and
// flags, limited to items on which both agree. The fixed seed repeats the same draws, so a failure
// can be reproduced within the same year.
void TestReportData::differentialAgainstWrittenSql() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"));
    QRandomGenerator rng(20261215);
    const int y = CurrentYear();
    // One transaction around all the inserts spares a commit to disk for each of them.
    db.Execute("BEGIN;");
    // Rates: every (type, year) at most once; the types start in different years, some years
    // have no rate, a few factors are not above 0, some rates lie after this year.
    QMap<int, QMap<int, double>> rates;
    // Type 1 starts at y - 22, type 2 at y - 19 and type 3 at y - 16. A pair of type and year must
    // not repeat: the reference join would list an item once per matching rate, while the builders
    // list it once.
    for (int type = 1; type <= 3; ++type) {
        for (int year = y - 25 + type * 3; year <= y + 1; ++year) {
            if (rng.bounded(10) == 0)
                continue;
            // About one rate in thirty is -100, -125 or -150, which gives the factors 0, -0.25 and
            // -0.5. The others run from -3.00 to 16.99.
            const double rate = rng.bounded(30) == 0 ? -100.0 - rng.bounded(3) * 25
                                                     : (rng.bounded(2000) - 300) / 100.0;
            rates[type][year] = rate;
            db.Execute(QStringLiteral("INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) "
                                      "VALUES (%1, %2, %3);")
                           .arg(type)
                           .arg(year)
                           .arg(rate));
        }
    }
    // The estimate of every listed item, worked out here: item ID -> (value, first year).
    QMap<int, QPair<double, int>> expected;
    // Days already used by the valuations of any item, as year * 1000 + day. Day 45 of 2020 is
    // 2020045; the day stays below 365, so the numbers sort by date.
    QSet<int> valueDays;
    for (int id = 1; id <= 400; ++id) {
        QList<int> codes;
        // One code in twenty is 40, an ID the estimate below treats as unknown. With five codes
        // per item roughly three quarters of the items, 0.95 to the fifth power, keep valid ones
        // and are listed.
        auto code = [&](int max) {
            codes << (rng.bounded(20) == 0 ? 40 : 1 + rng.bounded(max));
            return codes.last();
        };
        const QString disposed =
            rng.bounded(4) == 0 ? QString::number(2450000 + rng.bounded(10000)) + ".5" : "NULL";
        const int type = [&] {
            const QString sql = QStringLiteral(
                                    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, "
                                    "SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, VALESCTYPE_ID, "
                                    "CONDITION_ID, DT_DISPOSED, MODEL_YR, NOTES, BARCODE) VALUES "
                                    "(%1, 'Item %2', %3, %4, %5, %6, %7, %8, %9, %10, %11, %12);")
                                    .arg(id)
                                    .arg(rng.bounded(100))
                                    .arg(code(3))
                                    .arg(code(3))
                                    .arg(code(3))
                                    .arg(code(3))
                                    .arg(code(3))
                                    .arg(1 + rng.bounded(2))
                                    .arg(disposed)
                                    .arg(rng.bounded(3) == 0 ? 0 : 1900 + rng.bounded(120))
                                    .arg(rng.bounded(2) ? "'note'" : "NULL")
                                    .arg(rng.bounded(2) ? "'B1'" : "NULL");
            db.Execute(sql);
            // The escalation type is the last of the five code(3) calls in the chain. This relies
            // on chained calls evaluating their arguments from left to right, which C++17
            // guarantees.
            return codes.last();
        }();
        // Valuations from well before the first rates to the year after this one; VAL_DT is
        // unique over the table, so the latest valuation of an item is one row.
        double value = 0;
        int valuationYear = y;
        int latestDay = -1;
        const int values = rng.bounded(4);
        for (int v = 0; v < values; ++v) {
            int year = 0, day = 0;
            // Draws again until the day is free. At most 1200 valuations share 32 * 365 = 11680
            // days, so a free one is found quickly.
            do {
                year = y - 30 + rng.bounded(32);
                day = rng.bounded(365);
            } while (valueDays.contains(year * 1000 + day));
            valueDays.insert(year * 1000 + day);
            // At most 4999.99, which fits the six significant digits that arg() writes for a
            // double by default; a larger amount would be stored rounded and no longer match the
            // value kept here.
            const double amount = rng.bounded(500000) / 100.0;
            db.Execute(QStringLiteral("INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) "
                                      "VALUES (%1, %2, julianday('%3-01-01') + %4, %5);")
                           .arg(id)
                           .arg(1 + rng.bounded(2))
                           .arg(year)
                           .arg(day)
                           .arg(amount));
            // The valuations are drawn in no order of time, so the latest is found by its day
            // number. The start value -1 lets the first one win, and an item without valuations
            // keeps the value 0 and the current year.
            if (year * 1000 + day > latestDay) {
                latestDay = year * 1000 + day;
                valuationYear = year;
                value = amount;
            }
        }
        // An item with a single unknown code belongs in no work table, so it gets no expected
        // entry and the size check below would notice it.
        if (std::all_of(codes.begin(), codes.end(), [](int c) { return c <= 3; })) {
            double factor = 1;
            // The rule is written out as a plain product, independent of the logarithms in SQL:
            // years after the valuation, up to this year, with a factor above 0. For a valuation
            // in y - 2 only the rates of y - 1 and y can enter.
            for (auto r = rates[type].cbegin(); r != rates[type].cend(); ++r)
                if (r.key() > valuationYear && r.key() <= y && 1 + r.value() / 100 > 0)
                    factor *= 1 + r.value() / 100;
            expected[id] = {value * factor, std::min(valuationYear + 1, y)};
        }
        if (rng.bounded(3) == 0)
            db.Execute(QStringLiteral("INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, "
                                      "ORIG_FILENAME, DOCTYPE_ID) VALUES (%1, 2460000.5, 'd', "
                                      "'f%1.pdf', %2);")
                           .arg(id)
                           .arg(1 + rng.bounded(2)));
        if (rng.bounded(3) == 0)
            db.Execute(QStringLiteral("INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, IMAGE) VALUES "
                                      "(%1, 2460000.5, 'i', x'0102');")
                           .arg(id));
    }
    db.Execute("COMMIT;");

    // Every listed item against the estimate worked out above.
    MakeItemsTables(&db, "CATEGORY", {}, {}, false, false);
    const QStringList listed = Rows(db, "SELECT ITEM_ID, NEW_VALUE, FIRST_ESC_YEAR FROM " + T(0));
    // A missing or doubled item would change the size, so the loop below need not search for items
    // the table lacks.
    QCOMPARE(listed.size(), int(expected.size()));
    for (const QString& row : listed) {
        const QStringList c = row.split('|');
        const auto want = expected.value(c[0].toInt());
        // The allowance is relative, with 1 as the smallest base: 0.005 for an estimate of 5000,
        // and 0.000001 for anything up to 1.
        QVERIFY2(qAbs(c[1].toDouble() - want.first) <= 1e-6 * qMax(1.0, qAbs(want.first)),
                 qPrintable(row + " expected " + QString::number(want.first, 'g', 12)));
        QCOMPARE(c[2].toInt(), want.second);
    }
    for (const QString& statement :
         WrittenItems("refT", "refT1", "refT2", "CATEGORY", {}, {}, false, false))
        db.Execute(statement);
    // Items whose own type has no rate for their valuation year: the estimate moved.
    const int differsFromBefore =
        Rows(db, "SELECT COUNT(*) FROM " + T(0) +
                     " a JOIN refT b USING (ITEM_ID) WHERE abs(a.NEW_VALUE - "
                     "b.NEW_VALUE) > 0.005")
            .value(0)
            .toInt();
    // Makes sure that the inventory really holds items whose estimate moved by more than half a
    // cent; otherwise the check above would say little about the new rule.
    QVERIFY2(differsFromBefore >= 20, qPrintable(QString::number(differsFromBefore)));
    db.Execute("DROP TABLE refT; DROP TABLE refT1; DROP TABLE refT2;");

    const QStringList groups = {"CATEGORY", "LOCATION", "OWNER", "SUBCATEGORY"};
    const QStringList filters = {"", " AND (n.OWNER_ID > 1) ",
                                 " AND ((SELECT COUNT(*) FROM tblVALUES WHERE tblVALUES.ITEM_ID = "
                                 "n.ID) > 0)  AND n.CATEGORY_ID <> 2"};
    const QStringList selections = {"", "N", "D"};
    // Same columns, same rows. The first compounding year of an item valued this year or later
    // is this year now (it was the year after the valuation).
    auto same = [&](const QString& mine, const QString& written) {
        // A failed QCOMPARE returns from this lambda only, so the comparisons after the call still
        // run. Names and declared types are compared first, with the schema given because mine is
        // a temp table and written lies in the file.
        QCOMPARE(Rows(db, "SELECT name, type FROM pragma_table_info('" + mine + "', 'temp')"),
                 Rows(db, "SELECT name, type FROM pragma_table_info('" + written + "', 'main')"));
        QString columns = "*";
        // Only the items table has this column. The list has to name the columns in the table's
        // own order, since whole rows are compared as text. Adding 0 turns the year into a number
        // for min(), so y + 1 becomes y, and substr makes it text again.
        if (!Rows(db, "SELECT 1 FROM pragma_table_info('" + written +
                          "', 'main') WHERE name = 'FIRST_ESC_YEAR'")
                 .isEmpty())
            columns =
                "ITEM_ID, DESCR, CATEGORY, SUBCATEGORY, LOCATION, OWNER, VALESCTYPE, "
                "LAST_VAL_DT, LAST_VAL_YEAR, LAST_VAL_TYPE, LAST_VALUE, substr(min(FIRST_ESC_YEAR "
                "+ 0, " +
                QString::number(y) + "), 1, 4), LAST_ESC_YEAR, NEW_VALUE";
        // There is no ORDER BY on purpose to be relied on here: the rows come as they were stored,
        // so the comparison also covers the order in which the builders wrote them.
        const QStringList a = Rows(db, "SELECT * FROM temp." + mine);
        const QStringList b = Rows(db, "SELECT " + columns + " FROM main." + written);
        if (a != b)
            qWarning() << mine << a.size() << b.size();
        QCOMPARE(a, b);
    };
    int nonEmpty = 0;
    // The indexes move at different speeds to mix the settings. For i = 5 that is LOCATION, the
    // third filter, disposed items, images on and documents off; i = 0 is the widest mix, with no
    // extra filter or selection.
    for (int i = 0; i < 8; ++i) {
        const QString g = groups[i % 4];
        const QString f = filters[i % 3] + kOwnRateInValuationYear;
        const QString s = selections[(i / 2) % 3];
        const bool img = i % 2, doc = (i / 2) % 2;
        MakeItemsTables(&db, g, f, s, img, doc);
        for (const QString& sql : WrittenItems("refT", "refT1", "refT2", g, f, s, img, doc))
            db.Execute(sql);
        same(T(0), "refT");
        same(T(1), "refT1");
        same(T(2), "refT2");
        const int compared = Rows(db, "SELECT COUNT(*) FROM refT").value(0).toInt();
        nonEmpty += compared > 0;
        if (i == 0)
            QVERIFY2(compared >= 150, qPrintable(QString::number(compared)));
        MakeSumsTable(&db, g, f, s, img, doc);
        // Only refT is replaced, as the sums have no lists; refT1 and refT2 stay until they are
        // dropped before the full details.
        db.Execute("DROP TABLE refT;" + WrittenSums("refT", g, f, s));
        same(T(0), "refT");
        MakeFullDetailsTables(&db, g, f, s, img, doc);
        db.Execute("DROP TABLE refT; DROP TABLE refT1; DROP TABLE refT2;");
        for (const QString& sql : WrittenFull("refT", "refT1", "refT2", "refT3", g, f, s, img, doc))
            db.Execute(sql);
        same(T(0), "refT");
        same(T(1), "refT1");
        same(T(2), "refT2");
        same(T(3), "refT3");
        db.Execute("DROP TABLE refT; DROP TABLE refT1; DROP TABLE refT2; DROP TABLE refT3;");
    }
    // Two empty tables would compare equal, so at least six of the eight mixes have to list
    // something.
    QVERIFY(nonEmpty >= 6);
    MakeRatesTable(&db);
    db.Execute(
        " CREATE TABLE refT AS SELECT b.CODE AS VALESCTYPE, YEAR, RATE FROM "
        "tblVALESCRATES a, tblVALESCTYPES b WHERE b.ID = a.VALESCTYPE_ID ORDER BY "
        "VALESCTYPE, YEAR;");
    same(T(0), "refT");
    db.Execute("DROP TABLE refT;");
    MakeCodesTable(&db);
    db.Execute(
        " CREATE TABLE refT AS SELECT * FROM ( Select 'CATEGORIES' AS REFTBL, CODE, DESCR "
        "FROM tblCategories UNION Select 'CONDITION' AS REFTBL, CODE, DESCR FROM "
        "tblCONDITION UNION Select 'DOCTYPES' AS REFTBL, CODE, DESCR FROM tblDocTypes UNION "
        "Select 'LOCATIONS' AS REFTBL, CODE, DESCR FROM tblLOCATIONS UNION Select 'OWNERS' "
        "AS REFTBL, CODE, DESCR FROM tblOWNERS UNION Select 'SUBCATEGORIES' AS REFTBL, CODE, "
        "DESCR FROM tblSUBCATEGORIES UNION Select 'VALESCTYPES' AS REFTBL, CODE, DESCR FROM "
        "tblVALESCTYPES UNION Select 'VALTYPES' AS REFTBL, CODE, DESCR FROM tblVALTYPES ) "
        "Order by REFTBL, code;");
    same(T(0), "refT");
    // Both sides empty would pass the comparison as well, hence the minimum number of code rows
    // over the eight tables.
    QVERIFY(Rows(db, "SELECT COUNT(*) FROM refT").value(0).toInt() >= 21);
}

QTEST_MAIN(TestReportData)
#include "tst_reportdata.moc"
