// Benchmark of the Images tab on an item with 500 images (100 x 100 thumbnails) and 500
// documents. Three figures, each the median of 3 runs and printed with its goal:
// - data path: what the tab does to get its rows and thumbnails ready, without painting: its
//   list load, then a screenful at a time as scrolling asks for them every row's record and the
//   texts of its cells, and the thumbnail of the row that becomes current (the one the tab
//   shows). Set against the raw SQLite work doing the same reads on a connection of its own:
//   the list query, each row's columns read into strings and its blob into bytes, and the same
//   rows' thumbnails decoded;
// - milliseconds per screen painted, scrolling from the top to the last row a screenful at a
//   time with the records read as the painting asks for them;
// - memory growth while scrolling through all rows, from after the first screen painted to
//   after the last: the allocator's bytes in use (mallinfo2), with the RSS beside it.
// Usage: bench_itempages [folder] (the inventory is built there once and reused). Exit status 1
// when the tab does not open or shows other rows than the file holds.
#include <malloc.h>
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
#include "controls/DataGrid.h"
#include "items/ImagesPage.h"
#include "items/ItemsPage.h"
#include "items/ItemPages.h"
#include "shell/MainWindow.h"
#include "storage/InventoryDatabase.h"
#include "storage/RecordTypes.h"

namespace {

constexpr int kRows = 500;

constexpr double kDataGoal = 1.1;       // data path / raw
constexpr double kScreenGoalMs = 4.0;   // per screen painted
constexpr double kMemoryGoalKb = 1024;  // growth while scrolling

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

// The raw work of the data path on an open connection: the list query, then every row's
// columns read into strings and bytes, and the thumbnail of the first row of each screen of
// `step` rows decoded; milliseconds. Sets `rows` to the rows listed.
double RawMs(sqlite3* db, int step, int& rows) {
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, DATE, DESCR, NOTES FROM tblIMAGES WHERE ITEM_ID = 1;", -1,
                       &list, nullptr);
    std::vector<qint64> ids;
    while (sqlite3_step(list) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(list, 0));
    sqlite3_finalize(list);
    sqlite3_stmt* one = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ID, ITEM_ID, DATE, DESCR, ORIG_FILEDIR, ORIG_FILENAME, "
                       "IMG_FILENAME, NOTES, IMAGE FROM tblIMAGES WHERE ID = ?",
                       -1, &one, nullptr);
    qint64 check = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        sqlite3_bind_int64(one, 1, ids[i]);
        if (sqlite3_step(one) == SQLITE_ROW) {
            check +=
                sqlite3_column_int64(one, 1) + static_cast<qint64>(sqlite3_column_double(one, 2));
            for (int col = 3; col <= 7; ++col)
                check +=
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(one, col)),
                                      sqlite3_column_bytes(one, col))
                        .size();
            const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(one, 8)),
                                  sqlite3_column_bytes(one, 8));
            if (i % static_cast<size_t>(step) == 0)
                check += QImage::fromData(blob, "BMP").width();
        }
        sqlite3_reset(one);
    }
    sqlite3_finalize(one);
    const double ms = timer.nsecsElapsed() / 1e6;
    rows = static_cast<int>(ids.size());
    return ms + (check == -1 ? 1 : 0);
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

