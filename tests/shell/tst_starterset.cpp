// The starter set of a new inventory: one question after File > New Inventory (yes adds it,
// no leaves the eight code tables with "!_NS" alone), estimates that move with the years at
// once, and the same set in the starter inventory beside the help, imported through the
// reference import's copy.
#include <QDate>
#include <QFile>
#include <QtTest>

#include "items/ItemsTestKit.h"
#include "reftables/CodeImport.h"
#include "storage/InventoryDatabase.h"
#include "storage/StarterSet.h"

using namespace itemstest;

namespace {

const char* const kCodeTables[] = {"tblCATEGORIES",  "tblCONDITION", "tblDOCTYPES",
                                   "tblLOCATIONS",   "tblOWNERS",    "tblSUBCATEGORIES",
                                   "tblVALESCTYPES", "tblVALTYPES"};

// Every code of the eight tables as TABLE:CODE:DESCR, and the rates per type as CODE:count.
QStringList Contents(const QString& db) {
    QStringList all;
    for (const char* table : kCodeTables)
        for (const QString& row :
             Rows(db, QStringLiteral("SELECT CODE || ':' || IFNULL(DESCR, '') FROM %1 WHERE ID "
                                     "<> 1 ORDER BY CODE")
                          .arg(QLatin1String(table))))
            all << QLatin1String(table) + QLatin1Char(':') + row;
    all << Rows(db, QStringLiteral("SELECT B.CODE || ':' || COUNT(*) || ':' || MIN(A.YEAR) || "
                                   "':' || MAX(A.YEAR) FROM tblVALESCRATES A JOIN tblVALESCTYPES "
                                   "B ON B.ID = A.VALESCTYPE_ID GROUP BY B.CODE ORDER BY B.CODE"));
    return all;
}

}  // namespace

class TestStarterSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewInventoryAsksOnce_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void aNewInventoryAsksOnce() {
        QFETCH(int, answer);
        TItemsWindow w;
        const QString file = w.Env.Path(QStringLiteral("New.db3"));
        w.Env.Dialogs.FileAnswers << file;
        w.Env.Dialogs.MessageAnswers << answer;
        w.Main->actFileNewDB->trigger();
        QCOMPARE(w.Main->CurrentInventory(), file);
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const TMessageRequest& asked = w.Env.Dialogs.Messages.first();
        QVERIFY2(asked.Text.startsWith("Add the starter set to the new inventory?"),
                 qPrintable(asked.Text));
        QVERIFY2(asked.Text.contains("Inflation 2 %, Electronics -15 %"), qPrintable(asked.Text));
        QCOMPARE(asked.DefaultResult, int(mrYes));
        const QStringList contents = Contents(file);
        if (answer == mrNo) {
            QCOMPARE(contents, QStringList());
            for (const char* table : kCodeTables)
                QCOMPARE(
                    Rows(file, QStringLiteral("SELECT ID, CODE FROM %1").arg(QLatin1String(table))),
                    QStringList{"1|!_NS"});
            return;
        }
        const int year = QDate::currentDate().year();
        const QString years = QStringLiteral(":%1:%2:%3")
                                  .arg(year - kStarterFirstRateYear + 1)
                                  .arg(kStarterFirstRateYear)
                                  .arg(year);
        for (const char* expected :
             {"tblVALTYPES:PURCHASE:Purchase price", "tblVALTYPES:APPRAISAL:Appraisal",
              "tblVALTYPES:REPLACEMENT:Replacement cost", "tblLOCATIONS:KITCHEN:Kitchen",
              "tblCATEGORIES:FURNITURE:Furniture", "tblCONDITION:GOOD:Good",
              "tblDOCTYPES:RECEIPT:Receipt", "tblVALESCTYPES:INFLATION:Inflation 2 %"})
            QVERIFY2(contents.contains(QString::fromUtf8(expected)), expected);
        for (const TStarterEscalation& type : StarterEscalations())
            QVERIFY2(contents.contains(type.Code + years), qPrintable(type.Code));
        // The lists the pages pick from hold the new codes.
        QVERIFY(LocationsList().IndexOfCode(QStringLiteral("KITCHEN")) >= 0);
        QVERIFY(ValEscTypesList().IndexOfCode(QStringLiteral("INFLATION")) >= 0);
    }

    // An item valued years ago under a starter type is estimated above (or below) what it
    // cost, the more so the longer ago, as the report prints it.
    void estimatesMoveWithTheYears() {
        TQivTestEnv env;
        const QString file = env.Path(QStringLiteral("Est.db3"));
        {
            TSQLite3Database db;
            QVERIFY(CreateInventory(&db, file));
            QVERIFY(AddStarterSet(&db, QDate::currentDate().year()).Done());
            db.Execute(QStringLiteral(
                "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) SELECT 1, 'Chair', ID FROM "
                "tblVALESCTYPES WHERE CODE = 'INFLATION';"
                "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) SELECT 2, 'Sofa', ID FROM "
                "tblVALESCTYPES WHERE CODE = 'INFLATION';"
                "INSERT INTO tblITEMS (ID, DESCR, VALESCTYPE_ID) SELECT 3, 'Phone', ID FROM "
                "tblVALESCTYPES WHERE CODE = 'ELECTRONICS';"
                "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
                "(1, 1, julianday('2010-06-01'), 1000), (2, 1, julianday('2020-06-01') + "
                "1.0/86400, 1000), (3, 1, julianday('2020-06-01') + 2.0/86400, 1000);"));
        }
        const QString csv = env.Path(QStringLiteral("est.csv"));
        const TQivRun run = RunQivWithoutDisplay(
            {QStringLiteral("--export-report"), QStringLiteral("Full Details by Owner - All"),
             QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"), csv,
             file},
            env.SettingsFile());
        QVERIFY2(run.Code == 0, run.Err.constData());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        const QStringList header = lines.first().split(QLatin1Char(','));
        const int descr = header.indexOf(QStringLiteral("DESCR"));
        const int estimate = header.indexOf(QStringLiteral("NEW_VALUE"));
        QVERIFY2(descr >= 0 && estimate >= 0, qPrintable(lines.first()));
        QHash<QString, double> estimates;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.size() == header.size())
                estimates.insert(fields[descr], fields[estimate].toDouble());
        }
        QVERIFY2(estimates.value("Sofa") > 1000,
                 qPrintable(QString::number(estimates.value("Sofa"))));
        QVERIFY(estimates.value("Chair") > estimates.value("Sofa"));
        QVERIFY(estimates.value("Phone") > 0);
        QVERIFY(estimates.value("Phone") < 1000);
    }

    // The starter inventory the build places beside the help holds the same set, and the
    // reference import copies it into an empty inventory.
    void theShippedStarterInventoryImports() {
        const QString starter = QStringLiteral(QIV_BIN_DIR "/Help/Starter.db3");
        QVERIFY2(QFile::exists(starter), qPrintable(starter));
        TQivTestEnv env;
        const QString made = env.Path(QStringLiteral("Made.db3"));
        {
            TSQLite3Database db;
            QVERIFY(CreateInventory(&db, made));
            QVERIFY(AddStarterSet(&db, QDate::currentDate().year()).Done());
        }
        const QString target = env.Path(QStringLiteral("Target.db3"));
        QVERIFY(CreateInventory(target));
        QVERIFY(OpenInventory(MainDB(), target));
        {
            TImportChoice all;
            all.fill(true);
            TCodeImport import(MainDB(), starter);
            QCOMPARE(import.RefusedValues(all), QStringList());
            import.Copy(MakeImportSQL(all));
        }
        MainDB()->Close();
        // Rates through the year the build ran: the same as a set made today, this year.
        QCOMPARE(Contents(target), Contents(made));
    }
};

QTEST_MAIN(TestStarterSet)
#include "tst_starterset.moc"
