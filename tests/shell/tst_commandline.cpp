// The program's command line as a script meets it: an option QIV does not know ends it with the
// usage on standard error and 2, never a window; --list-reports lists the catalogue, and what it
// lists is what --export-report takes. Qt's own options still reach Qt.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "common/TestHelpers.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportList.h"
#include "reports/ReportsTestKit.h"
#include "shell/CommandLine.h"

namespace {

// Runs QIV without a display, with its settings and runtime folders in home: a QIV that tried
// to open its window would fail instead of answering.
TQivRun Run(const QStringList& args, const QString& home) {
    QProcessEnvironment extra;
    // HOME, the runtime folder and the settings file all point into home, so whatever the program
    // writes there can be found by FilesUnder.
    extra.insert(QStringLiteral("HOME"), home);
    extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    return RunQivWithoutDisplay(args, home + QStringLiteral("/QIV.ini"), extra, home);
}

// Lists files only, hidden ones included. The empty "run" folder the tests create therefore does
// not count, and an empty list means no file was left behind.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

}  // namespace

// The option rule is tested twice: UnknownOption is called directly for the many combinations, and
// QIV is run as a child process for what a script sees, namely exit code, both output streams and
// files left behind. The list of reports is compared with the catalogue in this process, and a
// line of it is then passed back to an export.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "args" is the command line without the program's name, and "reported" is the argument the
    // error must name. Rows with --help, --version or --list-reports show that an unknown option
    // wins over them, whichever comes first.
    void unknownOptionEndsWithTheUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reported");
        QTest::newRow("alone") << QStringList{"--bogus"} << "--bogus";
        QTest::newRow("one dash") << QStringList{"-x"} << "-x";
        QTest::newRow("a dash alone") << QStringList{"-"} << "-";
        QTest::newRow("before a file") << QStringList{"--bogus", "Home.db3"} << "--bogus";
        QTest::newRow("after a file") << QStringList{"Home.db3", "--open"} << "--open";
        QTest::newRow("a known one misspelt") << QStringList{"--versio"} << "--versio";
        // The argument is reported whole, not cut at the equals sign.
        QTest::newRow("with a value joined") << QStringList{"--help=yes"} << "--help=yes";
        QTest::newRow("beside --help") << QStringList{"--help", "--bogus"} << "--bogus";
        QTest::newRow("beside --version") << QStringList{"--bogus", "--version"} << "--bogus";
        QTest::newRow("beside --list-reports") << QStringList{"--list-reports", "--all"} << "--all";
        // --output is known only together with --export-report; alone it counts as unknown,
        // although its name is right.
        QTest::newRow("the export's options without the export")
            << QStringList{"--output", "x.pdf", "Home.db3"} << "--output";
        QTest::newRow("among the export's options")
            << QStringList{"--export-report", "frmReport030A", "--output",
                           "x.pdf",           "--quiet",       "Home.db3"}
            << "--quiet";
    }

    // Exit 2, the reason and the whole usage on standard error, nothing on standard output, and
    // nothing started: no settings file, no instance lock.
    void unknownOptionEndsWithTheUsage() {
        QFETCH(QStringList, args);
        QFETCH(QString, reported);
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("run"))));
        const TQivRun run = Run(args, home.path());
        QCOMPARE(run.Code, 2);
        QCOMPARE(run.Out, QByteArray());
        const QString err = QString::fromLocal8Bit(run.Err);
        // The reason comes first, then an empty line, then the usage: for --bogus the text begins
        // "Unknown option: --bogus", and "Usage:" stands two lines below.
        QVERIFY2(err.startsWith(QStringLiteral("Unknown option: ") + reported +
                                QStringLiteral("\n\nUsage: QIV [INVENTORY.db3]\n")),
                 qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("  --list-reports  ")), qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("Files of this copy:\n")));
        QCOMPARE(FilesUnder(home.path()), QStringList());
    }

    // Which arguments count as options QIV does not know; Qt's own, with their values, pass.
    void unknownOptionRule_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("a file") << QStringList{"Home.db3"} << "";
        QTest::newRow("every option of QIV")
            << QStringList{"--help", "-h", "--version", "--list-reports"} << "";
        QTest::newRow("an export")
            << QStringList{"--export-report", "frmReport030A", "--output", "a.csv",
                           "--format",        "csv",           "Home.db3"}
            << "";
        QTest::newRow("an export that may replace a database")
            << QStringList{"--export-report", "frmReport030A", "--output",
                           "a.pdf",           "--force",       "Home.db3"}
            << "";
        QTest::newRow("--force without an export")
            << QStringList{"--force", "Home.db3"} << "--force";
        // The argument after --export-report or --output is taken as its value even when it starts
        // with a dash, so "-odd" and "-out.pdf" are not judged as options.
        QTest::newRow("export values that look like options")
            << QStringList{"--export-report", "-odd", "--output", "-out.pdf", "Home.db3"} << "";
        QTest::newRow("Qt's options with their values")
            << QStringList{"-platform", "offscreen", "-style",   "fusion",
                           "-session",  "1234abc",   "Home.db3", "-reverse"}
            << "";
        QTest::newRow("Qt's options with two dashes or joined values")
            << QStringList{"--platform", "xcb", "-style=fusion", "-qmljsdebugger=port:1"} << "";
        // ":0" is used up as the value of -display, and the check goes on to --bogus.
        QTest::newRow("a Qt option's value is not a file")
            << QStringList{"-display", ":0", "--bogus"} << "--bogus";
        // -reverse takes no value, so "-x" is not swallowed but judged by itself.
        QTest::newRow("a Qt flag takes no value") << QStringList{"-reverse", "-x"} << "-x";
        QTest::newRow("a Qt flag with a value") << QStringList{"-reverse=1"} << "-reverse=1";
        // This option is accepted only with its value joined by an equals sign, as in the row with
        // -qmljsdebugger=port:1 above.
        QTest::newRow("the debugger's settings only joined")
            << QStringList{"-qmljsdebugger", "port:1"} << "-qmljsdebugger";
        QTest::newRow("first of several") << QStringList{"-a", "-b"} << "-a";
    }

    void unknownOptionRule() {
        QFETCH(QStringList, args);
        QFETCH(QString, unknown);
        QCOMPARE(UnknownOption(args), unknown);
    }

    // One line per report of the catalogue, in its order, and nothing on standard error; the
    // program needs no display, settings or inventory for it.
    void listReports() {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("run"))));
        // The second run names an inventory that does not exist in home. It must still succeed
        // with nothing on standard error, which shows that the file is not needed.
        for (const QStringList& args :
             {QStringList{"--list-reports"}, QStringList{"Home.db3", "--list-reports"}}) {
            const TQivRun run = Run(args, home.path());
            QCOMPARE(run.Code, 0);
            QCOMPARE(run.Err, QByteArray());
            const QStringList lines = QString::fromLocal8Bit(run.Out).split(QLatin1Char('\n'));
            // The output ends with a line break, so the split leaves an empty last part: three
            // reports would give four parts. That is why one is taken off the count below.
            QCOMPARE(lines.last(), QString());
            QCOMPARE(lines.size() - 1, int(ReportCatalogue().size()));
            for (size_t i = 0; i < ReportCatalogue().size(); ++i) {
                const TReport& report = ReportCatalogue()[i];
                // A tab separates name and title, and listedNamesExport relies on it when it
                // splits a line.
                QCOMPARE(lines.at(int(i)), report.Name() + QLatin1Char('\t') + report.Title());
            }
            QVERIFY(
                lines.contains(QStringLiteral("frmReport040A\tItems & Values by Category - All")));
            QVERIFY(!run.Out.contains("frmReport000"));
            // The child process must print exactly what ReportListText gives in this one, so
            // nothing is added on the way out.
            QCOMPARE(QString::fromLocal8Bit(run.Out), ReportListText());
        }
        QCOMPARE(FilesUnder(home.path()), QStringList());
    }

    // A name and a title read from the list are what the export takes.
    void listedNamesExport_data() {
        QTest::addColumn<int>("field");
        // The number is the position in a list line split at the tab: 0 before it, 1 after it.
        QTest::newRow("component name") << 0;
        QTest::newRow("title") << 1;
    }

    void listedNamesExport() {
        QFETCH(int, field);
        TQivTestEnv env;
        const QString inventory = env.Path(QStringLiteral("Home.db3"));
        {
            // The inner block ends the life of this database object before the child process opens
            // the same file.
            TSQLite3Database db;
            rpttest::MakeInventory(db, inventory,
                                   QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES (1, "
                                                  "'Hammer');"));
        }
        const TQivRun list = Run({QStringLiteral("--list-reports")}, env.Dir.path());
        QCOMPARE(list.Code, 0);
        // Takes the third line, index 2, so the catalogue must hold at least three reports.
        const QString line = QString::fromLocal8Bit(list.Out).split(QLatin1Char('\n')).at(2);
        const QString name = line.split(QLatin1Char('\t')).at(field);
        const QString csv = env.Path(QStringLiteral("out.csv"));
        const TQivRun run = Run(
            {QStringLiteral("--export-report"), name, QStringLiteral("--output"), csv, inventory},
            env.Dir.path());
        QVERIFY2(run.Code == 0, run.Err.constData());
        // QFileInfo gives size 0 for a missing file as well, so this one check covers both no file
        // and an empty one.
        QVERIFY(QFileInfo(csv).size() > 0);
    }
};

// No QApplication is needed, as the tests create no widgets of their own and the program runs as a
// child process; they can run on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
