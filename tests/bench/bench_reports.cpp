// Benchmark of the reports on a large inventory: each data builder, the layout and the PDF of
// "Items & Values by Category - All" with one picture per item, pages and peak memory; then the
// builders' SQL without the lookup indexes on a smaller inventory for comparison.
// Usage: bench_reports [folder] (the inventories are built there once and reused; the PDF is
// left there as sample.pdf).
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "common/TestHelpers.h"
#include "reports/rptCatalogue.h"
#include "reports/rptData.h"
#include "reports/rptLayout.h"
#include "storage/qivDB.h"

namespace {

QString CodesSql(const char* table, const char* prefix, int n) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO %2 (CODE, DESCR) SELECT '%3' || i, 'Code ' || i FROM n;")
        .arg(n)
        .arg(QString::fromLatin1(table), QString::fromLatin1(prefix));
}

// A thumbnail of the size the items pages store (BMP).
QByteArray Thumbnail() {
    QImage image(96, 72, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setBrush(Qt::darkCyan);
    p.drawEllipse(10, 8, 76, 56);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

bool BuildInventory(const QString& file, int items, bool images) {
    if (QFileInfo::exists(file)) {
        TSQLite3Database db;
        db.Open(file);
        std::unique_ptr<TSQLite3Statement> s(db.Prepare("SELECT COUNT(*) FROM tblITEMS"));
        if (s->Step() == SQLITE_ROW && s->ColumnInt64(0) == items)
            return true;
        s.reset();
        db.Close();
        QFile::remove(file);
    }
    std::printf("building %d items in %s ...\n", items, qPrintable(file));
    std::fflush(stdout);
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return false;
    const int year = QDate::currentDate().year();
    QString sql = QStringLiteral("BEGIN;");
    sql += CodesSql("tblCATEGORIES", "CAT", 20) + CodesSql("tblSUBCATEGORIES", "SUB", 30) +
           CodesSql("tblLOCATIONS", "LOC", 15) + CodesSql("tblOWNERS", "OWN", 4) +
           CodesSql("tblVALESCTYPES", "ESC", 5) + CodesSql("tblVALTYPES", "VT", 3);
    // Rates for 30 years of every escalation type.
    sql += QStringLiteral(
               "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) SELECT t.ID, y.y, "
               "1 + (t.ID * 7 + y.y) %% 5 FROM tblVALESCTYPES t, (WITH RECURSIVE r(y) AS (SELECT "
               "%1 UNION ALL SELECT y + 1 FROM r WHERE y < %2) SELECT y FROM r) y;")
               .arg(year - 29)
               .arg(year)
               .replace("%%", "%");
    sql += QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, "
               "OWNER_ID, VALESCTYPE_ID, CONDITION_ID, MODEL_YR, NOTES) SELECT i, 'Item number ' "
               "|| i, 1 + i % 21, 1 + i % 31, 1 + i % 16, 1 + i % 5, 1 + i % 6, 1, 1990 + i % 30, "
               "'Notes of item ' || i FROM n;")
               .arg(items);
    // Three valuations per item; VAL_DT is unique over the table.
    sql += QStringLiteral(
        "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) SELECT n.ID, 1 + k.k, "
        "2451545.0 + n.ID * 3 + k.k + 0.5 * 0, 100 + (n.ID * 13 + k.k * 7) % 5000 FROM tblITEMS "
        "n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) k;");
    sql += QStringLiteral("COMMIT;");
    db.Execute(sql);
    if (images) {
        const QByteArray thumb = Thumbnail();
        db.Execute("BEGIN;");
        std::unique_ptr<TSQLite3Statement> s(db.Prepare(
            "INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, ORIG_FILENAME, IMAGE) VALUES (?, "
            "2460000.5, 'Front', 'front.bmp', ?);"));
        for (int i = 1; i <= items; ++i) {
            s->BindInt(1, i);
            s->BindBlob(2, thumb.constData(), int(thumb.size()));
            s->Step();
            s->Reset();
        }
        s.reset();
        db.Execute("COMMIT;");
    }
    return true;
}

double Seconds(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

long PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void Builders(TSQLite3Database* db, const char* label) {
    struct {
        const char* Name;
        std::function<void()> Run;
    } builders[] = {
        {"MakeRatesTable", [db] { MakeRatesTable(db); }},
        {"MakeCodesTable", [db] { MakeCodesTable(db); }},
        {"MakeItemsTables", [db] { MakeItemsTables(db, "CATEGORY", {}, {}, true, true); }},
        {"MakeSumsTable", [db] { MakeSumsTable(db, "CATEGORY", {}, {}, true, true); }},
        {"MakeFullDetailsTables",
         [db] { MakeFullDetailsTables(db, "CATEGORY", {}, {}, true, true); }},
    };
    for (auto& b : builders) std::printf("  %-24s %-18s %8.3f s\n", b.Name, label, Seconds(b.Run));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TQivTestEnv env;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : env.Dir.path();
    QDir().mkpath(folder);
    const QString big = folder + "/bench10k.db3";
    const QString small = folder + "/bench2k-noindex.db3";
    if (!BuildInventory(big, 10000, true) || !BuildInventory(small, 2000, false))
        return 1;

    std::printf("10,000 items, 3 valuations each, 30 years of rates, 1 picture each:\n");
    if (!OpenInventory(MainDB(), big))
        return 1;
    Builders(MainDB(), "(indexes)");

    TReport* report = FindReport("frmReport040A");
    report->Params.IncludeImages = true;
    TRptDocument doc;
    const double data = Seconds([&] { PrepareReportData(MainDB(), *report); });
    const double layout = Seconds([&] { doc = BuildReportDocument(MainDB(), *report); });
    const QString pdf = folder + "/sample.pdf";
    const double write = Seconds([&] { WritePdf(doc, pdf); });
    std::printf("\"%s\" with pictures:\n", qPrintable(report->Title()));
    std::printf("  data %.3f s, layout %.3f s, PDF %.3f s (%.1fx the data time)\n", data, layout,
                write, (layout + write) / data);
    std::printf("  %d pages, %d pictures, PDF %.1f MB, peak memory %ld MB\n", int(doc.Pages.size()),
                doc.ImageCount(), QFileInfo(pdf).size() / 1e6, PeakMemoryMB());
    {
        TRptDocument copy = doc;
        copy.ImageSource = nullptr;
        std::printf("  PDF without pictures %.3f s\n",
                    Seconds([&] { WritePdf(copy, pdf + ".nopic.pdf"); }));
        int n = 0;
        std::printf("  reading pictures %.3f s\n", Seconds([&] {
                        for (const auto& p : doc.Pages)
                            for (const auto& e : p.Elements)
                                if (e.Type == TRptElement::Image)
                                    n += !doc.ImageSource(e.ImageKey).isNull();
                    }));
    }
    CloseConnection(MainDB());

    std::printf("2,000 items, the builders' SQL without the lookup indexes:\n");
    {
        TSQLite3Database db;
        db.Open(small);
        db.Execute(
            "DROP INDEX IF EXISTS idx_tblVALUES_ITEM_ID; DROP INDEX IF EXISTS "
            "idx_tblIMAGES_ITEM_ID; DROP INDEX IF EXISTS idx_tblDOCUMENTS_ITEM_ID; DROP INDEX IF "
            "EXISTS idx_tblVALESCRATES_TYPE_YEAR; DROP INDEX IF EXISTS idx_tblVALESCRATES_YEAR;");
        Builders(&db, "(no indexes)");
    }
    return 0;
}
