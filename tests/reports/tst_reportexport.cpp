// The command line export: a real QIV process writing a PDF and a CSV of a real inventory with
// the report's stored parameters, the exit codes, and an inventory and settings file left as
// they were.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "common/DrivenQiv.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportsTestKit.h"

using namespace rpttest;

namespace {

const QString kItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, OWNER_ID) VALUES "
    "(1, 'Hammer, claw', 2, 2), (2, 'Saw \"Pro\"', 2, 1), (3, 'Novel\nfirst edition', 3, 1);"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2459000.5, 10.5), (2, "
    "2459001.5, 20), (3, 2459002.5, 30);");

QByteArray Hash(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString QivProgram() {
    return QStringLiteral(QIV_BIN_DIR) + QStringLiteral("/QIV");
}

struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

TRun RunQiv(const QStringList& args, const QString& ini) {
    const TQivRun run = RunQivWithoutDisplay(args, ini);
    return {run.Code, QString::fromUtf8(run.Out), QString::fromUtf8(run.Err)};
}

// Splits RFC 4180 text into rows of fields.
QList<QStringList> ParseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

}  // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pdfAndCsvFromTheProgram();
    void usageAndFailures_data();
    void usageAndFailures();
    void outputOverTheInventoryIsRefused_data();
    void outputOverTheInventoryIsRefused();
    void walOfAnotherProgramIsLeftAlone();
    void anotherInventoryOrDatabaseIsNotReplaced();
    void pdfMemoryDoesNotGrowWithTheReport();
};

void TestReportExport::pdfAndCsvFromTheProgram() {
    if (!QFile::exists(QivProgram()))
        QSKIP("the QIV program is not built");
    TQivTestEnv env;
    const QString file = env.Path("Home.db3");
    TSQLite3Database open;  // QIV itself has the inventory open meanwhile
    MakeInventory(open, file, kItems);
    open.Execute("PRAGMA journal_mode=WAL;");
    // Stored parameters of the first instance: a super-title and the "NO OWNER" flag.
    const QByteArray settings =
        "[1-frmReport030A]\r\nrptINCLUDE_SUPERTITLE=1\r\nrptSUPER_TITLE=Insurance "
        "schedule\r\nrptAll=0\r\nrptNoOwner=1\r\n";
    WriteTextFile(env.SettingsFile(), settings);
    const QByteArray before = Hash(file);

    const QString pdf = env.Path("out.pdf");
    TRun run =
        RunQiv({"--export-report", "frmReport030A", "--output", pdf, file}, env.SettingsFile());
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    QVERIFY(run.Err.isEmpty());
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {"-raw", pdf, "-"});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* s :
             {"Insurance schedule", "Concise: Items & Values by Category - All",
              "Filtered by: NO OWNER", "Sub-Total for BOOKS", "GRAND TOTAL:", "1 / 1"})
            QVERIFY2(text.contains(s), qPrintable(QString(s) + "\n" + text));
        QVERIFY(!text.contains("Hammer"));
    } else {
        QVERIFY(QFile(pdf).size() > 1000);
    }

    // By title, as CSV (the format follows the file name).
    const QString csv = env.Path("out.csv");
    run = RunQiv({"--export-report", "Full Details by Owner - All", "--output", csv, file},
                 env.SettingsFile());
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(f.readAll()));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].mid(0, 3), (QStringList{"ID", "DESCR", "CATEGORY"}));
    QCOMPARE(rows[0].size(), 22);
    QStringList descriptions;
    for (int i = 1; i < rows.size(); ++i) descriptions << rows[i][1];
    QCOMPARE(descriptions, (QStringList{"Novel\nfirst edition", "Saw \"Pro\"", "Hammer, claw"}));
    QCOMPARE(rows[3][10], QString("10.50"));  // money: two decimals

    // Nothing written into the inventory or the settings file, no instance counted.
    open.Close();
    QCOMPARE(Hash(file), before);
    QFile ini(env.SettingsFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), settings);
}

