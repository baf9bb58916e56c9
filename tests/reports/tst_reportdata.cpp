// Report data: the estimated value, the selections, code rows, the temp work tables, and a
// differential check against the builders' SQL as first written (tables in the inventory file).
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include "reports/ReportsTestKit.h"
#include "reports/rptCatalogue.h"
#include "reports/rptData.h"

using namespace rpttest;

namespace {

// The builders' statements exactly as first written: ordinary tables in the inventory file and
// the plain first-rate-year join. The differential test runs them beside the program's builders.
const QString kNewValue = QStringLiteral(
    "IFNULL(b.VALUE, 0) * IFNULL( (Select EXP(Sum(LN(1+IFNULL((f.RATE/100), 0))))  From "
    "tblVALESCRATES f Where (f.VALESCTYPE_ID = n.VALESCTYPE_ID) and (f.YEAR >= d.YEAR+1) and "
    "(f.YEAR <= substr(Date('now'), 1, 4))), 1) AS NEW_VALUE");

QString Sel(const QString& selection) {
    const QString c = selection.left(1).toUpper();
    if (c == "D")
        return " AND (n.DT_DISPOSED IS NOT NULL)";
    if (c == "N")
        return " AND NOT (n.DT_DISPOSED IS NOT NULL)";
    return {};
}

QStringList WrittenItems(const QString& T, const QString& T1, const QString& T2, const QString& G,
                         const QString& F, const QString& S, bool img, bool doc) {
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

QString T(int n) {
    return WorkTableName(n);
}

// One item's row of the items work table.
QString ItemColumn(TSQLite3Database& db, int itemId, const QString& column) {
    const QStringList rows = Rows(
        db, "SELECT " + column + " FROM " + T(0) + " WHERE ITEM_ID = " + QString::number(itemId));
    return rows.size() == 1 ? rows.first() : QStringLiteral("<%1 rows>").arg(rows.size());
}

}  // namespace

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

void TestReportData::estimatedValue_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("firstEscYear");
    const int y = CurrentYear();
    const QString item = "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) VALUES (1, 'Clock', 2);";
    auto value = [](int off) {
        return "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 2, " +
               Jd(off) + ", 1000);";
    };
    auto rate = [y](int type, int off, double r) {
        return QStringLiteral(
                   "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES "
                   "(%1, %2, %3);")
            .arg(type)
            .arg(y + off)
            .arg(r);
    };
    QTest::newRow("compounded from the year after the first rate year")
        << item + value(-2) + rate(2, -2, 2) + rate(2, -1, 3) + rate(2, 0, 4) << 1071.2
        << QString::number(y - 1);
    QTest::newRow("first rate year belongs to another type")
        << item + value(-3) + rate(3, -3, 5) + rate(2, -2, 2) + rate(2, -1, 3) + rate(2, 0, 4)
        << 1000.0 << QString::number(y);
    QTest::newRow("valued this year")
        << item + value(0) + rate(2, -1, 3) + rate(2, 0, 4) << 1000.0 << QString::number(y + 1);
    QTest::newRow("a -100 % rate drops out of the product")
        << item + value(-2) + rate(2, -2, 0) + rate(2, -1, -100) + rate(2, 0, 10) << 1100.0
        << QString::number(y - 1);
    QTest::newRow("latest valuation counts")
        << item + value(-5) +
               "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES (1, 1, " +
               Jd(-1) + ", 500);" + rate(2, -1, 10) + rate(2, 0, 10)
        << 550.0 << QString::number(y);
    QTest::newRow("rates after this year are not applied")
        << item + value(-1) + rate(2, -1, 0) + rate(2, 0, 10) + rate(2, 1, 50) << 1100.0
        << QString::number(y);
}

void TestReportData::estimatedValue() {
    QFETCH(QString, sql);
    QFETCH(double, expected);
    QFETCH(QString, firstEscYear);
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"), sql);
    MakeItemsTables(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(ItemColumn(db, 1, "ROUND(NEW_VALUE, 6)").toDouble(), expected);
    QCOMPARE(ItemColumn(db, 1, "FIRST_ESC_YEAR"), firstEscYear);
    MakeFullDetailsTables(&db, "OWNER", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ROUND(NEW_VALUE, 6) FROM " + T(0)).value(0).toDouble(), expected);
    MakeSumsTable(&db, "CATEGORY", {}, {}, false, false);
    QCOMPARE(Rows(db, "SELECT ITEM_COUNT, ROUND(SUM_NEW, 6) FROM " + T(0)),
             QStringList{"1|" + QString::number(expected, 'g', 10)});
}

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
                  "FIRST_ESC_YEAR, LAST_ESC_YEAR, NEW_VALUE FROM " +
                      T(0)),
             QStringList{"<null>|" + y + "|!_NS|0|" + QString::number(CurrentYear() + 1) + "|" + y +
                         "|0"});
}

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
        QCOMPARE(Rows(db, "SELECT ITEM_COUNT FROM " + T(0)),
                 QStringList{QString::number(c.ids.size())});
    }
    // A filter fragment narrows further.
    MakeItemsTables(&db, "CATEGORY", " AND (n.OWNER_ID = 1) ", {}, false, false);
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(0)), QStringList{"2"});
    QVERIFY_THROWS_EXCEPTION(ESQLite3Error,
                             MakeItemsTables(&db, "ID; DROP TABLE tblITEMS", {}, {}, false, false));
    QCOMPARE(Rows(db, "SELECT COUNT(*) FROM tblITEMS"), QStringList{"4"});
}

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

