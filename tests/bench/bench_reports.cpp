// Benchmark of the reports on large inventories, through the command line export as a user runs
// it: the sums, full-details and item-label reports as PDF and CSV, each step's time and peak
// memory, the full-details preview (first page painted, all pages laid out, Cancel, memory given
// back on closing, a second preview with pictures and the longest time it did not answer), and
// the export of a file that lacks QIV's lookup indexes; the insurance schedule with a camera
// photo per item. Every figure is printed beside its goal.
// Usage: bench_reports [folder] [items...] (default sizes 10000 and 100000; the inventories are
// built in folder once and reused; the PDFs are left there). "schedule" before the sizes runs the
// schedule alone (default 10000 items).
#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "common/TestHelpers.h"
#include "platform/Platform.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportRender.h"
#include "storage/InventoryDatabase.h"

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

bool HasItems(const QString& file, int items) {
    if (!QFileInfo::exists(file))
        return false;
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(db.Prepare("SELECT COUNT(*) FROM tblITEMS"));
    return s->Step() == SQLITE_ROW && s->ColumnInt64(0) == items;
}

// items with 3 valuations each, 30 years of rates of every escalation type, and (pictures) one
// thumbnail each.
bool BuildInventory(const QString& file, int items, bool pictures) {
    if (HasItems(file, items))
        return true;
    QFile::remove(file);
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
        "2451545.0 + n.ID * 3 + k.k, 100 + (n.ID * 13 + k.k * 7) % 5000 FROM tblITEMS n, "
        "(SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) k;");
    sql += QStringLiteral("COMMIT;");
    db.Execute(sql);
    if (pictures) {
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

// A copy of the inventory as another program might have made it: none of QIV's lookup
// indexes, and read-only, so that opening it never adds them.
bool WithoutIndexes(const QString& file, const QString& copy) {
    if (QFileInfo::exists(copy))
        return true;
    if (!QFile::copy(file, copy))
        return false;
    TSQLite3Database db;
    db.Open(copy);
    std::unique_ptr<TSQLite3Statement> s(
        db.Prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    QStringList names;
    while (s->Step() == SQLITE_ROW) names << s->ColumnText(0);
    s.reset();
    for (const QString& name : names) db.Execute("DROP INDEX \"" + name + "\";");
    db.Execute("PRAGMA journal_mode = DELETE;");
    db.Close();
    return QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The peak resident memory since the last reset, in MB.
long PeakMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct TStep {
    double Seconds = 0;
    long PeakMB = 0;
};

TStep Measure(const std::function<void()>& work) {
    ResetPeak();
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e9, PeakMB()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The export of report as format into output, timed (median of runs) with its peak memory.
TStep Export(const QString& inventory, const char* report, const char* format,
             const QString& output, int runs) {
    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const TStep step = Measure([&] {
            QString errors;
            const int rc = ExportReport({"QIV", "--export-report", report, "--output", output,
                                         "--format", format, inventory},
                                        errors);
            if (rc != 0)
                std::printf("  export failed: %s\n", qPrintable(errors));
        });
        times.push_back(step.Seconds);
        peak = std::max(peak, step.PeakMB);
    }
    return {Median(times), peak};
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void Line(const char* what, const TStep& s) {
    std::printf("  %-34s %8.2f s  peak %5ld MB\n", what, s.Seconds, s.PeakMB);
}

QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The resident memory now, in MB.
long ResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

struct TPreviewRun {
    double FirstPage = -1;     // seconds until the first page is painted
    double AllPages = -1;      // until every page is laid out
    double Cancel = -1;        // from Cancel until the window is gone (cancel: true)
    double LongestFreeze = 0;  // the longest time the window did not answer
    int Pages = 0;
    long Peak = 0;
    long Before = 0;  // resident memory before it opened and after it closed
    long After = 0;
};

// One preview of report: closed as soon as it has laid out every page, or cancelled as soon as
// its first page shows.
TPreviewRun OnePreview(TReport& report, bool cancel) {
    TPreviewRun run;
    run.Before = ResidentMB();
    ResetPeak();
    QElapsedTimer t;
    t.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        run.LongestFreeze = std::max(run.LongestFreeze, sinceTick.nsecsElapsed() / 1e9);
        sinceTick.restart();
    });
    ticks.start(10);
    double cancelledAt = -1;
    {
        TReportPreviewDialog preview(report);
        QObject::connect(&preview, &TReportPreviewDialog::PagePainted, [&](int) {
            if (run.FirstPage >= 0)
                return;
            run.FirstPage = t.nsecsElapsed() / 1e9;
            if (cancel && cancelledAt < 0) {
                cancelledAt = run.FirstPage;
                QTimer::singleShot(0, &preview, &QDialog::reject);
            }
        });
        QObject::connect(&preview, &TReportPreviewDialog::Finished, [&](int count) {
            run.AllPages = t.nsecsElapsed() / 1e9;
            run.Pages = count;
            QTimer::singleShot(0, &preview, &QDialog::reject);
        });
        preview.Run();
        if (cancel)
            run.Cancel = t.nsecsElapsed() / 1e9 - cancelledAt;
    }
    ticks.stop();
    run.Peak = PeakMB();
    run.After = ResidentMB();
    return run;
}

// The full-details preview: seconds until the first page is painted and until every page is
// laid out, Cancel, the peak memory and what is given back on closing; then with pictures, a
// second time (the work tables of the first preview are dropped by the second).
void PreviewFigures(const QString& inventory, bool pictures) {
    if (!OpenInventory(MainDB(), inventory))
        return;
    TReport* report = FindReport("frmReport060A");
    const TPreviewRun full = OnePreview(*report, false);
    const TPreviewRun cancelled = OnePreview(*report, true);
    std::printf("  %-34s %8.2f s  (goal <= 1.5 s on 2 cores: %s)\n", "preview: first page painted",
                full.FirstPage, Verdict(full.FirstPage >= 0 && full.FirstPage <= 1.5));
    std::printf("  %-34s %8.2f s  %d pages\n", "preview: all pages laid out", full.AllPages,
                full.Pages);
    std::printf("  %-34s %8.2f s  (goal <= 0.25 s: %s)\n", "preview: Cancel", cancelled.Cancel,
                Verdict(cancelled.Cancel >= 0 && cancelled.Cancel <= 0.25));
    std::printf("  %-34s %8ld MB\n", "preview: peak memory", full.Peak);
    std::printf("  %-34s %8ld MB before, %ld MB after (goal: returned: %s)\n",
                "preview: resident memory", full.Before, full.After,
                Verdict(full.After <= full.Before + 30));
    if (pictures) {
        report->Params.IncludeImages = true;
        OnePreview(*report, false);
        const TPreviewRun second = OnePreview(*report, false);
        report->Params.IncludeImages = false;
        std::printf("  %-34s %8.2f s  (goal <= 2 s: %s)\n", "preview with images, second run",
                    second.FirstPage, Verdict(second.FirstPage >= 0 && second.FirstPage <= 2));
        std::printf("  %-34s %8.2f s  (goal: no freeze, <= 0.5 s: %s)\n", "  longest freeze",
                    second.LongestFreeze, Verdict(second.LongestFreeze <= 0.5));
    }
    CloseConnection(MainDB());
}

// The full-details PDF step by step on one read-only connection: the work tables, one layout
// pass (pages counted and dropped), and the PDF (one layout, then painting page by page).
void Steps(const QString& inventory, const QString& pdf, const char* label) {
    TSQLite3Database db;
    db.OpenReadOnly(inventory);
    TReport* report = FindReport("frmReport060A");
    const TStep data = Measure([&] { PrepareReportData(&db, *report); });
    int pages = 0;
    const TStep layout = Measure([&] {
        TReportDocument doc;
        doc.PageSink = [](TReportPage&&) {};
        ComposeReport(&db, *report, doc);
        pages = doc.PageCount;
    });
    const TStep write = Measure([&] { WriteReportPdf(&db, *report, pdf); });
    std::printf("  full details step by step%s (%d pages):\n", label, pages);
    Line("  data", data);
    Line("  layout (one pass)", layout);
    Line("  PDF (laid out once, painted)", write);
}

void Run(const QString& folder, int items, int runs) {
    const bool pictures = items <= 10000;
    const QString base = folder + QStringLiteral("/bench%1.db3").arg(items);
    const QString bare = folder + QStringLiteral("/bench%1-noindex.db3").arg(items);
    if (!BuildInventory(base, items, pictures) || !WithoutIndexes(base, bare)) {
        std::printf("could not build the inventories\n");
        return;
    }
    std::printf("\n%d items, 3 valuations each, 30 years of rates%s (median of %d, %d cores):\n",
                items, pictures ? ", a picture each" : "", runs, QThread::idealThreadCount());
    const QString out = folder + QStringLiteral("/out%1").arg(items);
    const TStep sumsPdf = Export(base, "frmReport050A", "pdf", out + "-sums.pdf", runs);
    const TStep sumsCsv = Export(base, "frmReport050A", "csv", out + "-sums.csv", runs);
    const TStep fullCsv = Export(base, "frmReport060A", "csv", out + "-full.csv", runs);
    const TStep fullPdf = Export(base, "frmReport060A", "pdf", out + "-full.pdf", runs);
    const TStep labelsCsv = Export(base, "frmReport080", "csv", out + "-labels.csv", runs);
    const TStep labelsPdf = Export(base, "frmReport080", "pdf", out + "-labels.pdf", runs);
    Line("sums, PDF", sumsPdf);
    Line("sums, CSV", sumsCsv);
    Line("full details, CSV", fullCsv);
    Line("full details, PDF", fullPdf);
    Line("item labels, CSV", labelsCsv);
    Line("item labels, PDF", labelsPdf);
    const double ratio = fullPdf.Seconds / fullCsv.Seconds;
    std::printf("  %-34s %8.1fx (goal <= 12x: %s), %.1f MB\n", "full details PDF / CSV", ratio,
                Verdict(ratio <= 12), QFileInfo(out + "-full.pdf").size() / 1e6);
    const double labelsRatio = labelsPdf.Seconds / labelsCsv.Seconds;
    std::printf("  %-34s %8.1fx (goal <= 20x: %s), %.1f MB\n", "item labels PDF / CSV", labelsRatio,
                Verdict(labelsRatio <= 20), QFileInfo(out + "-labels.pdf").size() / 1e6);
    const long peak = std::max({sumsPdf.PeakMB, sumsCsv.PeakMB, fullCsv.PeakMB, fullPdf.PeakMB,
                                labelsCsv.PeakMB, labelsPdf.PeakMB});
    std::printf("  %-34s %8ld MB (goal <= 300 MB: %s)\n", "export peak memory", peak,
                Verdict(peak <= 300));
    if (pictures) {
        // The full details with every item's picture.
        FindReport("frmReport060A")->Params.IncludeImages = true;
        const TStep withPictures =
            Export(base, "frmReport060A", "pdf", out + "-full-pictures.pdf", runs);
        FindReport("frmReport060A")->Params.IncludeImages = false;
        Line("full details with pictures, PDF", withPictures);
        std::printf("  %-34s %8ld MB (goal <= 300 MB: %s)\n", "  its peak memory",
                    withPictures.PeakMB, Verdict(withPictures.PeakMB <= 300));
    }

    const TStep bareSums = Export(bare, "frmReport050A", "pdf", out + "-bare-sums.pdf", runs);
    const TStep bareCsv = Export(bare, "frmReport060A", "csv", out + "-bare-full.csv", runs);
    Line("no indexes: sums, PDF", bareSums);
    Line("no indexes: full details, CSV", bareCsv);
    const double bareRatio = bareSums.Seconds / sumsPdf.Seconds;
    const bool same = Contents(out + "-bare-full.csv") == Contents(out + "-full.csv");
    std::printf("  %-34s %8.1fx (goal <= 2x: %s), rows %s\n", "no indexes / indexes (sums)",
                bareRatio, Verdict(bareRatio <= 2), same ? "identical" : "DIFFERENT");
    Steps(base, out + "-steps.pdf", "");
    if (items <= 100000)
        Steps(bare, out + "-bare-steps.pdf", ", no indexes");
    PreviewFigures(base, pictures);
}

// A camera's photo: 4000 x 3000 with the fine detail of a real scene (so that it weighs what a
// camera's JPEG weighs, some megabytes), saved as JPEG; turned, it is stored on its side with an
// EXIF orientation that turns it upright, as cameras write them.
bool WritePhoto(const QString& file, int k, bool turned) {
    QImage photo(turned ? 3000 : 4000, turned ? 4000 : 3000, QImage::Format_RGB32);
    quint32 seed = 2463534242u + quint32(k) * 7919u;
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int noise = int(seed & 63);
            line[x] = qRgb((x / 8 + k * 40 + noise) & 255, (y / 6 + noise) & 255,
                           ((x + y) / 20 + noise * 2) & 255);
        }
    }
    QPainter p(&photo);
    p.setBrush(QColor::fromHsv(k * 17 % 360, 160, 200));
    p.drawEllipse(400 + k * 50, 300, 2000, 1600);
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!photo.save(&buffer, "JPEG", 90))
        return false;
    if (turned) {
        // An APP1 segment after the start of image: Exif, a big-endian TIFF header and one IFD
        // entry, Orientation = 6 (turn 90 degrees clockwise to show).
        static const unsigned char bytes[] = {'E', 'x', 'i', 'f', 0, 0,    'M',  'M', 0, '*', 0,
                                              0,   0,   8,   0,   1, 0x01, 0x12, 0,   3, 0,   0,
                                              0,   1,   0,   6,   0, 0,    0,    0,   0, 0};
        const QByteArray exif(reinterpret_cast<const char*>(bytes), int(sizeof bytes));
        QByteArray segment("\xFF\xE1", 2);
        segment += char((exif.size() + 2) >> 8);
        segment += char((exif.size() + 2) & 255);
        jpeg.insert(2, segment + exif);
    }
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size();
}

