// Benchmark of the Items tab on a large inventory: the list query at the SQLite level, opening
// the inventory through the main window until the Items tab is painted, and scrolling to the
// last row. Every open must list all items and paint the texts the file holds, so a failing
// record read cannot pass for a fast one.
// Two ratios of the open to the raw list query (the same statement through the C API, every row
// stepped), each the median of 3 open / query pairs, printed with its goal:
// - warm: the file's pages in the system's cache (as after any recent use of the file);
// - cold: the file's pages dropped from the system's cache just before, so that both the open
//   and the query read the file from the disk. Every open starts on a new connection with the
//   record caches empty (the inventory is closed in between), so SQLite's page cache and the
//   items cache are always cold; the query runs on a new connection too.
// The first open in the process (cold, and paying Qt's one-time start-up costs) is printed
// beside them.
// Then the find box: each keystroke timed from the key to the narrowed list painted, and the
// number listed checked against a count of the file's own. The box searches the item's texts and
// notes and the codes and descriptions of its category, location, owner and sub-category; the
// texts typed hit each of them (and one with a letter beyond ASCII, the slower folding path).
// Each text is typed three times; each keystroke's figure is the median of its three, timed from
// the key to its list painted (the box lists once the keys pause).
// Then typing at a steady pace (10, 20, 33 and 100 keys a second): the last key to the final list
// painted; and a scanner's burst (a key every 3 ms) of a label's QIV-ITEM:<id> and of a 23-key
// barcode, then Enter: Enter to the details dialog shown, and the list statements the burst ran.
// Usage: bench_items [folder] [items] (the inventory, 100,000 items unless given, is built there
// once and reused). Exit status 1 when a check fails.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>

#include "common/TestHelpers.h"
#include "controls/DataGrid.h"
#include "items/ItemPages.h"
#include "items/ItemsPage.h"
#include "shell/MainWindow.h"
#include "storage/InventoryDatabase.h"
#include "storage/RecordTypes.h"

namespace {

int kItems = 100000;
constexpr double kWarmGoal = 1.2;     // open / list query, warm
constexpr double kColdGoal = 1.3;     // open / list query, cold
constexpr double kKeyGoal = 150;      // a single keystroke to its list
constexpr double kLastKeyGoal = 200;  // the last key of a text to its list, at any pace
constexpr double kScanGoal = 200;     // a scanner's Enter to the details dialog
// The item the scanner's labels name, and its barcode of 23 keys.
constexpr qint64 kScannedID = 54321;
const char* const kScannedBarcode = "ASSET-0000-0000-0054321";

const char* const kListSql =
    "SELECT A.ID FROM tblItems A , tblCategories B , tblSubCategories C , tblLocations D , "
    "tblOwners E , tblValEscTypes F , tblCONDITION G  WHERE B.ID = A.CATEGORY_ID AND C.ID = "
    "A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = A.OWNER_ID AND F.ID = A.VALESCTYPE_ID "
    "AND G.ID = A.CONDITION_ID;";

// Fills each code table with n codes beside its "!_NS" row.
QString CodesSql(const char* table, const char* prefix, int n) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO %2 (CODE, DESCR) SELECT '%3' || i, 'Code ' || i FROM n;")
        .arg(n)
        .arg(QString::fromLatin1(table), QString::fromLatin1(prefix));
}

