// Benchmark of the items filter: every filter choice applied to the Items tab's list query on an
// inventory of 100,000 items (with documents, images and valuations), each timed and printed.
// Usage: bench_itemsfilter [folder] (the inventory is built there once and reused).
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "common/TestHelpers.h"
#include "items/ItemsFilterChoice.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kItems = 100000;
constexpr double kLimitMs = 1000;

const char* const kListSql =
    "SELECT A.ID FROM tblItems A , tblCategories B , tblSubCategories C , tblLocations D , "
    "tblOwners E , tblValEscTypes F , tblCONDITION G  WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = A.VALESCTYPE_ID "
    "AND G.ID = A.CONDITION_ID";

QString Codes(const char* table, const char* prefix, int n) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO %2 (CODE, DESCR) SELECT '%3' || i, 'Code ' || i FROM n;")
        .arg(n)
        .arg(QString::fromLatin1(table), QString::fromLatin1(prefix));
}

bool Build(const QString& file) {
    if (QFileInfo::exists(file) && IsInventoryFile(file))
        return true;
    std::printf("building %d items in %s ...\n", kItems, qPrintable(file));
    std::fflush(stdout);
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return false;
    QString sql = QStringLiteral("BEGIN;");
    sql += Codes("tblCATEGORIES", "CAT", 40) + Codes("tblSUBCATEGORIES", "SUB", 60) +
           Codes("tblLOCATIONS", "LOC", 25) + Codes("tblOWNERS", "OWN", 8) +
           Codes("tblVALESCTYPES", "ESC", 6) + Codes("tblCONDITION", "CND", 5) +
           Codes("tblVALTYPES", "VT", 4);
    sql += QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
               "VALESCTYPE_ID, CONDITION_ID, DT_DISPOSED, SERIAL_NBR, BARCODE, NOTES) SELECT "
               "'Item ' || i, 1 + i * 13 % 41, 1 + i * 17 % 61, 1 + i * 7 % 26, 1 + i % 9, "
               "1 + i % 7, 1 + i % 6, CASE WHEN i % 10 = 0 THEN 2451544.5 END, "
               "CASE WHEN i % 3 = 0 THEN 'SN' || i END, CASE WHEN i % 4 = 0 THEN 'BC' || i END, "
               "CASE WHEN i % 5 = 0 THEN 'Notes ' || i END FROM n;")
               .arg(kItems);
    // A third of the items have documents, half have images, most have valuations.
    sql += QStringLiteral(
        "INSERT INTO tblDOCUMENTS (ITEM_ID, DESCR) SELECT ID, 'Doc' FROM tblITEMS WHERE ID % 3 = "
        "0;"
        "INSERT INTO tblIMAGES (ITEM_ID, DESCR) SELECT ID, 'Img' FROM tblITEMS WHERE ID % 2 = 0;"
        "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT ID, 1 + ID % 5, "
        "2451544.5 + ID, ID FROM tblITEMS WHERE ID % 4 <> 0;"
        "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT ID, 2, "
        "2551544.5 + ID, ID FROM tblITEMS WHERE ID % 8 = 1;");
    sql += QStringLiteral("COMMIT;");
    db.Execute(sql);
    return true;
}

// The list query with the condition, every row stepped; milliseconds and rows.
double ListMs(sqlite3* db, const QString& condition, qint64& rows) {
    const QByteArray sql =
        (QString::fromLatin1(kListSql) + condition + QStringLiteral(";")).toUtf8();
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("prepare failed: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QDir::tempPath();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("bench_itemsfilter_100k.db3"));
    TQivTestEnv env;
    if (!Build(file)) {
        std::printf("could not build %s\n", qPrintable(file));
        return 1;
    }
    {
        // Opening adds the lookup indexes, as the program does at every open.
        TSQLite3Database db;
        OpenInventory(&db, file);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);

    struct TCase {
        QString Name;
        QString Condition;
    };
    QList<TCase> cases;
    const char* const shows[] = {
        "ALL",        "DOCUMENTS", "NO DOCUMENTS", "IMAGES",     "NO IMAGES",     "VALUES",
        "NO VALUES",  "DISPOSED",  "NOT DISPOSED", "SERIAL NBR", "NO SERIAL NBR", "BARCODE",
        "NO BARCODE", "NOTES",     "NO NOTES",     "OWNER",      "NO OWNER"};
    for (int s = 0; s <= int(TFilterShow::NoOwner); ++s)
        cases << TCase{QString::fromLatin1(shows[s]), ItemsFilterShowTerm(TFilterShow(s))};
    const char* const codes[] = {"CATEGORY", "CONDITION",    "SUB_CATEGORY", "LOCATION",
                                 "OWNER",    "VAL_ESC_TYPE", "VAL_TYPE"};
    for (int c = 0; c <= int(TFilterCode::ValType); ++c) {
        cases << TCase{QStringLiteral("only ") + QLatin1String(codes[c]) + QStringLiteral(" = 2"),
                       ItemsFilterCodeTerm(TFilterCode(c), 2, false)};
        cases << TCase{
            QStringLiteral("exclude ") + QLatin1String(codes[c]) + QStringLiteral(" = 2"),
            ItemsFilterCodeTerm(TFilterCode(c), 2, true)};
    }
    TItemsFilterChoice all3;
    all3.Show = TFilterShow::NoImages;
    all3.FilterBy = true;
    all3.By = TFilterCode::ValType;
    all3.ByID = 2;
    all3.FilterByNot = true;
    all3.Not = TFilterCode::Location;
    all3.NotID = 7;
    cases << TCase{QStringLiteral("NO IMAGES + VAL_TYPE = 2 - LOCATION 7"),
                   GenerateItemsFilters(all3)};

    int slow = 0;
    for (const TCase& c : cases) {
        qint64 rows = 0;
        ListMs(db, c.Condition, rows);  // warm the cache
        const double ms = ListMs(db, c.Condition, rows);
        const bool ok = ms >= 0 && ms < kLimitMs;
        slow += ok ? 0 : 1;
        std::printf("%-40s %8.1f ms %7lld items%s\n", qPrintable(c.Name), ms, rows,
                    ok ? "" : "   <-- over 1 s");
    }
    sqlite3_close(db);
    std::printf("%d of %lld filters listed in under 1 s\n", int(cases.size()) - slow,
                qint64(cases.size()));
    return slow == 0 ? 0 : 1;
}
