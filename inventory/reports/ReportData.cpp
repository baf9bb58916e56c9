#include "reports/ReportData.h"

#include <sqlite3.h>

#include "reports/ReportCatalogue.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace {

// The group column is spliced into ORDER BY and the select list: only these four ever pass.
QString CheckedGroupColumn(const QString& group) {
    static const QStringList allowed = {QStringLiteral("CATEGORY"), QStringLiteral("LOCATION"),
                                        QStringLiteral("OWNER"), QStringLiteral("SUBCATEGORY")};
    const QString upper = group.toUpper();
    if (!allowed.contains(upper))
        throw ESQLite3Error(QStringLiteral("Unknown report group column: ") + group);
    return upper;
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString T(int n) {
    return WorkTableName(n);
}

const QString CreateTemp = QStringLiteral("CREATE TEMP TABLE ");

// The year of the item's latest valuation (this year without one); b is that valuation.
const QString ValuationYear = QStringLiteral("SubStr(Date( IFNULL(b.VAL_DT, Date('now'))), 1, 4)");

// The statements below must not depend on an index: another program's file or a read-only one
// lacks QIV's lookup indexes, and a subquery correlated with each item then reads a whole table
// per item. So every per-item lookup of a table that grows with the inventory is computed once
// for the whole statement in these common tables and joined, which SQLite does through a sorted
// pass or an automatic index of its own.
//
// The date of every item's latest valuation, in one grouped pass over the valuations. Items
// are grouped by their own ID with the same comparison the join back uses.
const QString LatestDates = QStringLiteral(
    "qivLatestDates AS (SELECT i.ID AS ITEM_ID, Max(v.VAL_DT) AS VAL_DT FROM tblITEMS i JOIN "
    "tblVALUES v ON i.ID = v.ITEM_ID GROUP BY i.ID)");

// Every valuation year an item can have: that of each valuation, and this year for an item
// without one (the same expression on a NULL date).
const QString ValuationYears = QStringLiteral("qivValuationYears AS (SELECT ") + ValuationYear +
                               QStringLiteral(" AS YEAR FROM tblVALUES b UNION SELECT ") +
                               ValuationYear + QStringLiteral(" FROM (SELECT NULL AS VAL_DT) b)");

// The compounding factor of every escalation type for every valuation year: the rates of that
// type for every year after the valuation year up to this year (UTC, as SQLite's date('now')).
// A year without a rate adds nothing; a factor not above 0 has no logarithm and drops out of the
// sum; NULL when no rate counts. Only the item's own type's rates count, so no other type's
// rates can move its estimate. Worked out once per (type, year) instead of once per item.
const QString EscFactors = QStringLiteral(
    "qivEscFactors AS (SELECT t.ID AS VALESCTYPE_ID, y.YEAR AS YEAR, (Select "
    "EXP(Sum(LN(1+IFNULL((f.RATE/100), 0))))  From tblVALESCRATES f Where (f.VALESCTYPE_ID = "
    "t.ID) and (f.YEAR > y.YEAR) and (f.YEAR <= substr(Date('now'), 1, 4))) AS FACTOR FROM "
    "tblVALESCTYPES t, qivValuationYears y)");

// The common tables of the items, sums and full details statements.
const QString WithEstimates = QStringLiteral(" WITH ") + LatestDates + QStringLiteral(", ") +
                              ValuationYears + QStringLiteral(", ") + EscFactors;

// The latest value compounded with its type's factor for its valuation year.
const QString NewValue = QStringLiteral("IFNULL(b.VALUE, 0) * IFNULL(x.FACTOR, 1) AS NEW_VALUE");

// The first compounding year: the year after the valuation, or this year when that is later.
const QString FirstEscYear = QStringLiteral("substr(IFNULL(Min(") + ValuationYear +
                             QStringLiteral(
                                 " + 1, substr(Date('now'), 1, 4) + 0), Date('now')), 1, 4) AS "
                                 "FIRST_ESC_YEAR");

// The item with its codes, its latest valuation b (one row per valuation on the latest date, none
// without a valuation) and its factor x. CROSS JOIN keeps the items the outer loop, read in ID
// order with the code tables looked up by their keys: items that tie in the report's order stay
// in ID order and the group sums add up in that order, whatever plan the joins would invite.
const QString ItemsWithValuation =
    QStringLiteral(
        " tblITEMS n CROSS JOIN tblVALESCTYPES o CROSS JOIN tblCATEGORIES p CROSS JOIN "
        "tblSUBCATEGORIES q CROSS JOIN tblLOCATIONS r CROSS JOIN tblOWNERS s LEFT OUTER JOIN "
        "qivLatestDates m ON m.ITEM_ID = n.ID LEFT OUTER JOIN tblVALUES b ON n.ID = b.ITEM_ID AND "
        "b.val_dt = m.VAL_DT LEFT OUTER JOIN qivEscFactors x ON x.VALESCTYPE_ID = n.VALESCTYPE_ID "
        "AND x.YEAR = ") +
    ValuationYear;

const QString CodeJoins = QStringLiteral(
    " AND p.ID = n.CATEGORY_ID AND q.ID = n.SUBCATEGORY_ID AND r.ID = n.LOCATION_ID AND s.ID = "
    "n.OWNER_ID");

}  // namespace