bool BuildInventory(const QString& file) {
    if (QFileInfo::exists(file)) {
        TSQLite3Database db;
        db.Open(file);
        std::unique_ptr<TSQLite3Statement> s(
            db.Prepare(QStringLiteral("SELECT COUNT(*) FROM tblITEMS")));
        if (s->Step() == SQLITE_ROW && s->ColumnInt64(0) == kItems)
            return true;
        s.reset();
        db.Close();
        QFile::remove(file);
    }
    std::printf("building %d items in %s ...\n", kItems, qPrintable(file));
    std::fflush(stdout);
    TSQLite3Database db;
    if (!CreateInventory(&db, file, QStringLiteral("2")))
        return false;
    QString sql = QStringLiteral("BEGIN;");
    sql += CodesSql("tblCATEGORIES", "CAT", 40) + CodesSql("tblSUBCATEGORIES", "SUB", 60) +
           CodesSql("tblLOCATIONS", "LOC", 25) + CodesSql("tblOWNERS", "OWN", 8) +
           CodesSql("tblVALESCTYPES", "ESC", 6) + CodesSql("tblCONDITION", "CND", 5);
    // Varied codes and descriptions; dates on about half the items.
    sql += QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO tblITEMS (DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
               "VALESCTYPE_ID, CONDITION_ID, DT_ACQUIRED, MANUFACTURER, MODEL, MODEL_YR, "
               "SERIAL_NBR, NOTES) SELECT 'Item ' || (i * 7919 % 100003) || ' ' || "
               "substr('LampChairTableKettleRadioCameraGuitarClockVaseDesk', 1 + i % 40, 9), "
               "1 + i * 13 % 41, 1 + i * 17 % 61, 1 + i * 7 % 26, 1 + i % 9, 1 + i % 7, "
               "1 + i % 6, CASE WHEN i % 2 = 0 THEN 2451544.5 + i % 9000 END, 'Maker ' || (i % "
               "300), 'M-' || i, 1950 + i % 70, 'SN' || (i * 31 % 1000003), "
               "CASE WHEN i % 5 = 0 THEN 'Some notes about item ' || i END FROM n;")
               .arg(kItems);
    sql += QStringLiteral("COMMIT;");
    db.Execute(sql);
    return true;
}

// The list query through the C API on a fresh connection, every row stepped; milliseconds.
double QueryMs(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kListSql, -1, &stmt, nullptr);
    qint64 rows = 0;
    qint64 sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sum += sqlite3_column_int64(stmt, 0);
        ++rows;
    }
    sqlite3_finalize(stmt);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    if (rows != kItems)
        std::printf("warning: the query gave %lld rows\n", rows);
    return ms + (sum == -1 ? 1 : 0);
}

qint64 StatusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    return 0;
}

// Asks the system to drop the file's cached pages, so that the next open reads it from the disk
// (best effort: only clean pages go, and some file systems ignore the request).
void DropFromOsCache(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void DropInventoryFromOsCache(const QString& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) DropFromOsCache(file + QLatin1String(suffix));
}

// Checks that the grid lists every item and that the rows on screen show what the file holds
// (ID, description and the five codes), read here through a connection of its own. Prints the
// first difference; false when there is one.
bool ListedAndShown(TDataGrid* grid, const QString& file) {
    const int listed = grid->RowCount() - grid->FixedRows();
    if (listed != kItems) {
        std::printf("FAILED: %d items listed, the file holds %d\n", listed, kItems);
        return false;
    }
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(QStringLiteral(
        "SELECT A.ID, A.DESCR, B.CODE, C.CODE, D.CODE, E.CODE, F.CODE FROM tblITEMS A "
        "JOIN tblCATEGORIES B ON B.ID = A.CATEGORY_ID JOIN tblSUBCATEGORIES C ON C.ID = "
        "A.SUBCATEGORY_ID JOIN tblLOCATIONS D ON D.ID = A.LOCATION_ID JOIN tblOWNERS E ON E.ID = "
        "A.OWNER_ID JOIN tblVALESCTYPES F ON F.ID = A.VALESCTYPE_ID WHERE A.ID = ?")));
    const int top = grid->TopRow();
    const int last = std::min(grid->RowCount() - 1, top + grid->VisibleRowCount() - 1);
    if (top < grid->FixedRows() || last < top) {
        std::printf("FAILED: no rows on screen\n");
        return false;
    }
    for (int row = top; row <= last; ++row) {
        s->BindInt64(1, grid->RowID(row));
        if (s->Step() != SQLITE_ROW) {
            std::printf("FAILED: row %d shows item %lld, which the file lacks\n", row,
                        grid->RowID(row));
            return false;
        }
        for (int col = 1; col <= 7; ++col) {
            const QString expected = s->ColumnText(col - 1);
            const QString shown = grid->CellText(col, row);
            if (shown != expected) {
                std::printf("FAILED: row %d column %d shows \"%s\" where the file holds \"%s\"\n",
                            row, col, qPrintable(shown), qPrintable(expected));
                return false;
            }
        }
        s->Reset();
    }
    return true;
}

