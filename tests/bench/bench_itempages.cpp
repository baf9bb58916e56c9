// Benchmark of the Images tab on an item with 500 images (100 x 100 thumbnails) and 500
// documents: the raw list query plus decoding the thumbnails of every row that comes on screen,
// against opening the tab until painted and scrolling through all rows a screenful at a time.
// Usage: bench_itempages [folder] (the inventory is built there once and reused).
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtTest>
#include <algorithm>
#include <cstdio>

#include "common/TestHelpers.h"
#include "controls/KGrid.h"
#include "items/PgImgs.h"
#include "items/PgItms.h"
#include "items/qivItemPages.h"
#include "shell/qivmain.h"
#include "storage/qivDB.h"
#include "storage/qivTypes.h"

namespace {

constexpr int kRows = 500;
constexpr qint64 kItem = 1;

QByteArray ThumbnailBmp(int i) {
    return PictureBytes(100, 100, "BMP", QColor::fromHsv(i * 7 % 360, 200, 220));
}

bool BuildInventory(const QString& file) {
    if (QFileInfo::exists(file)) {
        TSQLite3Database db;
        db.Open(file);
        std::unique_ptr<TSQLite3Statement> s(
            db.Prepare(QStringLiteral("SELECT COUNT(*) FROM tblIMAGES")));
        if (s->Step() == SQLITE_ROW && s->ColumnInt64(0) == kRows)
            return true;
        s.reset();
        db.Close();
        QFile::remove(file);
    }
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return false;
    db.Execute(QStringLiteral("BEGIN; INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Lamp');"));
    std::unique_ptr<TSQLite3Statement> image(db.Prepare(QStringLiteral(
        "INSERT INTO tblIMAGES (ITEM_ID, DATE, DESCR, ORIG_FILEDIR, ORIG_FILENAME, "
        "IMG_FILENAME, NOTES, IMAGE) VALUES (1, 2459000.5 + ?1, 'Picture ' || ?1, '/home/me/', "
        "'photo' || ?1 || '.jpg', 'ITM1-IMG' || ?1 || '.jpg', 'notes ' || ?1, ?2)")));
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray bmp = ThumbnailBmp(i);
        image->BindInt(1, i);
        image->BindBlob(2, bmp.constData(), static_cast<int>(bmp.size()));
        image->Step();
        image->Reset();
    }
    image.reset();
    db.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO tblDOCUMENTS (ITEM_ID, DATE, DESCR, ORIG_FILENAME, DOC_FILENAME) SELECT 1, "
        "2459000.5 + i, 'Document ' || i, 'doc' || i || '.pdf', 'ITM1-DOC' || i || '.pdf' FROM "
        "n; COMMIT;"));
    return true;
}

// The raw work: the list query, then one row read and thumbnail decoded for each of `rows`
// rows (those that come on screen while scrolling through the list); milliseconds.
double RawMs(const QString& file, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, DATE, DESCR, NOTES FROM tblIMAGES WHERE ITEM_ID = 1;", -1,
                       &list, nullptr);
    std::vector<qint64> ids;
    while (sqlite3_step(list) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(list, 0));
    sqlite3_finalize(list);
    sqlite3_stmt* one = nullptr;
    sqlite3_prepare_v2(db, "SELECT IMAGE FROM tblIMAGES WHERE ID = ?", -1, &one, nullptr);
    qint64 pixels = 0;
    for (int i = 0; i < rows && i < static_cast<int>(ids.size()); ++i) {
        sqlite3_bind_int64(one, 1, ids[static_cast<size_t>(i)]);
        if (sqlite3_step(one) == SQLITE_ROW) {
            const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(one, 0)),
                                  sqlite3_column_bytes(one, 0));
            pixels += QImage::fromData(blob, "BMP").width();
        }
        sqlite3_reset(one);
    }
    sqlite3_finalize(one);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms + (pixels == -1 ? 1 : 0);
}

qint64 RssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QDir::tempPath();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("bench_itempages.db3"));

    TQivTestEnv env;
    if (!BuildInventory(file)) {
        std::printf("could not build %s\n", qPrintable(file));
        return 1;
    }
    {
        TSQLite3Database db;
        OpenInventory(&db, file);
    }

    RegisterItemPages();
    TqivMainForm main;
    main.resize(1000, 700);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        std::printf("warning: window not exposed\n");
    main.OpenInventoryFile(file);
    QCoreApplication::processEvents();

    QList<double> pages;
    QList<double> opens;
    QList<double> datas;
    QList<double> raws;
    qint64 rssStart = 0;
    qint64 rssPeakGrowth = 0;
    int screens = 0;
    int shownRows = 0;
    int cacheMax = 0;
    for (int run = 0; run < 3; ++run) {
        // Back to the Items tab with item 1 current, so that the Images tab loads afresh.
        main.actViewItems->trigger();
        auto* items = main.findChild<TPgItems*>();
        items->findChild<TKGrid*>(QStringLiteral("Grid1"))->SelectRow(1);
        ClearRecordCaches();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        main.actViewImages->trigger();
        auto* page = main.findChild<TPgImages*>();
        if (!page) {
            std::printf("the Images tab did not open\n");
            return 1;
        }
        QCoreApplication::processEvents();
        page->repaint();
        opens << timer.nsecsElapsed() / 1e6;
        TKGrid* grid = page->Grid1;
        if (run == 0)
            rssStart = RssKb();
        const int step = std::max(1, grid->VisibleRowCount());
        screens = 0;
        for (int row = grid->FixedRows(); row < grid->RowCount(); row += step, ++screens) {
            grid->FocusCell(1, row);
            page->EnableControls();
            grid->viewport()->repaint();
            rssPeakGrowth = std::max(rssPeakGrowth, RssKb() - rssStart);
        }
        pages << timer.nsecsElapsed() / 1e6;
        // The page's own part of it: every row's texts and record as the painting asks for
        // them, without the painting, from a cleared cache.
        ImagesCache().Clear();
        QElapsedTimer data;
        data.start();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
            for (int col = 1; col < grid->ColCount(); ++col) grid->CellText(col, row);
            if ((row - grid->FixedRows()) % step == 0) {
                grid->FocusCell(1, row);
                page->EnableControls();
            }
        }
        datas << data.nsecsElapsed() / 1e6;
        shownRows = grid->RowCount() - 1;
        cacheMax = std::max(cacheMax, ImagesCache().Count());
        raws << RawMs(file, shownRows);
    }
    const double pageMs = Median(pages);
    const double rawMs = Median(raws);
    std::printf("image rows:                          %d (and %d documents)\n", shownRows, kRows);
    std::printf("raw query + %d thumbnails decoded:  %8.1f ms (median of 3)\n", shownRows, rawMs);
    std::printf("open Images tab + scroll all rows:   %8.1f ms in %d screens (median of 3)\n",
                pageMs, screens);
    std::printf("  of which opening until painted:    %8.1f ms\n", Median(opens));
    std::printf("ratio page / raw:                    %8.2f (target <= 2.00)\n", pageMs / rawMs);
    std::printf("texts and records of all rows:       %8.1f ms, no painting (median of 3)\n",
                Median(datas));
    std::printf("ratio data path / raw:               %8.2f\n", Median(datas) / rawMs);
    std::printf("records held after scrolling:        %d (images cache)\n", cacheMax);
    std::printf("RSS growth while scrolling (3 runs): %lld kB\n", rssPeakGrowth);
    return 0;
}