QString SelectionCondition(const QString& selection) {
    const QString first = selection.left(1).toUpper();
    if (first == QLatin1String("D"))
        return QStringLiteral(" AND (n.DT_DISPOSED IS NOT NULL)");
    if (first == QLatin1String("N"))
        return QStringLiteral(" AND NOT (n.DT_DISPOSED IS NOT NULL)");
    return QString();
}

void DropReportWorkTables(TSQLite3Database* db) {
    if (db == nullptr || !db->IsConnected())
        return;
    const QString prefix = QStringLiteral("tblTEMP%") + RunSuffix();
    QStringList tables;
    {
        std::unique_ptr<TSQLite3Statement> s(db->Prepare(QStringLiteral(
            "SELECT name FROM sqlite_temp_master WHERE name LIKE ? AND type = 'table';")));
        s->BindText(1, prefix + QStringLiteral("%"));
        while (s->Step() == SQLITE_ROW) tables << s->ColumnText(0);
    }
    for (QString table : tables) {
        table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        db->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.\"") + table + QStringLiteral("\";"));
    }
    DropTablesLike(db, prefix);
}

void MakeRatesTable(TSQLite3Database* db) {
    DropReportWorkTables(db);
    db->Execute(CreateTemp + T(0) +
                " AS SELECT b.CODE AS VALESCTYPE, YEAR, RATE FROM tblVALESCRATES a, "
                "tblVALESCTYPES b WHERE b.ID = a.VALESCTYPE_ID ORDER BY VALESCTYPE, YEAR;");
}

void MakeCodesTable(TSQLite3Database* db) {
    DropReportWorkTables(db);
    db->Execute(CreateTemp + T(0) +
                " AS SELECT * FROM ( Select 'CATEGORIES' AS REFTBL, CODE, DESCR FROM "
                "tblCategories UNION Select 'CONDITION' AS REFTBL, CODE, DESCR FROM tblCONDITION "
                "UNION Select 'DOCTYPES' AS REFTBL, CODE, DESCR FROM tblDocTypes UNION Select "
                "'LOCATIONS' AS REFTBL, CODE, DESCR FROM tblLOCATIONS UNION Select 'OWNERS' AS "
                "REFTBL, CODE, DESCR FROM tblOWNERS UNION Select 'SUBCATEGORIES' AS REFTBL, CODE, "
                "DESCR FROM tblSUBCATEGORIES UNION Select 'VALESCTYPES' AS REFTBL, CODE, DESCR "
                "FROM tblVALESCTYPES UNION Select 'VALTYPES' AS REFTBL, CODE, DESCR FROM "
                "tblVALTYPES ) Order by REFTBL, code;");
}

void MakeItemsTables(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                     const QString& selection, bool includeImages, bool includeDocs) {
    const QString g = CheckedGroupColumn(groupColumn);
    DropReportWorkTables(db);
    db->Execute(
        CreateTemp + T(0) + " AS" + WithEstimates +
        " SELECT * FROM ( Select n.ID AS ITEM_ID , n.DESCR AS DESCR , p.CODE AS CATEGORY , "
        "q.CODE AS SUBCATEGORY , r.CODE AS LOCATION , s.CODE AS OWNER , o.CODE AS VALESCTYPE , "
        "b.VAL_DT AS LAST_VAL_DT , " +
        ValuationYear +
        " AS LAST_VAL_YEAR , (Select IFNULL(e.CODE, 1) From tblVALTYPES e  Where "
        "IFNULL(b.VALTYPE_ID, 1) = IFNULL(e.ID, 1) ) AS LAST_VAL_TYPE , IFNULL(b.VALUE, 0) AS "
        "LAST_VALUE , " +
        FirstEscYear + " , substr(Date('now'), 1, 4) AS LAST_ESC_YEAR , " + NewValue + " From " +
        ItemsWithValuation + " Where o.ID = n.VALESCTYPE_ID" + CodeJoins + " " + filterSql +
        SelectionCondition(selection) + " ) Order by " + g + " , DESCR;");
    db->Execute(CreateTemp + T(1) +
                " AS SELECT u.ITEM_ID, u.DATE, u.ORIG_FILENAME FROM tblDOCUMENTS u WHERE "
                "u.ITEM_ID IN (SELECT w.ITEM_ID FROM " +
                T(0) + " w) AND " + Flag(includeDocs) + " <> 0 ORDER BY u.ITEM_ID, u.DATE;");
    db->Execute(CreateTemp + T(2) +
                " AS SELECT v.ITEM_ID, v.DATE, v.IMAGE FROM tblIMAGES v WHERE v.ITEM_ID IN "
                "(SELECT w.ITEM_ID FROM " +
                T(0) + " w) AND " + Flag(includeImages) + " <> 0 ORDER BY v.ITEM_ID, v.DATE;");
}