// Bytes the allocator has handed out and not got back, in kB.
qint64 HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>((info.uordblks + info.hblkhd) / 1024);
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void PrintGoal(const char* what, double value, const char* unit, double goal) {
    std::printf("%-40s %9.2f %-3s (goal <= %.2f %s) %s\n", what, value, unit, goal, unit,
                value <= goal ? "met" : "NOT MET");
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
    TMainWindow main;
    main.resize(1000, 700);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        std::printf("warning: window not exposed\n");
    main.OpenInventoryFile(file);
    QCoreApplication::processEvents();

    sqlite3* rawDb = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &rawDb, SQLITE_OPEN_READONLY, nullptr);

    QList<double> opens, loads, datas, raws, screenMs, heapGrowth, rssGrowth;
    int screens = 0;
    int listed = 0;
    int rawRows = 0;
    int cacheMax = 0;
    for (int run = 0; run < 3; ++run) {
        // Back to the Items tab with item 1 current, so that the Images tab loads afresh.
        main.actViewItems->trigger();
        auto* items = main.findChild<TItemsPage*>();
        items->findChild<TDataGrid*>(QStringLiteral("Grid1"))->SelectRow(1);
        ClearRecordCaches();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        main.actViewImages->trigger();
        auto* page = main.findChild<TImagesPage*>();
        if (!page) {
            std::printf("FAILED: the Images tab did not open\n");
            return 1;
        }
        QCoreApplication::processEvents();
        page->repaint();
        opens << timer.nsecsElapsed() / 1e6;
        TDataGrid* grid = page->Grid1;
        listed = grid->RowCount() - grid->FixedRows();
        if (listed != kRows) {
            std::printf("FAILED: the tab lists %d images, the item has %d\n", listed, kRows);
            return 1;
        }
        const int step = std::max(1, grid->VisibleRowCount());

        // Scrolling from the top with no record read yet, a screen at a time. The memory is
        // taken after the first screen, when the records of a screen and what painting needs
        // are in place.
        ImagesCache().Clear();
        grid->FocusCell(1, grid->FixedRows());
        page->EnableControls();
        grid->viewport()->repaint();
        const qint64 heapBefore = HeapInUseKb();
        const qint64 rssBefore = RssKb();
        timer.restart();
        screens = 0;
        for (int row = grid->FixedRows() + step; row < grid->RowCount(); row += step, ++screens) {
            grid->FocusCell(1, row);
            page->EnableControls();
            grid->viewport()->repaint();
        }
        screenMs << timer.nsecsElapsed() / 1e6 / std::max(1, screens);
        heapGrowth << static_cast<double>(HeapInUseKb() - heapBefore);
        rssGrowth << static_cast<double>(RssKb() - rssBefore);
        cacheMax = std::max(cacheMax, ImagesCache().Count());

        // The data path: the list loaded again, then every row's record and texts as the
        // painting would ask for them, a screen at a time, with nothing painted.
        timer.restart();
        page->RefreshKGrid();
        loads << timer.nsecsElapsed() / 1e6;
        for (int top = grid->FixedRows(); top < grid->RowCount(); top += step) {
            for (int row = top; row < std::min(top + step, grid->RowCount()); ++row)
                for (int col = 1; col < grid->ColCount(); ++col) grid->CellText(col, row);
            TImagesPage::ShownPicture(page->ImageRecord(grid->RowID(top)));
        }
        datas << timer.nsecsElapsed() / 1e6;

        // The raw work twice on the same connection, the second timed: its page cache is then
        // as warm as the program's.
        RawMs(rawDb, step, rawRows);
        raws << RawMs(rawDb, step, rawRows);
    }
    sqlite3_close(rawDb);
    if (rawRows != listed) {
        std::printf("FAILED: the raw query gave %d rows, the tab %d\n", rawRows, listed);
        return 1;
    }

    const double rawMs = Median(raws);
    const double dataMs = Median(datas);
    std::printf("image rows:                               %d (and %d documents)\n", listed, kRows);
    std::printf("raw: list, %d rows read, %d thumbnails decoded %5.1f ms (median of 3)\n", listed,
                screens + 1, rawMs);
    std::printf("data path of the tab, nothing painted:   %9.1f ms (median of 3)\n", dataMs);
    std::printf("  of which the list load (Refresh):      %9.1f ms (median of 3)\n", Median(loads));
    PrintGoal("ratio data path / raw:", dataMs / rawMs, "x", kDataGoal);
    PrintGoal("painted screen, records read as asked:", Median(screenMs), "ms", kScreenGoalMs);
    std::printf("  (%d screens from the top to the last row)\n", screens);
    PrintGoal("heap growth scrolling all rows:", Median(heapGrowth), "kB", kMemoryGoalKb);
    std::printf("RSS growth scrolling all rows:           %9.0f kB (median of 3)\n",
                Median(rssGrowth));
    std::printf("opening the tab until painted:           %9.1f ms (median of 3)\n", Median(opens));
    std::printf("records held after scrolling:            %9d (images cache)\n", cacheMax);
    return 0;
}
