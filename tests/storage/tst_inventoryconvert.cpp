// Converting version 1 inventories: details move into tblITEMS, and a conversion that fails
// leaves the file exactly as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "StorageTestKit.h"
#include "common/FakeDialogs.h"
#include "shell/StorageUserBoxes.h"
#include "storage/InventoryDatabase.h"

using namespace storagetest;

namespace {

// Listed in the order in which the converted tblITEMS holds them. convertsVersion1 joins this list
// into its SELECT, so a new order here also shifts the fields of the expected rows.
const QStringList DetailColumns{"CONDITION_ID", "DT_ACQUIRED", "DT_DISPOSED", "MANUFACTURER",
                                "MODEL",        "MODEL_YR",    "SERIAL_NBR",  "BARCODE",
                                "AUTHOR",       "COPYRIGHT",   "NOTES"};

// A file that can't be opened gives an empty array, the same as an empty file, so callers that
// care whether the file is there must check that separately.
QByteArray Bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A version 1 file with three items: 1 and 2 with details rows, 3 without.
void MakeVersion1WithItems(const QString& file) {
    MakeVersion1(file);
    // Lamp and Vase start with DISPOSED 1, Chair with 0, so the 0 that convertsVersion1 expects
    // for all three shows that the flag is reset with or without a details row.
    Execute(file,
            "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, DISPOSED) VALUES"
            " (1, 'Lamp', 1, 1), (2, 'Chair', 1, 0), (3, 'Vase', 1, 1);"
            "INSERT INTO tblDETAILS (ITEM_ID, CONDITION_ID, DT_ACQUIRED, DT_DISPOSED, MANUFACTURER,"
            " MODEL, MODEL_YR, SERIAL_NBR, BARCODE, AUTHOR, COPYRIGHT, NOTES) VALUES"
            " (1, 3, 2451544.5, 2451545.25, 'Acme', 'L-1', 1999, 'SN1', 'BC1', 'Ann', '(c)', 'n1'),"
            " (2, 2, NULL, NULL, 'Ikea', NULL, 2010, NULL, NULL, NULL, NULL, 'Ωμέγα');");
}

}  // namespace

// Each test and each data row works on a file of its own in one temporary directory, while the
// storage set up in initTestCase is shared by them all.
class TestInventoryConvert : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileNumber = 0;
    // Builds only a path, Inv1.db3 first, and creates nothing; the "missing" row of
    // refusesOtherFiles depends on that.
    QString NewFile() { return m_dir.filePath(QStringLiteral("Inv%1.db3").arg(++m_fileNumber)); }

