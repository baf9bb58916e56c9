// The inventory database: the new file's exact schema and rows, creating over a file, opening
// and rejecting files, companion folders, dates, reference lists, work tables, synchronisation.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "StorageTestKit.h"
#include "common/FakeDialogs.h"
#include "shell/StorageUserBoxes.h"
#include "storage/InventoryDatabase.h"

using namespace storagetest;

namespace {

// Rows joins the columns of a row with '|', so this is ID 1, its code and its description: the one
// row that every code table of a new inventory holds.
const QString NotSpecified = QStringLiteral("1|!_NS|Not Specified / Unknown");

// Column definitions separated by '|', which ExpectedCreate splits again; a definition therefore
// must not contain that character itself. Eight tables share these columns exactly.
const QString CodeTableColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | CODE TEXT NOT NULL UNIQUE COLLATE 'NOCASE' |"
    " DESCR TEXT COLLATE 'NOCASE'");
const QString NameValueColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | NAME TEXT NOT NULL UNIQUE COLLATE 'NOCASE' |"
    " VALUE TEXT COLLATE 'NOCASE'");

// The stored CREATE text with whitespace made insignificant.
QString Normalized(QString sql) {
    // Runs of whitespace shrink to one space first, then the spaces around brackets and commas go,
    // with \1 putting the matched character back. "DEFAULT ( 1 )" and "DEFAULT (1)" both become
    // "DEFAULT(1)". Letter case and quotes stay significant.
    sql.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    sql.replace(QRegularExpression(QStringLiteral("\\s*([(),])\\s*")), QStringLiteral("\\1"));
    return sql.trimmed();
}

// Builds the statement from the '|' list and sends it through Normalized, so both sides of the
// comparison are treated alike. Table t with "A | B" gives "CREATE TABLE t(A,B)".
QString ExpectedCreate(const QString& table, const QString& columns) {
    QStringList defs;
    for (const QString& def : columns.split(QLatin1Char('|'))) defs << def.trimmed();
    return Normalized(QStringLiteral("CREATE TABLE ") + table + " (" + defs.join(", ") + ")");
}

// The order carries meaning: openInventory uses kind >= fkVersion0 to tell the files whose version
// is read and compared from those where it is not. A new kind has to be placed on the right side
// of that border.
enum TFileKind {
    fkMissing,
    fkEmptyFile,
    fkTextFile,
    fkNoSysConsts,
    fkAppNameLower,
    fkAppNameOther,
    fkVersion0,
    fkVersionNegative,
    fkVersion01,
    fkVersion1,
    fkVersion2,
    fkVersion3,
};

// A missing file gives an empty array, so comparing before and after also works for the case where
// no file exists at all.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value is stored as quoted text, so "01" keeps its leading zero. UPDATE changes nothing when
// the row is absent, which means the file must already have its APP_DB_VERSION row.
void SetVersion(const QString& file, const QString& version) {
    Execute(file,
            QStringLiteral("UPDATE tblSYSCONSTS SET VALUE = '%1' WHERE NAME = 'APP_DB_VERSION'")
                .arg(version));
}

// Makes the file for one kind. The kinds that are not full version 2 inventories return early; the
// rest start from a complete new inventory and change one row at most, so that row alone explains
// how opening turns out.
void MakeFile(TFileKind kind, const QString& file) {
    if (kind == fkMissing)
        return;
    // Opening for writing is enough to create the empty file; only the text kind gets content.
    if (kind == fkEmptyFile || kind == fkTextFile) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == fkTextFile)
            f.write("This is a shopping list, not an inventory.\n");
        return;
    }
    // A genuine SQLite database that is no inventory, for it lacks the table that holds the
    // application's name and version.
    if (kind == fkNoSysConsts) {
        Execute(file, QStringLiteral("CREATE TABLE tblITEMS (ID INTEGER PRIMARY KEY)"));
        return;
    }
    if (kind == fkVersion1) {
        MakeVersion1(file);
        return;
    }
    TSQLite3Database db;
    QVERIFY(CreateInventory(&db, file));
    db.Close();
    switch (kind) {
        // Differs from the right name in letter case only. The open tests expect a refusal, so the
        // value is compared exactly, although ReadSysConst finds the constant's name in any case.
        case fkAppNameLower:
            Execute(file, "UPDATE tblSYSCONSTS SET VALUE = 'qiv' WHERE NAME = 'APP_NAME'");
            break;
        case fkAppNameOther:
            Execute(file, "UPDATE tblSYSCONSTS SET VALUE = 'QIVX' WHERE NAME = 'APP_NAME'");
            break;
        case fkVersion0:
            SetVersion(file, "0");
            break;
        case fkVersionNegative:
            SetVersion(file, "-4");
            break;
        case fkVersion01:
            SetVersion(file, "01");
            break;
        case fkVersion3:
            SetVersion(file, "3");
            break;
        // fkVersion2 ends here: CreateInventory writes version 2 by default, so the file is
        // already right.
        default:
            break;
    }
}

}  // namespace

// Lets the enum travel in a QVariant, which the data table of openInventory needs for its kind
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TFileKind)