// Listed items whose description, serial number, barcode, manufacturer, model or notes, or whose
// category, sub-category, location or owner code or description contain text.
qint64 CountContaining(const QString& file, const QString& text) {
    TSQLite3Database db;
    db.Open(file);
    std::unique_ptr<TSQLite3Statement> s(db.Prepare(QStringLiteral(
        "SELECT COUNT(*) FROM tblITEMS A JOIN tblCATEGORIES B ON B.ID = A.CATEGORY_ID "
        "JOIN tblSUBCATEGORIES C ON C.ID = A.SUBCATEGORY_ID JOIN tblLOCATIONS D ON D.ID = "
        "A.LOCATION_ID JOIN tblOWNERS E ON E.ID = A.OWNER_ID JOIN tblVALESCTYPES F ON F.ID = "
        "A.VALESCTYPE_ID JOIN tblCONDITION G ON G.ID = A.CONDITION_ID WHERE "
        "instr(lower(A.DESCR), ?1) OR instr(lower(A.SERIAL_NBR), ?1) OR instr(lower(A.BARCODE), "
        "?1) OR instr(lower(A.MANUFACTURER), ?1) OR instr(lower(A.MODEL), ?1) OR "
        "instr(lower(A.NOTES), ?1) OR instr(lower(B.CODE), ?1) OR instr(lower(B.DESCR), ?1) OR "
        "instr(lower(C.CODE), ?1) OR instr(lower(C.DESCR), ?1) OR instr(lower(D.CODE), ?1) OR "
        "instr(lower(D.DESCR), ?1) OR instr(lower(E.CODE), ?1) OR instr(lower(E.DESCR), ?1)")));
    s->BindText(1, text.toLower());
    return s->Step() == SQLITE_ROW ? s->ColumnInt64(0) : -1;
}