void TestReportData::workTablesAreTempAndReadOnlyFilesWork() {
    TQivTestEnv env;
    const QString file = env.Path("inv.db3");
    {
        TSQLite3Database db;
        MakeInventory(db, file, "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Lamp');");
        MakeFullDetailsTables(&db, "CATEGORY", {}, {}, true, true);
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{"0"});
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{"4"});
        // A table an older run left in the file under this run's names goes with the drop.
        db.Execute("CREATE TABLE main." + T(4) + " (X);");
        MakeRatesTable(&db);
        QCOMPARE(Rows(db,
                      "SELECT name FROM sqlite_master WHERE name LIKE 'tblTEMP%' UNION ALL "
                      "SELECT name FROM sqlite_temp_master WHERE name LIKE 'tblTEMP%'"),
                 QStringList{T(0)});
        db.Execute("PRAGMA journal_mode=DELETE;");
    }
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
        MakeFullDetailsTables(&db, "CATEGORY", {}, {}, on, !on);
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(1)), QStringList{on ? "0" : "2"});
        QCOMPARE(Rows(db, "SELECT COUNT(*) FROM " + T(2)), QStringList{on ? "1" : "0"});
    }
}

void TestReportData::differentialAgainstWrittenSql() {
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"));
    QRandomGenerator rng(20261215);
    const int y = CurrentYear();
    db.Execute("BEGIN;");
    // Rates: every (type, year) at most once; some types start later than others.
    for (int type = 1; type <= 3; ++type) {
        for (int year = y - 25 + type * 3; year <= y + 1; ++year) {
            if (rng.bounded(10) == 0)
                continue;
            db.Execute(QStringLiteral("INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) "
                                      "VALUES (%1, %2, %3);")
                           .arg(type)
                           .arg(year)
                           .arg((rng.bounded(2000) - 300) / 100.0));
        }
    }
    int valueDay = 0;
    for (int id = 1; id <= 300; ++id) {
        auto code = [&](int max) { return rng.bounded(20) == 0 ? 40 : 1 + rng.bounded(max); };
        const QString disposed =
            rng.bounded(4) == 0 ? QString::number(2450000 + rng.bounded(10000)) + ".5" : "NULL";
        db.Execute(QStringLiteral("INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, "
                                  "LOCATION_ID, OWNER_ID, VALESCTYPE_ID, CONDITION_ID, "
                                  "DT_DISPOSED, MODEL_YR, NOTES, BARCODE) VALUES (%1, 'Item %2', "
                                  "%3, %4, %5, %6, %7, %8, %9, %10, %11, %12);")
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
                       .arg(rng.bounded(2) ? "'B1'" : "NULL"));
        const int values = rng.bounded(4);
        for (int v = 0; v < values; ++v) {
            // VAL_DT is unique over the table: every valuation gets its own day.
            db.Execute(QStringLiteral("INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) "
                                      "VALUES (%1, %2, julianday('%3-01-01') + %4, %5);")
                           .arg(id)
                           .arg(1 + rng.bounded(2))
                           .arg(y - 30)
                           .arg(valueDay += 1 + rng.bounded(40))
                           .arg(rng.bounded(500000) / 100.0));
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

    const QStringList groups = {"CATEGORY", "LOCATION", "OWNER", "SUBCATEGORY"};
    const QStringList filters = {"", " AND (n.OWNER_ID > 1) ",
                                 " AND ((SELECT COUNT(*) FROM tblVALUES WHERE tblVALUES.ITEM_ID = "
                                 "n.ID) > 0)  AND n.CATEGORY_ID <> 2"};
    const QStringList selections = {"", "N", "D"};
    auto same = [&](const QString& mine, const QString& written) {
        const QStringList a = Rows(db, "SELECT * FROM temp." + mine);
        const QStringList b = Rows(db, "SELECT * FROM main." + written);
        if (a != b)
            qWarning() << mine << a.size() << b.size();
        QCOMPARE(a, b);
    };
    int nonEmpty = 0;
    for (int i = 0; i < 8; ++i) {
        const QString g = groups[i % 4];
        const QString f = filters[i % 3];
        const QString s = selections[(i / 2) % 3];
        const bool img = i % 2, doc = (i / 2) % 2;
        MakeItemsTables(&db, g, f, s, img, doc);
        for (const QString& sql : WrittenItems("refT", "refT1", "refT2", g, f, s, img, doc))
            db.Execute(sql);
        same(T(0), "refT");
        same(T(1), "refT1");
        same(T(2), "refT2");
        nonEmpty += Rows(db, "SELECT COUNT(*) FROM refT").value(0).toInt() > 0;
        MakeSumsTable(&db, g, f, s, img, doc);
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
    QVERIFY(Rows(db, "SELECT COUNT(*) FROM refT").value(0).toInt() >= 21);
}

QTEST_MAIN(TestReportData)
#include "tst_reportdata.moc"