class TestInventoryDB : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Also numbers the roots in companionFolders. It only counts up, so no test gets a folder that
    // another one has used.
    int m_fileNumber = 0;
    // A fresh file name in its own folder for each use.
    QString NewFile(const QString& name = QStringLiteral("Home.db3")) {
        // The first call gives folder 1, the next folder 2. Separate folders are needed because
        // the file name is usually the same, and with it the names of the companion folders beside
        // it.
        const QString folder = m_dir.filePath(QString::number(++m_fileNumber));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
    QString NewInventory() {
        const QString file = NewFile();
        TSQLite3Database db;
        // CreateInventory reports a refusal by returning false, which becomes an empty file name
        // here.
        if (!CreateInventory(&db, file))
            return QString();
        return file;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        InitStorage();
        InstallStorageUser();
    }
    void cleanupTestCase() { ShutdownStorage(); }
    // Closes the main connection before each test, so a test may end with it open or leave early
    // through a failed check. The check connection gets no such help: it has to be closed already.
    void init() {
        CloseConnection(MainDB());
        QVERIFY(!CheckDB()->IsConnected());
    }
    // Functions that look into a file through the check connection must let go of it again.
    // Testing this after every test catches the one that did not.
    void cleanup() { QVERIFY(!CheckDB()->IsConnected()); }

    // ---- New inventory ------------------------------------------------------------------------
    void newInventorySchema_data() {
        // One data row per table, so a table whose definition drifts is reported by name while the
        // others are still checked.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        for (const char* table : {"tblCATEGORIES", "tblCONDITION", "tblDOCTYPES", "tblLOCATIONS",
                                  "tblOWNERS", "tblSUBCATEGORIES", "tblVALESCTYPES", "tblVALTYPES"})
            QTest::newRow(table) << QString::fromLatin1(table) << CodeTableColumns;
        QTest::newRow("tblSYSCONSTS") << QStringLiteral("tblSYSCONSTS") << NameValueColumns;
        QTest::newRow("tblMISC") << QStringLiteral("tblMISC") << NameValueColumns;
        // The six reference columns default to 1, the ID of the '!_NS' row in the code tables, so
        // an item inserted with a description alone points at existing rows.
        QTest::newRow("tblITEMS")
            << QStringLiteral("tblITEMS")
            << QStringLiteral(
                   "ID INTEGER PRIMARY KEY NOT NULL UNIQUE COLLATE 'BINARY' |"
                   " DESCR TEXT NOT NULL COLLATE 'NOCASE' DEFAULT ('X') |"
                   " CATEGORY_ID INTEGER NOT NULL DEFAULT ( 1 ) | SUBCATEGORY_ID INTEGER NOT NULL "
                   "DEFAULT ( 1 ) |"
                   " LOCATION_ID INTEGER NOT NULL DEFAULT ( 1 ) | OWNER_ID INTEGER NOT NULL "
                   "DEFAULT ( 1 ) |"
                   " VALESCTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ) | CONDITION_ID INTEGER NOT NULL "
                   "DEFAULT (1) |"
                   " DT_ACQUIRED REAL | DT_DISPOSED REAL | MANUFACTURER TEXT | MODEL TEXT COLLATE "
                   "'NOCASE' |"
                   " MODEL_YR INTEGER | SERIAL_NBR TEXT COLLATE 'NOCASE' | BARCODE TEXT COLLATE "
                   "'NOCASE' |"
                   " AUTHOR TEXT COLLATE 'NOCASE' | COPYRIGHT TEXT | NOTES TEXT");
        // UNIQUE on VAL_DT counts for the whole table and not per item.
        // valuationDatesAreUniqueAcrossItems shows what follows from that.
        QTest::newRow("tblVALUES")
            << QStringLiteral("tblVALUES")
            << QStringLiteral(
                   "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | ITEM_ID INTEGER NOT NULL |"
                   " VALTYPE_ID INTEGER NOT NULL DEFAULT ( 1 ) |"
                   " VAL_DT REAL NOT NULL UNIQUE DEFAULT ( date('now') ) | VALUE REAL NOT NULL "
                   "DEFAULT ( 0 )");
        QTest::newRow("tblIMAGES")
            << QStringLiteral("tblIMAGES")
            << QStringLiteral(
                   "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | ITEM_ID INTEGER NOT NULL COLLATE "
                   "'BINARY' |"
                   " DATE REAL COLLATE 'BINARY' | DESCR TEXT COLLATE 'NOCASE' | ORIG_FILEDIR TEXT |"
                   " ORIG_FILENAME TEXT | IMG_FILENAME TEXT | NOTES TEXT | IMAGE BLOB");
        QTest::newRow("tblDOCUMENTS")
            << QStringLiteral("tblDOCUMENTS")
            << QStringLiteral(
                   "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | ITEM_ID INTEGER NOT NULL |"
                   " DATE REAL COLLATE 'BINARY' | DESCR TEXT COLLATE 'NOCASE' |"
                   " DOCTYPE_ID INTEGER NOT NULL DEFAULT (1) | ORIG_FILEDIR TEXT | ORIG_FILENAME "
                   "TEXT |"
                   " DOC_FILENAME TEXT | NOTES TEXT");
        QTest::newRow("tblVALESCRATES")
            << QStringLiteral("tblVALESCRATES")
            << QStringLiteral(
                   "ID INTEGER PRIMARY KEY NOT NULL UNIQUE | VALESCTYPE_ID INTEGER NOT NULL "
                   "DEFAULT ( 1 ) |"
                   " YEAR INTEGER NOT NULL COLLATE 'BINARY' |"
                   " RATE REAL NOT NULL DEFAULT ( 0 ) COLLATE 'BINARY'");
    }
    void newInventorySchema() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const QString file = NewInventory();
        // sqlite_master keeps the CREATE text as it was given, so constraints, defaults and
        // collations are compared too and not just the column names.
        const QStringList sql = Rows(
            file,
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                .arg(table));
        // Must come before first(), which may not be called on an empty list.
        QCOMPARE(sql.size(), 1);
        QCOMPARE(Normalized(sql.first()), ExpectedCreate(table, columns));
    }

    void newInventoryRows() {
        const QString file = NewInventory();
        TSQLite3Database db;
        db.Open(file);
        // The list is exact, so a table too many fails as well as one too few.
        QCOMPARE(Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                 QStringList({"tblCATEGORIES", "tblCONDITION", "tblDOCTYPES", "tblDOCUMENTS",
                              "tblIMAGES", "tblITEMS", "tblLOCATIONS", "tblMISC", "tblOWNERS",
                              "tblSUBCATEGORIES", "tblSYSCONSTS", "tblVALESCRATES",
                              "tblVALESCTYPES", "tblVALTYPES", "tblVALUES"}));
        for (const char* table : {"tblCATEGORIES", "tblCONDITION", "tblDOCTYPES", "tblLOCATIONS",
                                  "tblOWNERS", "tblSUBCATEGORIES", "tblVALESCTYPES", "tblVALTYPES"})
            QCOMPARE(Rows(db, QStringLiteral("SELECT ID, CODE, DESCR FROM ") + table),
                     QStringList{NotSpecified});
        for (const char* table :
             {"tblITEMS", "tblVALUES", "tblIMAGES", "tblDOCUMENTS", "tblVALESCRATES", "tblMISC"})
            QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM ") + table),
                     QStringLiteral("0"));
        // typeof shows that the version is the text '2' and not a number, and that the empty
        // APP_NAME_FULL is a text and not NULL.
        QCOMPARE(
            Rows(db, "SELECT NAME, VALUE, typeof(VALUE) FROM tblSYSCONSTS ORDER BY ID"),
            QStringList({"APP_NAME|QIV|text", "APP_NAME_FULL||text", "APP_DB_VERSION|2|text"}));
        // Journal mode stays SQLite's default on a new file.
        QCOMPARE(Text(db, "PRAGMA journal_mode"), QStringLiteral("delete"));
        // Defaults point at the '!_NS' rows.
        db.Execute("INSERT INTO tblITEMS (DESCR) VALUES ('Lamp')");
        // Six references take their default of 1. DT_ACQUIRED has no default and stays NULL, which
        // Rows shows as <null>.
        QCOMPARE(Rows(db,
                      "SELECT CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
                      "VALESCTYPE_ID, CONDITION_ID, DT_ACQUIRED FROM tblITEMS"),
                 QStringList{"1|1|1|1|1|1|<null>"});
    }

    void lookupIndexes_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("values") << "idx_tblVALUES_ITEM_ID"
                                << "tblVALUES" << QStringList{"ITEM_ID", "VAL_DT"};
        QTest::newRow("images") << "idx_tblIMAGES_ITEM_ID"
                                << "tblIMAGES" << QStringList{"ITEM_ID"};
        QTest::newRow("documents") << "idx_tblDOCUMENTS_ITEM_ID"
                                   << "tblDOCUMENTS" << QStringList{"ITEM_ID"};
        // The order of the columns is part of the expectation. YEAR comes second here, so a search
        // by year alone does not start with this index's first column and has an index of its own
        // below.
        QTest::newRow("rates by type") << "idx_tblVALESCRATES_TYPE_YEAR"
                                       << "tblVALESCRATES" << QStringList{"VALESCTYPE_ID", "YEAR"};
        QTest::newRow("rates by year") << "idx_tblVALESCRATES_YEAR"
                                       << "tblVALESCRATES" << QStringList{"YEAR"};
        // An expression (the barcode without spaces and hyphens): no column name.
        QTest::newRow("scanned barcodes") << "idx_tblITEMS_BARCODE"
                                          << "tblITEMS" << QStringList{"<null>"};
    }
    void lookupIndexes() {
        QFETCH(QString, index);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        // Created with a new inventory, and again at open when a file lacks them.
        const QString file = NewInventory();
        QCOMPARE(Text(file, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = "
                                           "'index' AND name = '%1'")
                                .arg(index)),
                 table);
        // Dropping the index makes the file look like one that never had it, so what is read after
        // opening is the index that OpenInventory made again.
        Execute(file, QStringLiteral("DROP INDEX %1").arg(index));
        QVERIFY(OpenInventory(file));
        QStringList indexed;
        for (const QString& row :
             Rows(*MainDB(), QStringLiteral("PRAGMA index_info(%1)").arg(index)))
            indexed << row.section(QLatin1Char('|'), 2, 2);
        QCOMPARE(indexed, columns);
    }

    void onlyTheLookupIndexes() {
        const QString file = NewInventory();
        QVERIFY(OpenInventory(file));
        // SQLite makes indexes of its own for UNIQUE columns and names them sqlite_autoindex;
        // these are left out. What remains must be these six, so opening the file adds none beyond
        // them.
        QCOMPARE(Rows(*MainDB(),
                      "SELECT name FROM sqlite_master WHERE type = 'index' AND name "
                      "NOT LIKE 'sqlite_autoindex%' ORDER BY name"),
                 QStringList({"idx_tblDOCUMENTS_ITEM_ID", "idx_tblIMAGES_ITEM_ID",
                              "idx_tblITEMS_BARCODE", "idx_tblVALESCRATES_TYPE_YEAR",
                              "idx_tblVALESCRATES_YEAR", "idx_tblVALUES_ITEM_ID"}));
    }

    void createWithVersionText() {
        const QString file = NewFile();
        TSQLite3Database db;
        QVERIFY(CreateInventory(&db, file, QStringLiteral("7")));
        // CreateInventory leaves the new database open on the connection it was given. Callers
        // that want only the file have to close it.
        QVERIFY(db.IsConnected());
        QCOMPARE(ReadSysConst(&db, "APP_DB_VERSION"), QStringLiteral("7"));
    }

    // The version text may hold digits only. A decimal point, a sign or an empty text is refused
    // just like one that carries SQL.
    void createRefusesNonNumericVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("injection") << "2); DROP TABLE tblMINE; --";
        QTest::newRow("empty") << "";
        QTest::newRow("decimal") << "2.0";
        QTest::newRow("negative") << "-2";
    }
    void createRefusesNonNumericVersion() {
        QFETCH(QString, version);
        const QString file = NewFile();
        TSQLite3Database db;
        QVERIFY(!CreateInventory(&db, file, version));
        // The text is checked before anything is opened, so a refusal leaves neither a file nor a
        // connection behind.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!db.IsConnected());
    }

    void createOverExistingInventory() {
        const QString file = NewInventory();
        QString dbFolder, docs, images;
        // Creates HomeDocs and HomeImages and returns their paths, so a document can be placed
        // there before the inventory is created again.
        QVERIFY(PrepareCompanionFolders(file, dbFolder, docs, images));
        QFile kept(docs + "/ITM1-DOC1.pdf");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("pdf");
        kept.close();
        // Gives the main tables rows to lose, adds a second category, and creates tblMINE, which
        // is not part of the inventory's schema.
        Execute(file,
                "INSERT INTO tblITEMS (DESCR) VALUES ('Lamp');"
                "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2451544.5, 10);"
                "INSERT INTO tblIMAGES (ITEM_ID, DESCR) VALUES (1, 'front');"
                "INSERT INTO tblDOCUMENTS (ITEM_ID, DESCR) VALUES (1, 'receipt');"
                "INSERT INTO tblCATEGORIES (CODE) VALUES ('Lighting');"
                "CREATE TABLE tblMINE (A TEXT); INSERT INTO tblMINE VALUES ('keep me');");
        TSQLite3Database db;
        // Creating over an inventory replaces the tables of the schema and nothing else: Lighting
        // disappears and the default category is back alone with ID 1, while tblMINE and the file
        // in the documents folder survive.
        QVERIFY(CreateInventory(&db, file));
        for (const char* table : {"tblITEMS", "tblVALUES", "tblIMAGES", "tblDOCUMENTS"})
            QCOMPARE(Text(db, QStringLiteral("SELECT COUNT(*) FROM ") + table),
                     QStringLiteral("0"));
        QCOMPARE(Rows(db, "SELECT ID, CODE, DESCR FROM tblCATEGORIES"), QStringList{NotSpecified});
        QCOMPARE(Rows(db, "SELECT A FROM tblMINE"), QStringList{"keep me"});
        QVERIFY(QFile::exists(docs + "/ITM1-DOC1.pdf"));
    }

    void createOverForeignFile() {
        const QString file = NewFile();
        MakeFile(fkTextFile, file);
        // The lambda's QFile closes when it returns, so the file is not held open while
        // CreateInventory works on it.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        TSQLite3Database db;
        try {
            CreateInventory(&db, file);
            // Reached only when no exception came. QFAIL records the failure and leaves the test,
            // so the checks after the catch run only after the expected error.
            QFAIL("no error raised");
        } catch (const ESQLite3Error& e) {
            QCOMPARE(e.Message(), QStringLiteral("SQLite3 error: file is not a database"));
        }
        // The error must not leave the connection open on the foreign file, which also has to keep
        // its bytes.
        QVERIFY(!db.IsConnected());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // ---- Opening ------------------------------------------------------------------------------
    void openInventory_data() {
        QTest::addColumn<TFileKind>("kind");
        // 0 stands for no prepared answer, used where no question is expected. The caption decides
        // which of the message checks apply to the row.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("caption");  // of the one message box shown, or empty
        QTest::newRow("missing file") << fkMissing << 0 << false << "";
        QTest::newRow("empty file") << fkEmptyFile << 0 << false << "";
        QTest::newRow("text file named .db3") << fkTextFile << 0 << false << "";
        QTest::newRow("no tblSYSCONSTS") << fkNoSysConsts << 0 << false << "";
        QTest::newRow("APP_NAME qiv") << fkAppNameLower << 0 << false << "";
        QTest::newRow("APP_NAME other") << fkAppNameOther << 0 << false << "";
        // Files that are no inventory are refused without a word, while an inventory with an
        // impossible version gets an error box. "01" belongs to the latter: it equals 1 as a
        // number but is not taken for version 1.
        QTest::newRow("version 0") << fkVersion0 << 0 << false << "Error";
        QTest::newRow("version -4") << fkVersionNegative << 0 << false << "Error";
        QTest::newRow("version 01") << fkVersion01 << 0 << false << "Error";
        // Version 1 is the one case with a question. No leaves the file alone, Yes converts it and
        // opens the result.
        QTest::newRow("version 1, No") << fkVersion1 << int(mrNo) << false << "Confirm";
        QTest::newRow("version 1, Yes") << fkVersion1 << int(mrYes) << true << "Confirm";
        QTest::newRow("version 2") << fkVersion2 << 0 << true << "";
        // A version above the current one opens without a question and keeps its number.
        QTest::newRow("version 3") << fkVersion3 << 0 << true << "";
    }
    void openInventory() {
        QFETCH(TFileKind, kind);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(QString, caption);
        const QString file = NewFile();
        MakeFile(kind, file);
        const QString versionBefore = kind >= fkVersion0 ? ReadInventoryVersion(file) : QString();
        // Taken before the open, so that a refusal can be proved byte for byte, including changes
        // that no query would show.
        const QByteArray bytesBefore = ReadAll(file);

        // Has to exist before OpenInventory runs, because it records the message boxes and
        // supplies the answers from MessageAnswers.
        FakeDialogs dialogs;
        if (answer)
            dialogs.MessageAnswers << answer;
        QCOMPARE(OpenInventory(file), opened);
        QCOMPARE(MainDB()->IsConnected(), opened);
        QVERIFY(!CheckDB()->IsConnected());

        // Comes before the access to Messages[0], which needs an entry, and also rules out a
        // second box.
        QCOMPARE(dialogs.Messages.size(), caption.isEmpty() ? 0 : 1);
        if (caption == "Error") {
            QCOMPARE(dialogs.Messages[0].Caption, caption);
            QCOMPARE(dialogs.Messages[0].Text, file + "\r\nis not a valid QIV database!");
        } else if (caption == "Confirm") {
            QCOMPARE(dialogs.Messages[0].Caption, caption);
            QCOMPARE(dialogs.Messages[0].DefaultResult, int(mrYes));
            QCOMPARE(
                dialogs.Messages[0].Text,
                QStringLiteral(
                    "This is an older version of QIV's database.\r\n\r\nIt can be converted "
                    "to the current version.\r\n\r\nNOTE:\r\nYou may want to make a back-up "
                    "copy before doing the conversion.\r\nIf so, click Cancel and use the Menu "
                    "items \"Tools > Copy / Back-Up Inventory\" before doing the "
                    "converion.\r\n\r\nDo you want to do the conversion / update?"));
        }

        // A successful open switches the file to WAL. The version is raised to 2 for a converted
        // file only; versions 2 and 3 still read as before.
        if (opened) {
            QCOMPARE(Text(*MainDB(), "PRAGMA journal_mode"), QStringLiteral("wal"));
            QCOMPARE(ReadSysConst(MainDB(), "APP_DB_VERSION"),
                     kind == fkVersion1 ? QStringLiteral("2") : versionBefore);
            CloseConnection(MainDB());
        } else {
            QCOMPARE(QFile::exists(file), kind != fkMissing);  // no file made on the way
            QCOMPARE(ReadAll(file), bytesBefore);              // a refused file stays as it was
            if (kind >= fkVersion0)
                QCOMPARE(ReadInventoryVersion(file), versionBefore);
            // tblDETAILS belongs to the version 1 layout. That it is still there shows that
            // declining left the old tables alone.
            if (kind == fkVersion1)
                QCOMPARE(Text(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'tblDETAILS'"),
                         QStringLiteral("1"));
        }
    }

    // A version that is no number raises EConvertError out of OpenInventory, unlike 0 or -4, which
    // make it return false with a message. A missing row takes the same path as unreadable text.
    void openVersionThatIsNotANumber_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("deleteRow");
        QTest::newRow("letters") << "two" << false;
        QTest::newRow("no row") << "" << true;
    }
    void openVersionThatIsNotANumber() {
        QFETCH(QString, version);
        QFETCH(bool, deleteRow);
        const QString file = NewInventory();
        if (deleteRow)
            Execute(file, "DELETE FROM tblSYSCONSTS WHERE NAME = 'APP_DB_VERSION'");
        else
            SetVersion(file, version);
        FakeDialogs dialogs;
        try {
            OpenInventory(file);
            QFAIL("no error raised");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(version));
        }
        // The error must not leave the half-opened file on the main connection, and no box is
        // shown, since the exception already carries the message.
        QVERIFY(!MainDB()->IsConnected());
        QVERIFY(dialogs.Messages.isEmpty());
    }

    void openRefusesAFileThatLacksATable_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("no items") << "2" << QStringList{"tblITEMS"};
        QTest::newRow("no rates, no values") << "2" << QStringList{"tblVALESCRATES", "tblVALUES"};
        // A newer version does not excuse a file from the check for missing tables.
        QTest::newRow("version 9 without items") << "9" << QStringList{"tblITEMS"};
        // Version 1 is checked against its own tables. It is refused before the conversion is
        // offered, which is why the single box below is an error and not a question.
        QTest::newRow("version 1 without details") << "1" << QStringList{"tblDETAILS"};
    }
    void openRefusesAFileThatLacksATable() {
        QFETCH(QString, version);
        QFETCH(QStringList, dropped);
        const QString file = NewFile();
        if (version == "1")
            MakeVersion1(file);
        else
            MakeFile(fkVersion2, file);
        SetVersion(file, version);
        for (const QString& table : dropped) Execute(file, "DROP TABLE " + table);
        // Read after the last change of the setup, so the later comparison sees only what
        // OpenInventory did.
        const QByteArray before = ReadAll(file);

        FakeDialogs dialogs;
        QVERIFY(!OpenInventory(file));
        QVERIFY(!MainDB()->IsConnected());
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages[0].Caption, QStringLiteral("Error"));
        // All missing tables go into one message. The order in the data row is the order expected
        // there, so tblVALESCRATES has to precede tblVALUES.
        QCOMPARE(dialogs.Messages[0].Text,
                 file + "\r\nis not a complete QIV inventory.\r\n\r\nMissing tables: " +
                     dropped.join(", "));
        // Refused before anything was written: journal mode and change counter included.
        QCOMPARE(ReadAll(file), before);
    }

    // A damaged file whose tables are all there but lack a column (an older tool rebuilt one):
    // refused with the columns named, before anything is written. Extra columns are fine.
    void openRefusesAFileThatLacksAColumn() {
        const QString file = NewFile();
        MakeFile(fkVersion2, file);
        // The copy through table x leaves out VALUE and takes the old table's name; tblCONDITION
        // loses DESCR. MY_OWN is an extra column and must not show up in the message.
        Execute(file,
                "CREATE TABLE x AS SELECT ID, ITEM_ID, VALTYPE_ID, VAL_DT FROM tblVALUES;"
                "DROP TABLE tblVALUES; ALTER TABLE x RENAME TO tblVALUES;"
                "ALTER TABLE tblCONDITION DROP COLUMN DESCR;"
                "ALTER TABLE tblITEMS ADD COLUMN MY_OWN TEXT");
        const QByteArray before = ReadAll(file);
        FakeDialogs dialogs;
        QVERIFY(!OpenInventory(file));
        QVERIFY(!MainDB()->IsConnected());
        // Compares the texts of all boxes, so one message has to name both columns, and no second
        // box may follow.
        QCOMPARE(dialogs.MessageTexts(),
                 QStringList{file + "\r\nis not a complete QIV inventory.\r\n\r\nMissing "
                                    "columns: tblCONDITION.DESCR, tblVALUES.VALUE"});
        QCOMPARE(ReadAll(file), before);

        // Only the names come back. VALUE returns without its NOT NULL and DEFAULT, and the
        // rebuilt table has no primary key, yet the file opens: the check looks for columns and
        // not for their definitions.
        Execute(file,
                "ALTER TABLE tblVALUES ADD COLUMN VALUE REAL;"
                "ALTER TABLE tblCONDITION ADD COLUMN DESCR TEXT");
        QVERIFY(OpenInventory(file));
        CloseConnection(MainDB());
    }

    void openReadOnlyFile() {
        const QString file = NewInventory();
        // Gives the open a reason to write, since it normally creates a missing index again.
        Execute(file, "DROP INDEX idx_tblIMAGES_ITEM_ID");
        // Root writes through permission bits: make the file immutable instead.
        const bool root = geteuid() == 0;
        if (root) {
            // A result other than 0 also covers a chattr that cannot be started or a file system
            // that does not know the flag; the test is then skipped rather than failed.
            if (QProcess::execute("chattr", {"+i", file}) != 0)
                QSKIP("chattr is not available");
        } else {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        }
        // Runs on every way out, also after a failed check. The connection is closed first and the
        // protection lifted after it; an immutable file would otherwise stay behind when the
        // temporary folder is removed.
        auto restore = qScopeGuard([&] {
            CloseConnection(MainDB());
            if (root)
                QProcess::execute("chattr", {"-i", file});
            else
                QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        });
        QVERIFY(OpenInventory(file));
        QVERIFY(MainDB()->IsConnected());
        QCOMPARE(CountItems(MainDB()), 0);
        // The missing index was not created and the open still succeeded, so index creation must
        // not be a condition for opening.
        QCOMPARE(Text(*MainDB(),
                      "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                      "'idx_tblIMAGES_ITEM_ID'"),
                 QStringLiteral("0"));
    }

    void openClosesTheCurrentInventory() {
        const QString first = NewInventory();
        const QString second = NewInventory();
        Execute(second, "INSERT INTO tblITEMS (DESCR) VALUES ('a'), ('b')");
        QVERIFY(OpenInventory(first));
        // Left unfinished on purpose, to show that opening another file is not held up by a
        // statement that still belongs to the old connection.
        TSQLite3Statement* leftover = MainDB()->Prepare("SELECT 1");
        Q_UNUSED(leftover);  // freed by the close that the next open does
        QVERIFY(OpenInventory(second));
        QCOMPARE(MainDB()->StatementCount(), 0);
        // The first inventory has no items, so two items prove that the connection now reads the
        // second file.
        QCOMPARE(CountItems(MainDB()), 2);
    }

    void fileChecks() {
        const QString file = NewInventory();
        QVERIFY(HasSQLiteHeader(file));
        QVERIFY(IsInventoryFile(file));
        QCOMPARE(ReadInventoryVersion(file), QStringLiteral("2"));
        QVERIFY(IsInventoryVersion(file, "2"));
        QVERIFY(!IsInventoryVersion(file, "1"));
        // Each check above opened the file through the check connection or looked at it directly;
        // none may keep it open.
        QVERIFY(!CheckDB()->IsConnected());

        // NewFile creates the folder but not the file, so the path is valid and still leads
        // nowhere.
        const QString missing = NewFile();
        QVERIFY(!IsInventoryFile(missing));
        QCOMPARE(ReadInventoryVersion(missing), QString());
        QVERIFY(!IsInventoryVersion(missing, "2"));
        QVERIFY(!QFile::exists(missing));  // checks never create files

        // Here the database can be opened but has no tblSYSCONSTS. The version then reads as empty
        // instead of raising an error.
        const QString plain = NewFile();
        MakeFile(fkNoSysConsts, plain);
        QCOMPARE(ReadInventoryVersion(plain), QString());
    }

    // ---- Queries ------------------------------------------------------------------------------
    void queriesTakeValuesAsValues() {
        const QString file = NewInventory();
        TSQLite3Database db;
        db.Open(file);
        QVERIFY(TableExists(&db, "tblITEMS"));
        QVERIFY(!TableExists(&db, "tblitems"));  // the stored names compare exactly
        // If the name were pasted into the SQL, the condition '1'='1' would match and the answer
        // would be true. Bound as a value, it is just a name that no table has.
        QVERIFY(!TableExists(&db, "tblITEMS' OR '1'='1"));
        QVERIFY(!TableExists(&db, "idx_tblIMAGES_ITEM_ID"));  // an index, not a table
        // Constant names are found in any letter case, because NAME is declared with NOCASE. Table
        // names just above are not.
        QCOMPARE(ReadSysConst(&db, "app_name"), QStringLiteral("QIV"));
        QCOMPARE(ReadSysConst(&db, "APP_NAME_FULL"), QString());
        QCOMPARE(ReadSysConst(&db, "NO_SUCH_NAME"), QString());
        QCOMPARE(ReadSysConst(&db, "x' OR NAME = 'APP_NAME"), QString());
    }

    void counts() {
        const QString file = NewInventory();
        TSQLite3Database db;
        // A connection that is not open and a null pointer both count as zero, so callers need no
        // check of their own.
        QCOMPARE(CountItems(&db), 0);
        QCOMPARE(CountItems(nullptr), 0);
        db.Open(file);
        // Three items, two images and one document: with different numbers, a function that
        // counted the wrong table would be noticed.
        db.Execute(
            "INSERT INTO tblITEMS (DESCR) VALUES ('a'), ('b'), ('c');"
            "INSERT INTO tblIMAGES (ITEM_ID) VALUES (1), (1);"
            "INSERT INTO tblDOCUMENTS (ITEM_ID) VALUES (2);");
        QCOMPARE(CountItems(&db), 3);
        QCOMPARE(CountImages(&db), 2);
        QCOMPARE(CountDocuments(&db), 1);
    }

    void valuationDatesAreUniqueAcrossItems() {
        const QString file = NewInventory();
        TSQLite3Database db;
        db.Open(file);
        db.Execute("INSERT INTO tblITEMS (DESCR) VALUES ('a'), ('b')");
        // One statement serves both inserts. It has to be reset after each step before values can
        // be bound again.
        std::unique_ptr<TSQLite3Statement> insert(
            db.Prepare("INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (?, ?, 5)"));
        insert->BindInt64(1, 1);
        BindDate(insert.get(), 2, 45000.25);
        // 101 is SQLITE_DONE, the result of a statement that ran to its end without returning a
        // row.
        QCOMPARE(insert->Step(), 101);
        insert->Reset();
        insert->BindInt64(1, 2);  // another item, the same moment
        BindDate(insert.get(), 2, 45000.25);
        QCOMPARE(insert->Step(), 19);  // SQLITE_CONSTRAINT
        insert->Reset();
        QCOMPARE(Text(db, "SELECT COUNT(*) FROM tblVALUES"), QStringLiteral("1"));
    }

    // ---- Dates --------------------------------------------------------------------------------
    void julianDates_data() {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QString>("sqliteText");  // the same moment for julianday()
        // Dates are days since 1899-12-30 with the time as a fraction: 36526 is the start of
        // 2000-01-01, and 0.5 is noon on day 0.
        QTest::newRow("2000-01-01 00:00") << 36526.0 << "2000-01-01 00:00:00";
        QTest::newRow("day 0 noon") << 0.5 << "1899-12-30 12:00:00";
        QTest::newRow("2023-06-15 18:00") << (45092.0 + 0.75) << "2023-06-15 18:00:00";
        // Before day 0 the fraction still counts forward from midnight: -18201 + 0.25 = -18200.75
        // is six in the morning of day -18201.
        QTest::newRow("1850-03-01 06:00") << (-18201.0 + 0.25) << "1850-03-01 06:00:00";
    }
    void julianDates() {
        QFETCH(double, dateTime);
        QFETCH(QString, sqliteText);
        TSQLite3Database db;
        db.Open(":memory:");
        // SQLite's own julianday() supplies the reference value, so the conversion is measured
        // against the database that will store it.
        std::unique_ptr<TSQLite3Statement> s(db.Prepare("SELECT julianday(?)"));
        s->BindText(1, sqliteText);
        QCOMPARE(s->Step(), 100);
        QCOMPARE(DateTimeToJulian(dateTime), s->ColumnDouble(0));
        // Checks the way back as well, since dates are read with the inverse function.
        QCOMPARE(JulianToDateTime(s->ColumnDouble(0)), dateTime);
    }

    void julianEpoch() {
        // Julian days begin at noon, so midnight ends in .5. The distance between the two counts
        // is 2451544.5 - 36526 = 2415018.5.
        QCOMPARE(DateTimeToJulian(36526.0), 2451544.5);
        QCOMPARE(JulianToDateTime(2451544.5), 36526.0);
    }

    void datesBindAndRead() {
        TSQLite3Database db;
        db.Open(":memory:");
        db.Execute("CREATE TABLE d (ID INTEGER PRIMARY KEY, DT REAL)");
        std::unique_ptr<TSQLite3Statement> insert(db.Prepare("INSERT INTO d (DT) VALUES (?)"));
        // 0.0 stands for "no date" and is stored as NULL, as the typeof check shows; ColumnDate
        // turns it back into 0.0. The third value has a fraction that binary numbers cannot hold
        // exactly.
        for (double value : {0.0, 36526.0, 45092.0 + 1.0 / 3}) {
            BindDate(insert.get(), 1, value);
            QCOMPARE(insert->Step(), 101);
            insert->Reset();
        }
        QCOMPARE(Rows(db, "SELECT typeof(DT) FROM d ORDER BY ID"),
                 QStringList({"null", "real", "real"}));
        QCOMPARE(Text(db, "SELECT DT FROM d WHERE ID = 2"), QStringLiteral("2451544.5"));
        std::unique_ptr<TSQLite3Statement> select(db.Prepare("SELECT DT FROM d ORDER BY ID"));
        QCOMPARE(select->Step(), 100);
        QCOMPARE(ColumnDate(select.get(), 0), 0.0);
        QCOMPARE(select->Step(), 100);
        QCOMPARE(ColumnDate(select.get(), 0), 36526.0);
        QCOMPARE(select->Step(), 100);
        // Adding the large Julian offset costs precision: near 2.46 million, neighbouring doubles
        // lie about 4.7e-10 apart. The limit of 1e-8 days is a little under a millisecond.
        QVERIFY(qAbs(ColumnDate(select.get(), 0) - (45092.0 + 1.0 / 3)) < 1e-8);
    }

    // ---- Companion folders --------------------------------------------------------------------
    void companionFolders_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("docs");
        QTest::addColumn<QString>("images");
        QTest::newRow("D/A/Home.db3") << "D/A/Home.db3"
                                      << "D/A/HomeDocs"
                                      << "D/A/HomeImages";
        // Only the last extension is cut off, so "Home.2024.db3" keeps its middle part. Cutting at
        // the first dot would give inventories of different years the same folders.
        QTest::newRow("two dots") << "Home.2024.db3"
                                  << "Home.2024Docs"
                                  << "Home.2024Images";
        QTest::newRow("no extension") << "Home"
                                      << "HomeDocs"
                                      << "HomeImages";
        // The dot belongs to the folder. A search for the last dot in the whole path would cut
        // "my.files/Home" down to "my".
        QTest::newRow("dotted folder") << "my.files/Home"
                                       << "my.files/HomeDocs"
                                       << "my.files/HomeImages";
    }
    void companionFolders() {
        QFETCH(QString, name);
        QFETCH(QString, docs);
        QFETCH(QString, images);
        // This root is only a name so far. CompanionFolders must work without it, and
        // PrepareCompanionFolders has to create it along with the folders inside.
        const QString root =
            QDir(m_dir.path()).absoluteFilePath("folders" + QString::number(++m_fileNumber));
        const QString file = root + "/" + name;
        QString dbFolder, docsFolder, imagesFolder;
        QVERIFY(CompanionFolders(file, dbFolder, docsFolder, imagesFolder));
        QCOMPARE(dbFolder, QFileInfo(file).absolutePath());
        QCOMPARE(docsFolder, root + "/" + docs);
        QCOMPARE(imagesFolder, root + "/" + images);
        QVERIFY(!QFileInfo::exists(docsFolder));  // computing creates nothing

        QVERIFY(PrepareCompanionFolders(file, dbFolder, docsFolder, imagesFolder));
        QVERIFY(QFileInfo(docsFolder).isDir());
        QVERIFY(QFileInfo(imagesFolder).isDir());
        QVERIFY(PrepareCompanionFolders(file, dbFolder, docsFolder, imagesFolder));  // again: fine
    }

    void companionFolderFailures() {
        QString dbFolder, docs, images;
        QVERIFY(!CompanionFolders(QString(), dbFolder, docs, images));
        // Without a file name there is nothing to derive the folders from, so both functions
        // answer false.
        QVERIFY(!PrepareCompanionFolders(QString(), dbFolder, docs, images));
        // A plain file where the images folder should go.
        const QString file = NewFile();
        QFile blocker(QFileInfo(file).absolutePath() + "/HomeImages");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A single folder that cannot be made turns the result to false, but docs is still filled
        // in, so the check after it can use the path.
        QVERIFY(!PrepareCompanionFolders(file, dbFolder, docs, images));
        QVERIFY(QFileInfo(docs).isDir());  // the other folder is still made
    }

    void currentInventory() {
        const QString file = NewFile();
        // The file is never created, so the three folders follow from the name alone and setting
        // the current inventory needs no open database.
        SetCurrentInventory(file);
        QCOMPARE(CurrentInventoryFile(), file);
        QCOMPARE(CurrentDocsFolder(), QFileInfo(file).absolutePath() + "/HomeDocs");
        QCOMPARE(CurrentImagesFolder(), QFileInfo(file).absolutePath() + "/HomeImages");
        QCOMPARE(CurrentDBFolder(), QFileInfo(file).absolutePath());
        ClearCurrentInventory();
        QCOMPARE(CurrentInventoryFile(), QString());
        QCOMPARE(CurrentDocsFolder(), QString());
    }

    // ---- Reference lists ----------------------------------------------------------------------
    void referenceListsSortedWithIDs() {
        const QString file = NewInventory();
        // IDs follow the order of insertion after the default row: zeta 2, Alpha 3, beta 4, Gamma
        // 5, _under 6, Ärger 7. The list is sorted differently, so an ID and a position cannot be
        // mixed up unnoticed.
        Execute(file,
                "INSERT INTO tblCATEGORIES (CODE) VALUES ('zeta'), ('Alpha'), ('beta'), "
                "('Gamma'), ('_under'), ('Ärger')");
        QVERIFY(OpenInventory(file));
        LoadReferenceLists(MainDB());
        const TCodeList& list = CategoriesList();
        QStringList shown;
        for (const TCodeEntry& entry : list)
            shown << QStringLiteral("%1=%2").arg(entry.Code).arg(entry.ID);
        // Letters compare as lower case, which puts '_' before 'a', while an upper-case comparison
        // would put it behind 'Z'. Only ASCII letters are folded, so Ärger comes after zeta.
        QCOMPARE(shown, QStringList({"!_NS=1", "_under=6", "Alpha=3", "beta=4", "Gamma=5", "zeta=2",
                                     "Ärger=7"}));
        // Positions count from 0, so Gamma is at 4. The next line's 4 is the ID of beta, which
        // stands at position 3.
        QCOMPARE(list.IndexOfCode("GAMMA"), 4);
        QCOMPARE(list.IDOf("BeTa"), 4);
        // 0 means not found; the IDs in these tables start at 1.
        QCOMPARE(list.IDOf("missing"), 0);
        QCOMPARE(list.CodeOf(2), QStringLiteral("zeta"));
        QCOMPARE(list.CodeOf(99), QString());
        // Checked first because FindByID returns a pointer that the next line follows.
        QVERIFY(list.FindByID(7));
        QCOMPARE(list.FindByID(7)->Code, QStringLiteral("Ärger"));
        QCOMPARE(list.FindByCode("nope"), nullptr);
        QCOMPARE(list.IndexOfID(1), 0);
    }

    void eachListReadsItsTable() {
        const QString file = NewInventory();
        // This list and the list of pointers below run in parallel: entry i of one belongs to
        // entry i of the other, so a change has to be made in both.
        const QStringList tables{"tblCATEGORIES",  "tblCONDITION", "tblDOCTYPES",
                                 "tblLOCATIONS",   "tblOWNERS",    "tblSUBCATEGORIES",
                                 "tblVALESCTYPES", "tblVALTYPES"};
        // arg replaces both places of %1, so each table gets a code that contains its own name. A
        // list loaded from the wrong table would show it.
        for (const QString& table : tables)
            Execute(file, QStringLiteral("INSERT INTO %1 (CODE) VALUES ('in %1')").arg(table));
        QVERIFY(OpenInventory(file));
        LoadReferenceLists(MainDB());
        const QList<TCodeList*> lists{&CategoriesList(),  &ConditionsList(), &DocTypesList(),
                                      &LocationsList(),   &OwnersList(),     &SubCategoriesList(),
                                      &ValEscTypesList(), &ValTypesList()};
        for (int i = 0; i < tables.size(); ++i) {
            QCOMPARE(lists[i]->Codes(), QStringList({"!_NS", "in " + tables[i]}));
            QCOMPARE(RefListForTable(tables[i]), lists[i]);
        }
        QCOMPARE(RefListForTable("tblITEMS"), nullptr);

        // One list reloads alone; a missing connection leaves the lists as they are.
        Execute(file, "INSERT INTO tblOWNERS (CODE) VALUES ('Me')");
        // Owners now hold the default, 'in tblOWNERS' and 'Me', which makes three. The other lists
        // are not read again.
        LoadOwners(MainDB());
        QCOMPARE(OwnersList().Count(), 3);
        CloseConnection(MainDB());
        // Neither a closed connection nor a null pointer empties the lists; the counts of three
        // and two are those from before.
        LoadReferenceLists(MainDB());
        LoadCategories(nullptr);
        QCOMPARE(OwnersList().Count(), 3);
        QCOMPARE(CategoriesList().Count(), 2);
    }

    void failedReloadKeepsNoCodesOfThePreviousInventory() {
        const QString first = NewInventory();
        // One table read before the failing one, the failing one itself, and one after it, each
        // with an old code that must not survive.
        for (const char* table : {"tblCATEGORIES", "tblOWNERS", "tblVALTYPES"})
            Execute(first, QStringLiteral("INSERT INTO %1 (CODE) VALUES ('OLD')").arg(table));
        QVERIFY(OpenInventory(first));
        LoadReferenceLists(MainDB());
        QCOMPARE(OwnersList().Count(), 2);
        CloseConnection(MainDB());

        // The second inventory's owners table cannot be read: the categories load, the owners
        // fail, and the lists after them are not read at all.
        const QString second = NewInventory();
        QVERIFY(OpenInventory(second));
        // Dropped after the open, because OpenInventory would refuse a file that lacks the table.
        MainDB()->Execute(QStringLiteral("DROP TABLE tblOWNERS"));
        QVERIFY_THROWS_EXCEPTION(ESQLite3Error, LoadReferenceLists(MainDB()));
        QCOMPARE(CategoriesList().Codes(), QStringList{"!_NS"});
        // Empty and not the earlier two: old codes with their IDs would point at wrong rows in the
        // new inventory. The value types were never reached and are empty too.
        QCOMPARE(OwnersList().Count(), 0);
        QCOMPARE(ValTypesList().Count(), 0);
        CloseConnection(MainDB());
    }

    // ---- Work tables and maintenance ----------------------------------------------------------
    void runSuffixAndWorkTables() {
        // The suffix is 'z' and the seconds since 1970 by the local clock's reading, with no shift
        // for the time zone: one full day is 86400 wherever the test runs. For the second date,
        // 1709251200 for the day plus 45005 for 12:30:05 gives 1709296205.
        QCOMPARE(RunSuffixAt(QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::LocalTime)),
                 QStringLiteral("z86400"));
        QCOMPARE(RunSuffixAt(QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5), Qt::LocalTime)),
                 QStringLiteral("z1709296205"));
        const QString suffix = RunSuffix();
        QVERIFY(suffix.startsWith('z'));
        QCOMPARE(RunSuffix(), suffix);  // fixed for the run
        // These five names are the ones ShutdownStorage clears away at the end of the run.
        QCOMPARE(WorkTableNames(),
                 QStringList({"tblTEMP" + suffix, "tblTEMP1" + suffix, "tblTEMP2" + suffix,
                              "tblTEMP3" + suffix, "tblTEMP4" + suffix}));
    }

    void dropTablesLike() {
        const QString file = NewInventory();
        TSQLite3Database db;
        db.Open(file);
        // One table name contains a double quote and a semicolon, so the DROP must quote names and
        // double the quote inside. The index has a matching name too, but only tables may be
        // dropped.
        db.Execute(
            "CREATE TABLE tblTEMPz100 (a); CREATE TABLE tblTEMP3z100 (a);"
            "CREATE TABLE \"tblTEMP4z100\"\"; x\" (a); CREATE TABLE tblTEMPz200 (a);"
            "CREATE TABLE tblTEMPORARYNOTES (a); CREATE INDEX tblTEMPz100_idx ON tblITEMS(ID);");
        // The pattern describes the beginning of a name: the table whose name goes on after z100
        // is dropped as well. Run z200 and the notes table do not match and stay.
        DropTablesLike(&db, "tblTEMP%z100");
        QCOMPARE(
            Rows(db, "SELECT name FROM sqlite_master WHERE name LIKE 'tblTEMP%' ORDER BY name"),
            QStringList({"tblTEMPORARYNOTES", "tblTEMPz100_idx", "tblTEMPz200"}));
        // The consolidation's pattern: every run's work tables (and anything else so named).
        DropTablesLike(&db, "tblTEMP%");
        QCOMPARE(Rows(db,
                      "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                      "'tblTEMP%'"),
                 QStringList());
        QVERIFY(TableExists(&db, "tblITEMS"));
        db.Close();
        // Had the connection been open, this prefix would match every table of the inventory;
        // closed or null, the call must simply return.
        DropTablesLike(&db, "tbl");  // not connected: nothing
        DropTablesLike(nullptr, "tbl");
    }

    void synchronizeCategories_data() {
        QTest::addColumn<QString>("categories");  // codes added, "code:descr" comma-separated
        QTest::addColumn<QString>("subCategories");
        QTest::addColumn<QStringList>("categoriesAfter");
        QTest::addColumn<QStringList>("subCategoriesAfter");
        // Each side receives what it lacks: Garden goes to the categories as ID 4 and Books to the
        // subcategories as ID 4. Tools and tools count as the same code, so neither is added or
        // changed.
        QTest::newRow("both ways")
            << "Books:Printed,Tools:Hand tools"
            << "tools:x,Garden:Outdoor"
            << QStringList({"1|!_NS|Not Specified / Unknown", "2|Books|Printed",
                            "3|Tools|Hand tools", "4|Garden|Outdoor"})
            << QStringList({"1|!_NS|Not Specified / Unknown", "2|tools|x", "3|Garden|Outdoor",
                            "4|Books|Printed"});
        // A code present on both sides keeps its own description on each: A stays 'a' here and
        // 'other' there.
        QTest::newRow("same codes")
            << "A:a,B:b"
            << "A:other,B:b" << QStringList({"1|!_NS|Not Specified / Unknown", "2|A|a", "3|B|b"})
            << QStringList({"1|!_NS|Not Specified / Unknown", "2|A|other", "3|B|b"});
        QTest::newRow("only defaults") << ""
                                       << "" << QStringList({"1|!_NS|Not Specified / Unknown"})
                                       << QStringList({"1|!_NS|Not Specified / Unknown"});
    }
    void synchronizeCategories() {
        QFETCH(QString, categories);
        QFETCH(QString, subCategories);
        QFETCH(QStringList, categoriesAfter);
        QFETCH(QStringList, subCategoriesAfter);
        const QString file = NewInventory();
        TSQLite3Database db;
        db.Open(file);
        auto insert = [&](const QString& table, const QString& codes) {
            std::unique_ptr<TSQLite3Statement> s(
                db.Prepare("INSERT INTO " + table + " (CODE, DESCR) VALUES (?, ?)"));
            // An empty text would otherwise split into one empty part and insert a row without a
            // code; skipping it leaves the tables with their default rows.
            for (const QString& pair : codes.split(',', Qt::SkipEmptyParts)) {
                s->BindText(1, pair.section(':', 0, 0));
                s->BindText(2, pair.section(':', 1));
                QCOMPARE(s->Step(), 101);
                s->Reset();
            }
        };
        insert("tblCATEGORIES", categories);
        insert("tblSUBCATEGORIES", subCategories);
        SynchronizeCategories(&db);
        QCOMPARE(Rows(db, "SELECT ID, CODE, DESCR FROM tblCATEGORIES ORDER BY ID"),
                 categoriesAfter);
        QCOMPARE(Rows(db, "SELECT ID, CODE, DESCR FROM tblSUBCATEGORIES ORDER BY ID"),
                 subCategoriesAfter);
        db.Close();
        SynchronizeCategories(&db);  // not connected: nothing
    }

    // Last: program end drops this run's work tables and lets go of every connection.
    void shutdownDropsThisRunsWorkTables() {
        const QString file = NewInventory();
        QVERIFY(OpenInventory(file));
        // Creates this run's five work tables on the open main connection. The two tables of
        // another run created after them show that shutdown drops by suffix and not by the common
        // beginning.
        for (const QString& table : WorkTableNames())
            MainDB()->Execute("CREATE TABLE " + table + " (a)");
        MainDB()->Execute("CREATE TABLE tblTEMPz1 (a); CREATE TABLE tblTEMP2z1 (a);");
        LoadReferenceLists(MainDB());
        QVERIFY(!CategoriesList().IsEmpty());
        // Called while the inventory is still open, since dropping the tables needs the
        // connection. Afterwards the file is read through a connection of its own.
        ShutdownStorage();
        QVERIFY(CategoriesList().IsEmpty());
        QCOMPARE(
            Rows(file, "SELECT name FROM sqlite_master WHERE name LIKE 'tblTEMP%' ORDER BY name"),
            QStringList({"tblTEMP2z1", "tblTEMPz1"}));
        // Storage is set up again because cleanup still asks for the check connection and
        // cleanupTestCase calls ShutdownStorage once more.
        InitStorage();
        QVERIFY(!MainDB()->IsConnected());
    }
};

QTEST_MAIN(TestInventoryDB)
#include "tst_inventorydb.moc"
