// Writes the starter inventory the program ships beside its help: a new inventory holding only
// the starter set (rates through the year it is built), for Tools > Import Ref. Table Values.
//   qiv_starter <file.db3>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <cstdio>

#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"
#include "storage/StarterSet.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("Usage: qiv_starter <file.db3>\n", stderr);
        return 2;
    }
    const QString file = args.at(1);
    QFile::remove(file);
    try {
        TSQLite3Database db;
        if (!CreateInventory(&db, file)) {
            std::fprintf(stderr, "%s could not be created\n", qPrintable(file));
            return 1;
        }
        const TWriteResult result = AddStarterSet(&db, QDate::currentDate().year());
        if (!result.Done()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.Reason));
            return 1;
        }
        db.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