// Waits until the find box's list follows its text.
void SettleFind(TItemsPage* page) {
    while (page->FindPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Notes when a dialog is shown, and closes it.
class TDialogWatch : public QObject {
public:
    QElapsedTimer Timer;
    double ShownMs = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("QDialog") && ShownMs < 0) {
            ShownMs = Timer.nsecsElapsed() / 1e6;
            auto* dialog = static_cast<QDialog*>(watched);
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

// The items list statements run on a connection (the lookups by ID and barcode aside).
int g_listStatements = 0;
int CountListStatements(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && QByteArray(sql).startsWith("SELECT A.ID FROM tblItems A") &&
        !QByteArray(sql).contains("A.ID IN (?"))
        ++g_listStatements;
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
    if (args.size() > 2 && args.at(2).toInt() > kScannedID)
        kItems = args.at(2).toInt();
    QDir().mkpath(folder);
    const QString file =
        QDir(folder).filePath(QStringLiteral("bench_items_%1k.db3").arg(kItems / 1000));

    TQivTestEnv env;
    if (!BuildInventory(file)) {
        std::printf("could not build %s\n", qPrintable(file));
        return 1;
    }
    // The open below puts the file in WAL mode and adds the lookup indexes; do that first so
    // that every measurement sees the same file.
    {
        TSQLite3Database db;
        OpenInventory(&db, file);
        db.Execute(QStringLiteral("UPDATE tblITEMS SET BARCODE = '%1' WHERE ID = %2")
                       .arg(QString::fromLatin1(kScannedBarcode))
                       .arg(kScannedID));
    }

    // A first query, untimed, so that every timed one finds SQLite and the file as warm as the
    // opens do.
    QueryMs(file);

    RegisterItemPages();
    TMainWindow main;
    main.resize(1000, 700);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        std::printf("warning: window not exposed\n");
    QCoreApplication::processEvents();

    // The first open in this process (cold), then warm and cold opens in turn, three of each.
    // Each open follows a query of its own kind, and is set against it: a load on the machine
    // that comes and goes then weighs on both sides of a ratio alike. Each open is checked after
    // its timing; a failed check ends the run.
    double firstMs = 0;
    QList<double> queries, opens, warmRatios;
    QList<double> coldQueries, coldOpens, coldRatios;
    TItemsPage* page = nullptr;
    TDataGrid* grid = nullptr;
    for (int i = 0; i < 7; ++i) {
        const bool cold = i % 2 == 0;
        main.CloseInventory();
        QCoreApplication::processEvents();
        double queryMs = 0;
        if (i > 0) {
            if (cold)
                DropInventoryFromOsCache(file);
            queryMs = QueryMs(file);
        }
        if (cold)
            DropInventoryFromOsCache(file);
        int paintedCells = 0;
        QElapsedTimer timer;
        timer.start();
        main.OpenInventoryFile(file);
        page = main.findChild<TItemsPage*>();
        if (!page) {
            std::printf("FAILED: the Items tab did not open\n");
            return 1;
        }
        grid = page->findChild<TDataGrid*>(QStringLiteral("Grid1"));
        // Counts the data cells painted, at the cost of one increment each.
        const auto draw = grid->OnDrawCell;
        grid->OnDrawCell = [&paintedCells, draw](TDataGrid* g, int col, int row, QPainter* painter,
                                                 const QRect& rect, TDataGridDrawState state) {
            if (row >= g->FixedRows() && col >= g->FixedCols())
                ++paintedCells;
            if (draw)
                draw(g, col, row, painter, rect, state);
            else
                g->DefaultDrawCell(col, row, painter, rect, state, g->CellText(col, row));
        };
        QCoreApplication::processEvents();
        // Painted into the window's backing store, as the screen is; grab() would paint into a
        // new pixmap of the page's size first, a cost the window never has.
        page->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        grid->OnDrawCell = draw;
        if (i == 0) {
            firstMs = ms;
        } else if (cold) {
            coldQueries << queryMs;
            coldOpens << ms;
            coldRatios << ms / queryMs;
        } else {
            queries << queryMs;
            opens << ms;
            warmRatios << ms / queryMs;
        }
        if (paintedCells == 0) {
            std::printf("FAILED: open %d painted no cells\n", i + 1);
            return 1;
        }
        if (!ListedAndShown(grid, file))
            return 1;
    }

    // Scroll to the end a screenful at a time, painting each step.
    // Resets the peak RSS to the current RSS (Linux), so that the peak below is the scroll's.
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    const qint64 rssBefore = StatusKb("VmRSS:");
    const int step = std::max(1, grid->VisibleRowCount());
    QElapsedTimer timer;
    timer.start();
    int steps = 0;
    for (int row = grid->FixedRows(); row < grid->RowCount(); row += step, ++steps) {
        grid->ScrollToCell(2, row);
        grid->viewport()->repaint();
    }
    grid->ScrollToCell(2, grid->RowCount() - 1);
    grid->viewport()->repaint();
    QCoreApplication::processEvents();
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    const qint64 hwmAfter = StatusKb("VmHWM:");
    if (!ListedAndShown(grid, file))
        return 1;

    // The find box, typed into key by key, three times over; Esc lists everything again.
    auto* box = page->findChild<QLineEdit*>(QStringLiteral("edtFind"));
    box->setFocus();
    // A maker, a code's description, notes, an owner's code, and a letter beyond ASCII.
    const QStringList typedTexts = {QStringLiteral("maker 29"), QStringLiteral("code 3"),
                                    QStringLiteral("notes about item 9"), QStringLiteral("own7"),
                                    QStringLiteral("kettle \u00fc")};
    QList<QString> keyTexts;
    QList<QList<double>> keyRuns;
    QList<int> listedCounts;
    QList<double> escRuns;
    for (int run = 0; run < 3; ++run) {
        int key = 0;
        for (const QString& typed : typedTexts) {
            for (int i = 0; i < typed.size(); ++i, ++key) {
                QElapsedTimer timer;
                timer.start();
                if (typed.at(i).unicode() < 0x80)
                    QTest::keyClicks(box, typed.mid(i, 1));
                else  // a key whose text is the letter, as a keyboard layout with it sends
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key(typed.at(i).toUpper().unicode()),
                                        typed.mid(i, 1), Qt::NoModifier);
                SettleFind(page);
                grid->viewport()->repaint();
                const double ms = timer.nsecsElapsed() / 1e6;
                const int listed = grid->RowCount() - grid->FixedRows();
                if (run == 0) {
                    keyTexts << typed.left(i + 1);
                    keyRuns << QList<double>();
                    listedCounts << listed;
                    const qint64 expected = CountContaining(file, typed.left(i + 1));
                    if (listed != expected) {
                        std::printf("FAILED: \"%s\" listed %d items, the file has %lld\n",
                                    qPrintable(typed.left(i + 1)), listed, expected);
                        return 1;
                    }
                }
                keyRuns[key] << ms;
            }
            QElapsedTimer escTimer;
            escTimer.start();
            QTest::keyClick(box, Qt::Key_Escape);
            SettleFind(page);
            grid->viewport()->repaint();
            escRuns << escTimer.nsecsElapsed() / 1e6;
            if (grid->RowCount() - grid->FixedRows() != kItems) {
                std::printf("FAILED: Esc did not list every item again\n");
                return 1;
            }
        }
    }
    QList<double> keys;
    for (const QList<double>& runs : keyRuns) keys << Median(runs);
    const double escMs = Median(escRuns);

    // Typing at a steady pace: the last key to the final list, three times each.
    const QString pacedText = QStringLiteral("notes about item 9");
    const qint64 pacedExpected = CountContaining(file, pacedText);
    struct TPace {
        int KeysPerSecond;
        double LastKeyMs;
    };
    QList<TPace> paces;
    for (const int perSecond : {10, 20, 33, 100}) {
        QList<double> runs;
        for (int run = 0; run < 3; ++run) {
            for (int i = 0; i < pacedText.size(); ++i) {
                if (i > 0)
                    QTest::qWait(1000 / perSecond);
                QElapsedTimer timer;
                timer.start();
                QTest::keyClicks(box, pacedText.mid(i, 1));
                if (i == pacedText.size() - 1) {
                    SettleFind(page);
                    grid->viewport()->repaint();
                    runs << timer.nsecsElapsed() / 1e6;
                }
            }
            if (grid->RowCount() - grid->FixedRows() != pacedExpected) {
                std::printf(
                    "FAILED: typed at %d keys a second, \"%s\" listed %d items, the "
                    "file has %lld\n",
                    perSecond, qPrintable(pacedText), grid->RowCount() - 1, pacedExpected);
                return 1;
            }
            QTest::keyClick(box, Qt::Key_Escape);
            SettleFind(page);
        }
        paces << TPace{perSecond, Median(runs)};
    }

    // A scanner's burst, a key every 3 ms, then Enter: Enter to the details dialog.
    struct TScan {
        QString Code;
        double EnterMs;
        double BurstMs;
        int Reads;
        int MainLists;
    };
    QList<TScan> scans;
    sqlite3_trace_v2(MainDB()->Handle(), SQLITE_TRACE_STMT, &CountListStatements, nullptr);
    for (const QString& code :
         {QStringLiteral("QIV-ITEM:%1").arg(kScannedID), QString::fromLatin1(kScannedBarcode)}) {
        QList<double> enterRuns, burstRuns;
        int reads = 0;
        int mainLists = 0;
        for (int run = 0; run < 3; ++run) {
            QSignalSpy started(page->FindListReader(), &TItemsListReader::ReadStarted);
            g_listStatements = 0;
            box->setFocus();
            box->selectAll();
            QElapsedTimer burst;
            burst.start();
            for (const QChar c : code) {
                QTest::keyClick(box, c.toLatin1(), Qt::NoModifier, 0);
                QTest::qWait(3);
            }
            burstRuns << burst.nsecsElapsed() / 1e6;
            TDialogWatch watch;
            qApp->installEventFilter(&watch);
            watch.Timer.start();
            QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier, 0);
            qApp->removeEventFilter(&watch);
            if (watch.ShownMs < 0 || page->CurrentRecordID() != kScannedID) {
                std::printf("FAILED: %s did not open item %lld\n", qPrintable(code), kScannedID);
                return 1;
            }
            enterRuns << watch.ShownMs;
            reads = qMax(reads, int(started.size()));
            mainLists = qMax(mainLists, g_listStatements);
            QTest::keyClick(box, Qt::Key_Escape);
            SettleFind(page);
        }
        scans << TScan{code, Median(enterRuns), Median(burstRuns), reads, mainLists};
    }
    sqlite3_trace_v2(MainDB()->Handle(), 0, nullptr, nullptr);

    std::printf("items listed:                 %d (checked, with the texts on screen)\n",
                grid->RowCount() - grid->FixedRows());
    std::printf("list query (sqlite3):         %8.1f ms warm, %.1f ms cold (medians of 3)\n",
                Median(queries), Median(coldQueries));
    std::printf("open until Items painted:     %8.1f ms warm, %.1f ms cold (medians of 3)\n",
                Median(opens), Median(coldOpens));
    std::printf("  first open in this process: %8.1f ms (cold, with Qt's start-up costs)\n",
                firstMs);
    const double warmRatio = Median(warmRatios);
    const double coldRatio = Median(coldRatios);
    std::printf("ratio open / query, warm:     %8.2f (median of 3 pairs; goal <= %.2f) %s\n",
                warmRatio, kWarmGoal, warmRatio <= kWarmGoal ? "met" : "NOT MET");
    std::printf("ratio open / query, cold:     %8.2f (median of 3 pairs; goal <= %.2f) %s\n",
                coldRatio, kColdGoal, coldRatio <= kColdGoal ? "met" : "NOT MET");
    std::printf("scroll to the end:            %8.1f ms in %d steps (%.2f ms a step)\n", scrollMs,
                steps, steps ? scrollMs / steps : 0.0);
    std::printf("items cache records:          %8d\n", ItemsCache().Count());
    std::printf("RSS before scrolling:         %8lld kB\n", rssBefore);
    std::printf("RSS after scrolling:          %8lld kB\n", StatusKb("VmRSS:"));
    std::printf("peak RSS growth scrolling:    %8lld kB\n",
                std::max<qint64>(0, hwmAfter - rssBefore));
    for (int i = 0; i < keys.size(); ++i)
        std::printf("find %-22s %8.1f ms, %d listed (median of 3)\n",
                    qPrintable(QLatin1Char('"') + keyTexts[i] + QStringLiteral("\":")), keys[i],
                    listedCounts[i]);
    const double slowest = *std::max_element(keys.begin(), keys.end());
    std::printf("find, slowest keystroke:      %8.1f ms (median of 3; goal < %.0f) %s\n", slowest,
                kKeyGoal, slowest < kKeyGoal ? "met" : "NOT MET");
    std::printf("find, Esc (all listed again): %8.1f ms (median of 3; goal < %.0f) %s\n", escMs,
                kKeyGoal, escMs < kKeyGoal ? "met" : "NOT MET");
    bool pacesMet = true;
    for (const TPace& pace : paces) {
        const bool met = pace.LastKeyMs <= kLastKeyGoal;
        pacesMet = pacesMet && met;
        std::printf(
            "typed at %3d keys a second:   %8.1f ms last key to the final list (median of "
            "3; goal <= %.0f) %s\n",
            pace.KeysPerSecond, pace.LastKeyMs, kLastKeyGoal, met ? "met" : "NOT MET");
    }
    bool scansMet = true;
    for (const TScan& scan : scans) {
        const bool met = scan.EnterMs <= kScanGoal;
        scansMet = scansMet && met;
        std::printf(
            "scanned %-24s burst of %d keys in %.0f ms, Enter to the details dialog "
            "%.1f ms (median of 3; goal <= %.0f) %s; list reads started %d, list "
            "statements on the main connection %d\n",
            qPrintable(scan.Code), int(scan.Code.size()), scan.BurstMs, scan.EnterMs, kScanGoal,
            met ? "met" : "NOT MET", scan.Reads, scan.MainLists);
    }
    std::fflush(stdout);
    main.CloseInventory();
    if (slowest >= kKeyGoal || escMs >= kKeyGoal || !pacesMet || !scansMet) {
        std::printf("a find figure did NOT meet its goal\n");
        return 1;
    }
    return 0;
}