void MakeSumsTable(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                   const QString& selection, bool, bool) {
    const QString g = CheckedGroupColumn(groupColumn);
    DropReportWorkTables(db);
    db->Execute(CreateTemp + T(0) + " AS" + WithEstimates + " SELECT " + g +
                " as GROUP_ITEM, count(*) as ITEM_COUNT, sum(last_value) as SUM_LAST, "
                "sum(new_value) as SUM_NEW FROM ( SELECT  * From( Select  p.CODE AS CATEGORY, "
                "r.CODE AS LOCATION, s.CODE AS OWNER, q.Code AS SUBCATEGORY, IFNULL(b.VALUE, 0) "
                "AS LAST_VALUE, " +
                NewValue + " From" + ItemsWithValuation + " Where o.ID = n.VALESCTYPE_ID" +
                CodeJoins + filterSql + SelectionCondition(selection) + " Order by " + g +
                " ) Z ) Group by GROUP_ITEM Order by GROUP_ITEM;");
}

void MakeFullDetailsTables(TSQLite3Database* db, const QString& groupColumn,
                           const QString& filterSql, const QString& selection, bool includeImages,
                           bool includeDocs) {
    const QString g = CheckedGroupColumn(groupColumn);
    DropReportWorkTables(db);
    db->Execute(
        CreateTemp + T(0) + " AS" + WithEstimates +
        " SELECT n.ID AS ID, n.DESCR AS DESCR, p.CODE AS CATEGORY, q.CODE AS SUBCATEGORY, "
        "r.CODE AS LOCATION, s.CODE AS OWNER, b.VAL_DT AS LAST_VAL_DT, (Select IFNULL(e.CODE, 1) "
        "From tblVALTYPES e  Where IFNULL(b.VALTYPE_ID, 1) = IFNULL(e.ID, 1) ) AS LAST_VAL_TYPE, "
        "IFNULL(b.VALUE, 0) AS LAST_VALUE, o.CODE AS VALESCTYPE, " +
        NewValue +
        ", n.DT_ACQUIRED AS DT_ACQUIRED, n.DT_DISPOSED AS DT_DISPOSED, n.MANUFACTURER AS "
        "MANUFACTURER, n.MODEL AS MODEL, n.MODEL_YR AS MODEL_YR, n.AUTHOR AS AUTHOR, "
        "n.COPYRIGHT AS COPYRIGHT, n.SERIAL_NBR AS SERIAL_NBR, n.BARCODE AS BARCODE, (Select "
        "u.CODE From tblCONDITION u WHERE (u.ID = n.CONDITION_ID)) AS CONDITION, n.NOTES AS "
        "NOTES FROM" +
        ItemsWithValuation + " WHERE     o.ID = n.VALESCTYPE_ID" + CodeJoins + filterSql +
        SelectionCondition(selection) + " Order by " + g + " , DESCR;");
    db->Execute(CreateTemp + T(1) +
                " AS SELECT  u.ITEM_ID AS ITEM_ID, u.DATE AS DATE, u.DESCR AS DESCR, "
                "u.ORIG_FILENAME AS ORIG_FILENAME, u.DOCTYPE_ID AS DOCTYPE_ID, (Select X.CODE "
                "From tblDOCTYPES X WHERE (X.ID = U.DOCTYPE_ID)) AS DOCTYPE, u.NOTES AS NOTES "
                "FROM tblDOCUMENTS u WHERE " +
                Flag(includeDocs) + " <> 0 AND  u.ITEM_ID IN (SELECT w.ID FROM " + T(0) +
                " w) ORDER BY u.ITEM_ID, u.DATE, u.DESCR;");
    db->Execute(CreateTemp + T(2) +
                " AS SELECT v.ITEM_ID AS ITEM_ID, v.DATE AS DATE, v.DESCR AS DESCR, "
                "v.ORIG_FILENAME AS ORIG_FILENAME, v.IMAGE AS IMAGE, v.NOTES AS NOTES FROM "
                "tblIMAGES v WHERE " +
                Flag(includeImages) + " <> 0 AND  v.ITEM_ID IN (SELECT w.ID FROM " + T(0) +
                " w) ORDER BY v.ITEM_ID, v.DATE, v.DESCR;");
    db->Execute(CreateTemp + T(3) +
                " AS SELECT  v.ITEM_ID AS ITEM_ID,  v.VAL_DT AS VAL_DT, v.ValType_Id AS "
                "VALTYPE_ID, (Select aa.CODE From tblVALTYPES aa Where aa.ID = v.ValType_Id) AS "
                "VALTYPE, v.VALUE AS VALUE FROM tblVALUES v WHERE v.ITEM_ID IN (SELECT w.ID FROM " +
                T(0) + " w) ORDER BY v.ITEM_ID, v.VAL_DT;");
}

