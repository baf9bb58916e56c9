// Benchmark of the items import's preview: a 100,000-row CSV file read, checked, its missing
// codes and its rows already in the inventory found, and the preview dialog filled, on an empty
// inventory and on one that already holds those items (the second import of the same file).
// Five runs each; the median is printed. Usage: bench_itemsimport [folder]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "common/TestHelpers.h"
#include "items/ImportItemsDialog.h"
#include "items/ItemsImport.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

QByteArray MakeCsv() {
    QByteArray csv =
        "DESCR,CATEGORY,LOCATION,MANUFACTURER,SERIAL_NBR,BARCODE,DT_ACQUIRED,NOTES,"
        "VALUE,VAL_DT\r\n";
    for (int i = 1; i <= kRows; ++i)
        csv += QStringLiteral(
                   "Item %1,CAT%2,LOC%3,Maker %4,SN%1,BC%1,2015-%5-%6,\"Notes of "
                   "item %1, with a comma\",%7.50,2016-%5-%6\r\n")
                   .arg(i)
                   .arg(i % 40)
                   .arg(i % 25)
                   .arg(i % 300)
                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i % 5000)
                   .toUtf8();
    return csv;
}

double PreviewMs(TSQLite3Database* db, const QString& csv, int* matches) {
    QElapsedTimer timer;
    timer.start();
    TItemsImport import;
    if (import.ReadFile(csv)) {
        import.FindMissingCodes(db);
        import.FindMatches(db);
    }
    TImportItemsDialog dialog(db, csv, import);
    *matches = import.Matches;
    return timer.nsecsElapsed() / 1e6;
}

double Median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString csv = folder + QStringLiteral("/bench_import.csv");
    const QString file = folder + QStringLiteral("/bench_import.db3");
    QFile out(csv);
    if (!out.open(QIODevice::WriteOnly) || out.write(MakeCsv()) < 0)
        return 1;
    out.close();
    QFile::remove(file);
    if (!CreateInventory(MainDB(), file, QStringLiteral("2")))
        return 1;
    for (int pass = 0; pass < 2; ++pass) {
        QList<double> times;
        int matches = 0;
        for (int run = 0; run < kRuns; ++run) times << PreviewMs(MainDB(), csv, &matches);
        std::printf("preview of %d rows, %s: median %.0f ms (runs:", kRows,
                    pass == 0 ? "empty inventory" : "inventory holding them", Median(times));
        for (double t : times) std::printf(" %.0f", t);
        std::printf("), %d rows match\n", matches);
        std::fflush(stdout);
        if (pass == 0) {
            TItemsImport import;
            import.ReadFile(csv);
            import.FindMissingCodes(MainDB());
            if (!import.Write(MainDB()))
                return 1;
        }
    }
    MainDB()->Close();
    return 0;
}