// An inventory for the schedule: the same items, each with a picture whose copy is a camera's
// photo in the images folder (a few distinct files shared between the rows, so that the folder
// stays small) and a thumbnail.
bool BuildScheduleInventory(const QString& file, int items) {
    const QString images = file.left(file.size() - 4) + QStringLiteral("Images");
    if (!HasItems(file, items) && !BuildInventory(file, items, true))
        return false;
    QDir().mkpath(images);
    for (int k = 0; k < 20; ++k) {
        const QString copy = images + QStringLiteral("/C%1.jpg").arg(k);
        if (QFileInfo::exists(copy))
            continue;
        if (!WritePhoto(copy, k, k % 4 == 3))
            return false;
    }
    TSQLite3Database db;
    db.Open(file);
    db.Execute("UPDATE tblIMAGES SET IMG_FILENAME = 'C' || (ITEM_ID % 20) || '.jpg';");
    return true;
}

// The insurance schedule by location of every item (one card and one printed picture each) as
// a PDF through the command line export: time, peak memory and size.
void ScheduleFigures(const QString& folder, int items) {
    const QString base = folder + QStringLiteral("/schedule%1.db3").arg(items);
    if (!BuildScheduleInventory(base, items)) {
        std::printf("could not build the schedule inventory\n");
        return;
    }
    const QString pdf = folder + QStringLiteral("/out%1-schedule.pdf").arg(items);
    // Every item, disposed or not.
    FindReport("frmReport071")->Params.CurrentOnly = false;
    std::printf("\n%d items, a 12-megapixel photo each (%.1f MB a JPEG), %d cores:\n", items,
                QFileInfo(base.left(base.size() - 4) + "Images/C0.jpg").size() / 1e6,
                QThread::idealThreadCount());
    const TStep schedule = Export(base, "frmReport071", "pdf", pdf, 1);
    Line("insurance schedule, PDF", schedule);
    const double perPhoto = schedule.Seconds * 1000 / items;
    std::printf("  %-34s %8.1f ms (goal <= 20 ms on 2 cores: %s)\n", "a photo", perPhoto,
                Verdict(perPhoto <= 20));
    std::printf("  %-34s %8ld MB (goal <= 300 MB: %s), %.1f MB\n", "schedule peak memory",
                schedule.PeakMB, Verdict(schedule.PeakMB <= 300), QFileInfo(pdf).size() / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does.
    platform::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    TQivTestEnv env;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : env.Dir.path();
    QDir().mkpath(folder);
    const bool scheduleOnly = argc > 2 && QByteArray(argv[2]) == "schedule";
    std::vector<int> sizes;
    for (int i = scheduleOnly ? 3 : 2; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = scheduleOnly ? std::vector<int>{10000} : std::vector<int>{10000, 100000};
    for (int items : sizes) {
        if (!scheduleOnly)
            Run(folder, items, items >= 100000 ? 1 : 3);
        if (items <= 10000)
            ScheduleFigures(folder, items);
    }
    return 0;
}