void MakeScheduleTables(TSQLite3Database* db, const QString& groupColumn, const QString& filterSql,
                        const QString& selection) {
    MakeFullDetailsTables(db, groupColumn, filterSql, selection, false, true);
    db->Execute(CreateTemp + T(4) +
                " AS SELECT v.ITEM_ID AS ITEM_ID, v.ID AS IMAGE_ID, v.IMG_FILENAME AS "
                "IMG_FILENAME, v.DESCR AS DESCR, IFNULL(length(v.IMAGE), 0) AS THUMB_BYTES FROM "
                "tblIMAGES v WHERE v.ITEM_ID IN (SELECT w.ID FROM " +
                T(0) + " w) ORDER BY v.ITEM_ID, v.ID;");
}

void MakeLabelsTable(TSQLite3Database* db, const QString& condition) {
    DropReportWorkTables(db);
    db->Execute(CreateTemp + T(0) +
                " AS SELECT A.ID AS ID, A.DESCR AS DESCR, A.BARCODE AS BARCODE, D.CODE AS "
                "LOCATION FROM tblItems A , tblCategories B , tblSubCategories C , tblLocations "
                "D , tblOwners E , tblValEscTypes F , tblCONDITION G  WHERE B.ID = "
                "A.CATEGORY_ID AND C.ID = A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = "
                "A.OWNER_ID AND F.ID = A.VALESCTYPE_ID AND G.ID = A.CONDITION_ID" +
                condition + " ORDER BY A.ID;");
}

QString LabelItemsCondition() {
    if (SelectedItemIDs.isEmpty())
        return ItemsFilterCondition;
    // Numbers only: the list is spliced into the statement.
    QStringList ids;
    for (const qint64 id : SelectedItemIDs) ids << QString::number(id);
    return QStringLiteral(" AND A.ID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

void PrepareReportData(TSQLite3Database* db, const TReport& report, TReportUse use) {
    if (db == nullptr || !db->IsConnected())
        throw ESQLite3Error(QStringLiteral("No inventory is open."));
    const TReportDef& def = report.Def();
    TReportParams p = report.Params;
    if (use == TReportUse::Rows) {
        p.IncludeImages = false;
        p.IncludeDocs = false;
    }
    switch (def.Family) {
        case TReportFamily::Rates:
            MakeRatesTable(db);
            break;
        case TReportFamily::Codes:
            MakeCodesTable(db);
            break;
        case TReportFamily::Concise:
        case TReportFamily::ItemsValues:
            MakeItemsTables(db, def.GroupColumn, p.FilterSql, def.Selection, p.IncludeImages,
                            p.IncludeDocs);
            break;
        case TReportFamily::Sums:
            MakeSumsTable(db, def.GroupColumn, p.FilterSql, def.Selection, p.IncludeImages,
                          p.IncludeDocs);
            break;
        case TReportFamily::FullDetails:
            MakeFullDetailsTables(db, def.GroupColumn, p.FilterSql, def.Selection, p.IncludeImages,
                                  p.IncludeDocs);
            break;
        case TReportFamily::Schedule:
            MakeScheduleTables(db, def.GroupColumn, p.FilterSql,
                               p.CurrentOnly ? QStringLiteral("N") : QString());
            break;
        case TReportFamily::Labels:
            MakeLabelsTable(db, LabelItemsCondition());
            break;
        case TReportFamily::Base:
            throw ESQLite3Error(QStringLiteral("The base report has no data."));
    }
}