private Q_SLOTS:
    void initTestCase() {
        // A failure in initTestCase keeps Qt Test from running any test function, so none works
        // with an unusable directory.
        QVERIFY(m_dir.isValid());
        InitStorage();
        InstallStorageUser();
    }
    void cleanupTestCase() { ShutdownStorage(); }
    // Runs after every test function and data row, so a conversion that leaves CheckDB connected,
    // even by failing, is reported at the test that caused it.
    void cleanup() { QVERIFY(!CheckDB()->IsConnected()); }

    void convertsVersion1() {
        const QString file = NewFile();
        MakeVersion1WithItems(file);
        QVERIFY(ConvertInventory(file));

        QCOMPARE(ReadInventoryVersion(file), QStringLiteral("2"));
        QCOMPARE(Text(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'tblDETAILS'"),
                 QStringLiteral("0"));
        // Vase has no tblDETAILS row: its CONDITION_ID comes out as the column default 1 and the
        // other ten as NULL. Lamp keeps its own condition 3.
        QCOMPARE(Rows(file, "SELECT ID, DESCR, DISPOSED, " + DetailColumns.join(", ") +
                                " FROM tblITEMS ORDER BY ID"),
                 QStringList({"1|Lamp|0|3|2451544.5|2451545.25|Acme|L-1|1999|SN1|BC1|Ann|(c)|n1",
                              "2|Chair|0|2|<null>|<null>|Ikea|<null>|2010|<null>|<null>|<null>|"
                              "<null>|Ωμέγα",
                              "3|Vase|0|1|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|"
                              "<null>|<null>"}));
        // The added columns carry the version 2 definitions, after the old ones.
        QCOMPARE(
            Rows(file,
                 "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info("
                 "'tblITEMS') WHERE cid >= 8"),
            QStringList(
                {"CONDITION_ID|INTEGER|1|1", "DT_ACQUIRED|REAL|0|<null>",
                 "DT_DISPOSED|REAL|0|<null>", "MANUFACTURER|TEXT|0|<null>", "MODEL|TEXT|0|<null>",
                 "MODEL_YR|INTEGER|0|<null>", "SERIAL_NBR|TEXT|0|<null>", "BARCODE|TEXT|0|<null>",
                 "AUTHOR|TEXT|0|<null>", "COPYRIGHT|TEXT|0|<null>", "NOTES|TEXT|0|<null>"}));
        // MODEL and the other NOCASE columns compare without case after conversion.
        QCOMPARE(Text(file, "SELECT ID FROM tblITEMS WHERE MODEL = 'l-1'"), QStringLiteral("1"));
        QVERIFY(IsInventoryVersion(file, "2"));
    }

    void refusesOtherFiles_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("version 2") << 2;
        QTest::newRow("missing") << 0;
        QTest::newRow("text file") << -1;
    }
    void refusesOtherFiles() {
        QFETCH(int, kind);
        const QString file = NewFile();
        // Kind 0 matches neither branch, so no file exists when the conversion is tried.
        if (kind == 2) {
            TSQLite3Database db;
            QVERIFY(CreateInventory(&db, file));
        } else if (kind == -1) {
            // The text may sit in QFile's buffer until f goes out of scope; the block ends before
            // Bytes reads the file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        const QByteArray before = Bytes(file);
        QVERIFY(!ConvertInventory(file));
        QCOMPARE(Bytes(file), before);
        // For a missing file both byte arrays are empty and compare equal, so this check is what
        // notices a file created by the refused conversion.
        QCOMPARE(QFile::exists(file), kind != 0);
    }

    // Each way of failing stops the script at a different statement; none may leave a trace.
    void failedConversionChangesNothing_data() {
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("error");
        // CONDITION_ID, DT_ACQUIRED, DT_DISPOSED and MANUFACTURER are added before MODEL fails, so
        // four new columns have to disappear again.
        QTest::newRow("duplicate column at the 5th ALTER")
            << "ALTER TABLE tblITEMS ADD COLUMN MODEL TEXT"
            << "SQLite3 error: duplicate column name: MODEL";
        QTest::newRow("no tblDETAILS at the UPDATE") << "DROP TABLE tblDETAILS"
                                                     << "SQLite3 error: no such table: tblDETAILS";
        // RAISE(ABORT) backs out only the statement that fired the trigger; changes made earlier
        // in the transaction need a rollback of their own.
        QTest::newRow("version update refused")
            << "CREATE TRIGGER stop BEFORE UPDATE ON tblSYSCONSTS WHEN NEW.VALUE = '2' "
               "BEGIN SELECT RAISE(ABORT, 'version is frozen'); END"
            << "SQLite3 error: version is frozen";
    }
    void failedConversionChangesNothing() {
        QFETCH(QString, sabotage);
        QFETCH(QString, error);
        const QString file = NewFile();
        MakeVersion1WithItems(file);
        Execute(file, sabotage);
        // Both snapshots follow the sabotage, which therefore counts as part of the state to be
        // kept.
        const QStringList before = Dump(file);
        const QByteArray bytesBefore = Bytes(file);

        try {
            ConvertInventory(file);
            QFAIL("no error raised");
        } catch (const ESQLite3Error& e) {
            // Comparing the text proves that the script stopped at the intended statement and not
            // at an earlier one.
            QCOMPARE(e.Message(), error);
        }
        QCOMPARE(Dump(file), before);
        QCOMPARE(Bytes(file), bytesBefore);
        // SQLite could take a journal left beside the file for an interrupted transaction and
        // replay it at the next open.
        QVERIFY(!QFile::exists(file + "-journal"));
        QCOMPARE(ReadInventoryVersion(file), QStringLiteral("1"));
    }

    // Opening answers Yes, the conversion fails: the error reaches the caller, nothing is open.
    void openWithFailingConversion() {
        const QString file = NewFile();
        MakeVersion1WithItems(file);
        // A column the conversion adds is already there: its ALTER TABLE fails.
        Execute(file, "ALTER TABLE tblITEMS ADD COLUMN MANUFACTURER TEXT");
        const QStringList before = Dump(file);
        FakeDialogs dialogs;
        // Queued before OpenInventory, which asks whether to convert.
        dialogs.MessageAnswers << mrYes;
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, OpenInventory(file));
        QVERIFY(!MainDB()->IsConnected());
        QCOMPARE(Dump(file), before);
    }

    void openConvertsAndOpens() {
        const QString file = NewFile();
        MakeVersion1WithItems(file);
        FakeDialogs dialogs;
        dialogs.MessageAnswers << mrYes;
        QVERIFY(OpenInventory(file));
        QCOMPARE(CountItems(MainDB()), 3);
        // This value existed only in tblDETAILS, so finding it in tblITEMS through the open
        // connection shows that the converted data is what was opened.
        QCOMPARE(Text(*MainDB(), "SELECT MANUFACTURER FROM tblITEMS WHERE ID = 2"),
                 QStringLiteral("Ikea"));
        QCOMPARE(Text(*MainDB(), "PRAGMA journal_mode"), QStringLiteral("wal"));
        // cleanup looks at CheckDB alone, so the test closes the shared MainDB itself before
        // cleanupTestCase shuts the storage down.
        CloseConnection(MainDB());
    }
};

QTEST_MAIN(TestInventoryConvert)
#include "tst_inventoryconvert.moc"