void TestReportExport::usageAndFailures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"--export-report", "frmReport010", "INV"} << 2
                               << "Usage: QIV --export-report";
    QTest::newRow("unknown report")
        << QStringList{"--export-report", "frmReport099", "--output", "OUT.pdf", "INV"} << 2
        << "No report is named \"frmReport099\"";
    QTest::newRow("bad format")
        << QStringList{"--export-report", "frmReport010", "--output", "OUT.pdf",
                       "--format",        "xls",          "INV"}
        << 2 << "--format must be pdf or csv.";
    QTest::newRow("two files") << QStringList{"--export-report", "frmReport010", "--output",
                                              "OUT.pdf",         "INV",          "INV"}
                               << 2 << "Only one inventory file";
    QTest::newRow("not an inventory")
        << QStringList{"--export-report", "frmReport010", "--output", "OUT.pdf", "TEXT"} << 1
        << "is not a QIV inventory file";
    // The SQLite header and then garbage: SQLite itself refuses it; the export says so.
    QTest::newRow("damaged file")
        << QStringList{"--export-report", "frmReport010", "--output", "OUT.pdf", "DAMAGED"} << 1
        << "is not a QIV inventory file of version 2: SQLite3 error: file is not a database";
    QTest::newRow("missing file") << QStringList{"--export-report", "frmReport010", "--output",
                                                 "OUT.pdf", "NONE"}
                                  << 1 << "is not a QIV inventory file";
    QTest::newRow("output folder missing")
        << QStringList{"--export-report", "frmReport010", "--output", "NOFOLDER", "INV"} << 1
        << "no/such/folder.pdf";
}

void TestReportExport::usageAndFailures() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    TQivTestEnv env;
    {
        TSQLite3Database db;
        MakeInventory(db, env.Path("inv.db3"), kItems);
    }
    WriteTextFile(env.Path("text.db3"), "just text");
    WriteTextFile(env.Path("damaged.db3"),
                  QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
    for (QString& a : args) {
        a.replace("DAMAGED", env.Path("damaged.db3"));
        a.replace("INV", env.Path("inv.db3"));
        a.replace("TEXT", env.Path("text.db3"));
        a.replace("NONE", env.Path("none.db3"));
        a.replace("NOFOLDER", env.Path("no/such/folder.pdf"));
        a.replace("OUT", env.Path("out"));
    }
    QString errors;
    QCOMPARE(ExportReport(QStringList{"QIV"} + args, errors), code);
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY(!QFile::exists(env.Path("out.pdf")));
    QVERIFY(!QFile::exists(env.Path("no/such/folder.pdf")));
}

void TestReportExport::outputOverTheInventoryIsRefused_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the inventory") << "Home.db3"
                                   << "is the inventory itself.";
    QTest::newRow("through ..") << "HomeDocs/../Home.db3"
                                << "is the inventory itself.";
    QTest::newRow("a hard link to it") << "hard.pdf"
                                       << "is the inventory itself.";
    QTest::newRow("a symbolic link to it") << "soft.pdf"
                                           << "is the inventory itself.";
    QTest::newRow("its WAL") << "Home.db3-wal"
                             << "is a journal file of the inventory.";
    QTest::newRow("its shared memory") << "Home.db3-shm"
                                       << "is a journal file of the inventory.";
    QTest::newRow("its journal, not there yet") << "Home.db3-journal"
                                                << "is a journal file of the inventory.";
    QTest::newRow("the settings file") << "QIV.ini"
                                       << "is the settings file.";
    QTest::newRow("a link to the settings file") << "ini.pdf"
                                                 << "is the settings file.";
    QTest::newRow("in the documents folder") << "HomeDocs/ITM1-DOC1.pdf"
                                             << "lies inside the inventory's documents folder.";
    QTest::newRow("below the images folder") << "HomeImages/old/x.pdf"
                                             << "lies inside the inventory's images folder.";
    QTest::newRow("a link into the images folder") << "pictures/new.pdf"
                                                   << "lies inside the inventory's images folder.";
}

