// Benchmark of the items filter: every filter choice applied to the Items tab's list query on an
// inventory of 100,000 items (with documents, images and valuations), each timed and printed.
// Then the terms that look at an item's documents, images and valuations (the items filter's and
// the reports') on inventories of 10,000, 100,000 and 200,000 items, each with QIV's indexes and
// on a copy without any (as another program of this format leaves a file): the ratio of the two,
// median of 5, against its goal of at most 2. The counting form the terms had, on the 10,000
// items without indexes, is printed beside them for comparison.
// Usage: bench_itemsfilter [folder] (the inventories are built there once and reused).
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "common/TestHelpers.h"
#include "items/ItemsFilterChoice.h"
#include "reports/ReportCatalogue.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"

namespace {

constexpr int kItems = 100000;
constexpr double kLimitMs = 1000;
constexpr double kNoIndexGoal = 2.0;  // without the indexes / with them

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

bool Build(const QString& file, int items = kItems) {
    if (QFileInfo::exists(file) && IsInventoryFile(file))
        return true;
    std::printf("building %d items in %s ...\n", items, qPrintable(file));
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
               .arg(items);
    // A third of the items have documents, half have images, most have valuations.
    sql += QStringLiteral(
        "INSERT INTO tblDOCUMENTS (ITEM_ID, DESCR) SELECT ID, 'Doc' FROM tblITEMS WHERE ID % 3 = "
        "0;"
        "INSERT INTO tblIMAGES (ITEM_ID, DESCR) SELECT ID, 'Img' FROM tblITEMS WHERE ID % 2 = 0;"
        "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT ID, 1 + ID % 5, "
        "2451544.5 + ID, ID FROM tblITEMS WHERE ID % 4 <> 0;"
        "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT ID, 2, "
        "2451544.75 + ID, ID FROM tblITEMS WHERE ID % 8 = 1;");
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

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The condition on the items table alone (alias n), as the reports' work tables read it.
double ReportMs(sqlite3* db, const QString& condition, qint64& rows) {
    const QByteArray sql =
        (QStringLiteral("SELECT n.ID FROM tblITEMS n WHERE 1 = 1") + condition).toUtf8();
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

// A copy of the inventory without any of QIV's indexes.
bool CopyWithoutIndexes(const QString& file, const QString& copy) {
    if (QFileInfo::exists(copy) && IsInventoryFile(copy))
        return true;
    {
        TSQLite3Database db;
        db.Open(file);
        db.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return false;
    TSQLite3Database db;
    db.Open(copy);
    for (const QString& statement : InventoryIndexStatements())
        db.Execute(QStringLiteral("DROP INDEX IF EXISTS ") +
                   statement.section(QLatin1Char(' '), 5, 5));
    return true;
}

// The linked-rows terms with and without the indexes at three sizes; the number of ratios over
// the goal.
int CompareWithoutIndexes(const QString& folder) {
    struct TTerm {
        const char* Name;
        QString Condition;
        bool Report;
    };
    const QList<TTerm> terms = {
        {"DOCUMENTS", ItemsFilterShowTerm(TFilterShow::Documents), false},
        {"NO DOCUMENTS", ItemsFilterShowTerm(TFilterShow::NoDocuments), false},
        {"IMAGES", ItemsFilterShowTerm(TFilterShow::Images), false},
        {"NO IMAGES", ItemsFilterShowTerm(TFilterShow::NoImages), false},
        {"VALUES", ItemsFilterShowTerm(TFilterShow::Values), false},
        {"NO VALUES", ItemsFilterShowTerm(TFilterShow::NoValues), false},
        {"VAL_TYPE = 2", ItemsFilterCodeTerm(TFilterCode::ValType, 2, false), false},
        {"report: HAS DOCUMENTS", QString::fromLatin1(RptFlags[rfDocuments].FilterSql), true},
        {"report: NO IMAGES", QString::fromLatin1(RptFlags[rfNoImages].FilterSql), true},
        {"report: HAS VALUES", QString::fromLatin1(RptFlags[rfValues].FilterSql), true},
    };
    int over = 0;
    for (const int items : {10000, 100000, 200000}) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("bench_itemsfilter_%1k.db3").arg(items / 1000));
        const QString bare = QDir(folder).filePath(
            QStringLiteral("bench_itemsfilter_%1k_noindex.db3").arg(items / 1000));
        if (!Build(file, items))
            return 1;
        {
            TSQLite3Database db;
            OpenInventory(&db, file);
        }
        if (!CopyWithoutIndexes(file, bare))
            return 1;
        sqlite3* indexed = nullptr;
        sqlite3* plain = nullptr;
        sqlite3_open(file.toUtf8().constData(), &indexed);
        sqlite3_open(bare.toUtf8().constData(), &plain);
        std::printf("\n%d items: with indexes / without (medians of 5)\n", items);
        for (const TTerm& t : terms) {
            QList<double> with, without, ratios;
            qint64 rowsWith = 0, rowsWithout = 0;
            auto run = [&t](sqlite3* db, qint64& rows) {
                return t.Report ? ReportMs(db, t.Condition, rows) : ListMs(db, t.Condition, rows);
            };
            run(indexed, rowsWith);
            run(plain, rowsWithout);
            for (int i = 0; i < 5; ++i) {
                // Alternating, so that a load that comes and goes weighs on both alike.
                const double a = run(indexed, rowsWith);
                const double b = run(plain, rowsWithout);
                with << a;
                without << b;
                ratios << b / std::max(a, 0.001);
            }
            const double ratio = Median(ratios);
            const bool met = ratio <= kNoIndexGoal && rowsWith == rowsWithout;
            over += met ? 0 : 1;
            std::printf("  %-24s %8.1f ms %8.1f ms  ratio %5.2f (goal <= %.1f) %s%s\n", t.Name,
                        Median(with), Median(without), ratio, kNoIndexGoal, met ? "met" : "NOT MET",
                        rowsWith == rowsWithout ? "" : "  (different items!)");
        }
        if (items == 10000) {
            // The form the terms had: a count of the item's rows, per item.
            qint64 rows = 0;
            const double ms = ListMs(plain,
                                     QStringLiteral(" AND (SELECT COUNT(*) FROM tblVALUES WHERE "
                                                    "tblVALUES.ITEM_ID = A.ID) > 0"),
                                     rows);
            std::printf("  counting form, VALUES, without indexes: %.1f ms\n", ms);
        }
        sqlite3_close(indexed);
        sqlite3_close(plain);
    }
    return over;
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
    const int over = CompareWithoutIndexes(folder);
    std::printf("\n%s\n", over == 0 ? "every ratio without / with indexes met its goal"
                                    : "some ratios without / with indexes did NOT meet the goal");
    return slow == 0 && over == 0 ? 0 : 1;
}