// The export never writes over the inventory, its journals, the settings file or the files of
// its folders, whatever name leads there: it exits 1, says why and leaves every file as it was.
void TestReportExport::outputOverTheInventoryIsRefused() {
    if (!QFile::exists(QivProgram()))
        QSKIP("the QIV program is not built");
    QFETCH(QString, output);
    QFETCH(QString, reason);
    TQivTestEnv env;
    const QString file = env.Path("Home.db3");
    TSQLite3Database open;  // QIV has it open: its -wal and -shm exist
    MakeInventory(open, file, kItems);
    open.Execute("PRAGMA journal_mode=WAL; UPDATE tblITEMS SET NOTES = 'kept';");
    WriteTextFile(env.SettingsFile(), "[1-frmReport030A]\r\nrptAll=1\r\n");
    QVERIFY(QDir().mkpath(env.Path("HomeDocs")));
    QVERIFY(QDir().mkpath(env.Path("HomeImages/old")));
    WriteTextFile(env.Path("HomeDocs/ITM1-DOC1.pdf"), "a receipt");
    QVERIFY(::link(QFile::encodeName(file).constData(),
                   QFile::encodeName(env.Path("hard.pdf")).constData()) == 0);
    QVERIFY(QFile::link(file, env.Path("soft.pdf")));
    QVERIFY(::link(QFile::encodeName(env.SettingsFile()).constData(),
                   QFile::encodeName(env.Path("ini.pdf")).constData()) == 0);
    QVERIFY(QFile::link(env.Path("HomeImages"), env.Path("pictures")));

    const QStringList kept{file, file + "-wal", file + "-shm", env.SettingsFile(),
                           env.Path("HomeDocs/ITM1-DOC1.pdf")};
    QList<QByteArray> before;
    for (const QString& f : kept) before << Hash(f);
    const QString target = env.Path(output);
    const bool existed = QFileInfo::exists(target);

    const TRun run =
        RunQiv({"--export-report", "frmReport030A", "--output", target, file}, env.SettingsFile());
    QCOMPARE(run.Code, 1);
    QVERIFY2(run.Err.contains(reason) && run.Err.contains("Nothing was written."),
             qPrintable(run.Err));
    for (int i = 0; i < kept.size(); ++i) QVERIFY2(Hash(kept[i]) == before[i], qPrintable(kept[i]));
    QCOMPARE(QFileInfo::exists(target), existed);
    QCOMPARE(QDir(env.Path("HomeImages/old")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(Rows(open, "SELECT COUNT(*) FROM tblITEMS WHERE NOTES = 'kept'"), QStringList{"3"});
}

// A WAL that another program left (or is writing) stays as it is: the export reads through a
// read-only connection, which never checkpoints or deletes it.
void TestReportExport::walOfAnotherProgramIsLeftAlone() {
    if (!QFile::exists(QivProgram()))
        QSKIP("the QIV program is not built");
    TQivTestEnv env;
    const QString file = env.Path("Home.db3");
    {
        TSQLite3Database writer;
        MakeInventory(writer, file, kItems);
        writer.Execute("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        writer.Execute("UPDATE tblITEMS SET DESCR = DESCR || ' (in the WAL)';");
        // Closes like a program that was killed: the commits stay in the WAL.
        sqlite3_db_config(writer.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    QVERIFY(QFileInfo(file + "-wal").size() > 0);
    const QByteArray fileBefore = Hash(file);
    const QByteArray walBefore = Hash(file + "-wal");

    const QString csv = env.Path("out.csv");
    const TRun run =
        RunQiv({"--export-report", "Full Details by Owner - All", "--output", csv, file},
               env.SettingsFile());
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    QCOMPARE(Hash(file), fileBefore);
    QCOMPARE(Hash(file + "-wal"), walBefore);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Hammer, claw (in the WAL)"));
}

// Another inventory, open in a real running QIV, is never replaced by a report, --force or not,
// nor is its WAL; another program's SQLite database only with --force; an ordinary file is
// replaced as before. The running QIV keeps working on its file, which stays whole.
void TestReportExport::anotherInventoryOrDatabaseIsNotReplaced() {
    if (!QFile::exists(QivProgram()))
        QSKIP("the QIV program is not built");
    TQivTestEnv env;
    const QString home = env.Path("Home.db3");
    const QString other = env.Path("Other.db3");
    const QString plain = env.Path("addresses.sqlite");
    {
        TSQLite3Database db;
        MakeInventory(db, home, kItems);
    }
    {
        TSQLite3Database db;
        MakeInventory(db, other, kItems);
    }
    {
        // Another program's database, as plain SQLite writes it.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(plain).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TABLE people (name TEXT); INSERT INTO people "
                              "VALUES ('Ann');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    WriteTextFile(env.Path("notes.txt"), "old notes");
    QVERIFY(QFile::link(other, env.Path("latest.pdf")));
    const QString settings = env.Path("running.ini");
    TDrivenQiv::WriteQuietSettings(settings);
    TDrivenQiv running(settings, env.Dir.path());
    QVERIFY2(running.Start(other), qPrintable(running.LogTail()));
    QCOMPARE(running.Ask("describe 1 Kept by the running QIV"), QString("done unsaved"));
    QCOMPARE(running.Ask("save"), QString("done"));
    QVERIFY(QFileInfo::exists(other + "-wal"));

    const struct {
        const char* Name;
        QString Output;
        bool Force;
        int Code;
        QString Reason;  // "" when it is written
    } cases[] = {
        {"another inventory", other, false, 1, other + " is a QIV inventory. Nothing was written."},
        {"another inventory, forced", other, true, 1, "is a QIV inventory."},
        {"a link to another inventory", env.Path("latest.pdf"), true, 1, "is a QIV inventory."},
        {"another inventory's WAL", other + "-wal", true, 1,
         "is a journal file of the database " + other + "."},
        {"another inventory's journal, not there", other + "-journal", true, 1,
         "is a journal file of the database"},
        {"another program's database", plain, false, 1,
         plain + " is an SQLite database; give --force to replace it with the report. Nothing "
                 "was written."},
        {"another program's database, forced", plain, true, 0, ""},
        {"an ordinary file", env.Path("notes.txt"), false, 0, ""},
    };
    for (const auto& c : cases) {
        const bool existed = QFileInfo::exists(c.Output);
        const QByteArray before = existed ? Hash(c.Output) : QByteArray();
        QStringList args{"--export-report", "frmReport030A", "--output", c.Output};
        if (c.Force)
            args << "--force";
        const TRun run = RunQiv(args << home, env.SettingsFile());
        QVERIFY2(run.Code == c.Code, qPrintable(QString(c.Name) + ": " + run.Err));
        if (c.Reason.isEmpty()) {
            QFile written(c.Output);
            QVERIFY2(written.open(QIODevice::ReadOnly), c.Name);
            QVERIFY2(written.read(5) == "%PDF-", c.Name);
            continue;
        }
        QVERIFY2(run.Err.contains(c.Reason), qPrintable(QString(c.Name) + ": " + run.Err));
        QCOMPARE(QFileInfo::exists(c.Output), existed);
        if (existed)
            QVERIFY2(Hash(c.Output) == before, c.Name);
    }

    // The running QIV still has its file and its locks: it reads, writes and ends cleanly.
    QCOMPARE(running.Ask("descr 1"), QString("text Kept by the running QIV"));
    QCOMPARE(running.Ask("describe 2 Saved after the exports"), QString("done unsaved"));
    QCOMPARE(running.Ask("save"), QString("done"));
    running.Quit();
    TSQLite3Database check;
    check.OpenReadOnly(other);
    QCOMPARE(Rows(check, "PRAGMA integrity_check"), QStringList{"ok"});
    QCOMPARE(Rows(check, "SELECT DESCR FROM tblITEMS WHERE ID IN (1, 2) ORDER BY ID"),
             (QStringList{"Kept by the running QIV", "Saved after the exports"}));
}

// The full-details PDF of 5,000 items (1,667 pages) needs hardly more memory than that of 500:
// each page is painted and forgotten, never held until the end. Each export is a QIV process
// of its own, so that neither inherits the other's memory.
void TestReportExport::pdfMemoryDoesNotGrowWithTheReport() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer holds freed memory back: peaks say nothing there");
#endif
    if (!QFile::exists(QivProgram()))
        QSKIP("the QIV program is not built");
    TQivTestEnv env;
    // The largest peak of the children waited for so far, in kB.
    auto childrenPeakKb = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return long(usage.ru_maxrss);
    };
    auto peakKb = [&](int items) {
        const QString file = env.Path(QString("inv%1.db3").arg(items));
        {
            TSQLite3Database db;
            MakeInventory(db, file, ManyItemsSql(items));
        }
        const TRun run = RunQiv({"--export-report", "frmReport060A", "--output",
                                 env.Path(QString("out%1.pdf").arg(items)), file},
                                env.SettingsFile());
        if (run.Code != 0)
            qWarning().noquote() << run.Err;
        return childrenPeakKb();
    };
    const long small = peakKb(500);
    const long large = peakKb(5000);
    qInfo("peak memory: %ld kB at 500 items, %ld kB at 5,000 items", small, large);
    QVERIFY2(large - small < 16 * 1024, qPrintable(QString("%1 kB more").arg(large - small)));
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
