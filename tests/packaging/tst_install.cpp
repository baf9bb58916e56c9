// The installed program: `cmake --install` into a temporary prefix gives the layout a desktop
// expects (programs, help books, menu entry, icon, AppStream file that validates), the installed
// QIV finds its help and Uplatch there and Uplatch finds QIV; --help and --version of both
// programs answer without a window or a running instance, in the build tree and installed.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Platform.h"

namespace {

// Installs the build into a temporary prefix once, then compares that copy with the portable one
// in the build folder. Part of the test looks at files: layout, icon sizes, help books, and the
// desktop and AppStream data with their validators. The rest starts QIV and Uplatch with --help or
// --version and reads the paths and versions they print. Programs under test go through Run, which
// gives them a private home and no display, while helper tools go through RunTool in the normal
// environment. The prefix and the version set by initTestCase feed the data tables as well as the
// checks.
const QString kAppId = QStringLiteral("example.qivara.qiv");
// Ends in a slash, so file names are appended directly.
const QString kBin = QStringLiteral(QIV_BIN_DIR) + QLatin1Char('/');

// Code is -1 unless the process ended normally, so a default TRun already stands for a failed run.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs a program as a user would from a terminal without a display: a program that tried to
// open a window would fail. Its settings and runtime folders are the test's own.
TRun Run(const QString& program, const QStringList& args, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing QT_QPA_PLATFORM matters as much as removing the display: a setting such as
    // "offscreen" inherited from the test run would let a program open a window unnoticed. QIV_INI
    // goes too, so that a value from the caller's environment cannot influence the run.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QIV_INI"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    // programFindsItsFiles_data builds the settings path it expects from this folder, so the two
    // must change together.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    // helpAndVersion looks for leftover files in this same folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Also false when the program could not be started; the caller then sees code -1 and empty
    // texts.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Unlike Run, leaves the environment as it is, because cmake and the validators are not what is
// being tested. A timeout or a failed start gives the default TRun with code -1.
TRun RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The value after "  name" in the "Files of this copy" part of QIV's usage text.
QString UsageFile(const QString& usage, const QString& name) {
    // The line "  settings   /home/a/QIV.ini" gives "/home/a/QIV.ini" for the name "settings".
    // Names and paths may contain spaces, as "update checker" does, since the value runs to the
    // end of the line. A name that is not listed gives an empty string, which fails the
    // comparisons.
    const QRegularExpression line(
        QStringLiteral("^  ") + QRegularExpression::escape(name) + QStringLiteral(" +(\\S.*)$"),
        QRegularExpression::MultilineOption);
    return line.match(usage).captured(1);
}

// Paths keep their leading slash: below "/p/Help", the file "/p/Help/qiv/index.html" is listed as
// "/qiv/index.html". The folder must be passed without a trailing slash. A folder that does not
// exist gives an empty list.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(folder.size());
    // helpAndVersion compares two listings as a whole, so their order must not depend on the file
    // system.
    files.sort();
    return files;
}

// Gives empty text for a file that cannot be opened, so the searches in it fail.
QString ReadText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The test functions share one installed copy and do not change it. Data functions run after
// initTestCase, so their rows can already use the prefix and the version.
class TestInstall : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_prefixDir;
    QTemporaryDir m_home;
    // The path of m_prefixDir with a slash added. Installed() depends on that slash, and
    // helpAndVersion_data uses the string to tell the two copies apart.
    QString m_prefix;
    QString m_fileVersion;

    QString Installed(const QString& relative) const { return m_prefix + relative; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_prefixDir.isValid() && m_home.isValid());
        m_prefix = m_prefixDir.path() + QLatin1Char('/');
        const TRun install = RunTool(QStringLiteral(QIV_CMAKE_COMMAND),
                                     {QStringLiteral("--install"), QStringLiteral(QIV_BUILD_DIR),
                                      QStringLiteral("--prefix"), m_prefixDir.path()});
        QVERIFY2(install.Code == 0, qPrintable(install.Out + install.Err));
        m_fileVersion =
            platform::VersionValue(kBin + QStringLiteral("QIV"), QStringLiteral("FileVersion"));
        // An empty version would weaken later checks: the expected output would shrink to "QIV "
        // and a line break, and the release searched for to version="".
        QVERIFY(!m_fileVersion.isEmpty());
    }

    void installedLayout_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << "bin/QIV" << true;
        QTest::newRow("update checker") << "lib/qiv/Uplatch" << true;
        QTest::newRow("its configuration") << "lib/qiv/Uplatch.dat" << false;
        QTest::newRow("general book") << "share/qiv/Help/qiv/index.html" << false;
        QTest::newRow("getting started") << "share/qiv/Help/qivgsg/context.map" << false;
        QTest::newRow("reference guide") << "share/qiv/Help/qivrefg/index.html" << false;
        QTest::newRow("menu entry") << "share/applications/" + kAppId + ".desktop" << false;
        QTest::newRow("AppStream") << "share/metainfo/" + kAppId + ".metainfo.xml" << false;
        QTest::newRow("scalable icon")
            << "share/icons/hicolor/scalable/apps/" + kAppId + ".svg" << false;
        QTest::newRow("file type") << "share/mime/packages/" + kAppId + ".xml" << false;
        QTest::newRow("manual page") << "share/man/man1/QIV.1.gz" << false;
    }

    void installedLayout() {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        const QFileInfo info(Installed(file));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        // Compared in both directions, so a data file installed with execute permission fails just
        // as a program without it does.
        QCOMPARE(info.isExecutable(), executable);
        QVERIFY(info.size() > 0);
    }

    // Every book file the build tree runs with (the pages, the help collection built from
    // them and the starter inventory beside them), and nothing of the build rules.
    void helpBooksComplete() {
        const QStringList installed = FilesUnder(Installed(QStringLiteral("share/qiv/Help")));
        // Checks one direction, that nothing of the build tree's help is lost. The loop after it
        // checks the other by file type only, so an additional page is accepted but a stray build
        // file is not.
        for (const QString& file : FilesUnder(kBin + QStringLiteral("Help")))
            QVERIFY2(installed.contains(file), qPrintable(file));
        for (const QString& file : installed)
            QVERIFY2(
                file.endsWith(QLatin1String(".html")) || file.endsWith(QLatin1String(".map")) ||
                    file.endsWith(QLatin1String(".css")) || file.endsWith(QLatin1String(".png")) ||
                    file.endsWith(QLatin1String(".qch")) || file.endsWith(QLatin1String(".qhc")) ||
                    file == QLatin1String("/Starter.db3"),
                qPrintable(file));
    }

    // Each PNG lies in the folder of its size.
    void iconSizes() {
        // Both %1 in the path take the same number, so 48 gives "48x48". A file that is absent or
        // cannot be decoded loads as a null image and is reported by its path.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString file =
                Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size)) + kAppId +
                QStringLiteral(".png");
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            QCOMPARE(image.size(), QSize(size, size));
        }
    }

    void desktopEntry() {
        const QString file = Installed("share/applications/" + kAppId + ".desktop");
        const QString text = ReadText(file);
        // The line breaks on both sides make this a match of the whole line. %f stands for the one
        // file the desktop passes when the user opens an inventory.
        QVERIFY(text.contains(QStringLiteral("\nExec=QIV %f\n")));
        // A bare name without folder or ending, which the desktop looks up in the icon theme;
        // iconSizes and installedLayout check the files stored under that name.
        QVERIFY(text.contains(QStringLiteral("\nIcon=") + kAppId + QLatin1Char('\n')));
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");
        const TRun check = RunTool(validator, {file});
        // Warnings can come with exit code 0, so the output has to be empty too.
        QVERIFY2(check.Code == 0 && check.Out.isEmpty(), qPrintable(check.Out + check.Err));
    }

    // The metainfo validates alone and together with the desktop entry and icon it names, and
    // its release is the version the program carries.
    void appstreamValidates() {
        const QString tool = QStandardPaths::findExecutable("appstreamcli");
        QVERIFY2(!tool.isEmpty(), "appstreamcli (appstream) is missing");
        const QString file = Installed("share/metainfo/" + kAppId + ".metainfo.xml");
        // The first call sees the metainfo alone, the second the whole prefix. Neither uses the
        // network.
        for (const QStringList& args :
             {QStringList{"validate", "--no-net", file},
              QStringList{"validate-tree", "--no-net", m_prefixDir.path()}}) {
            const TRun check = RunTool(tool, args);
            QVERIFY2(check.Code == 0, qPrintable(args.first() + ": " + check.Out + check.Err));
        }
        // The closing quote keeps version 1.2 from matching a release 1.2.1.
        QVERIFY(ReadText(file).contains(QStringLiteral("<release version=\"") + m_fileVersion +
                                        QLatin1Char('"')));
    }

    // Where each copy finds its settings, help and update checker (the usage text names the
    // paths the program uses).
    void programFindsItsFiles_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("uplatch");
        // The installed copy must use the user's configuration folder even though the test could
        // write to the prefix. The build tree copy keeps its settings beside the program.
        const QString config = m_home.path() + QStringLiteral("/config/QIV/QIV.ini");
        QTest::newRow("installed (a writable prefix too)")
            << Installed("bin/QIV") << config << Installed("share/qiv/Help/")
            << Installed("lib/qiv/Uplatch");
        QTest::newRow("build tree (portable)")
            << kBin + "QIV" << kBin + "QIV.ini" << kBin + "Help/" << kBin + "Uplatch";
    }

    void programFindsItsFiles() {
        QFETCH(QString, program);
        QFETCH(QString, settings);
        QFETCH(QString, help);
        QFETCH(QString, uplatch);
        const TRun run = Run(program, {QStringLiteral("--help")}, m_home.path());
        QCOMPARE(run.Code, 0);
        // The expected path is normalized before comparing, so the program has to print it without
        // ".." or doubled slashes. The help folder below is compared as it stands, because
        // normalizing would remove the trailing slash it must have.
        QCOMPARE(UsageFile(run.Out, QStringLiteral("settings")), QDir::cleanPath(settings));
        QCOMPARE(UsageFile(run.Out, QStringLiteral("help")), help);
        QCOMPARE(UsageFile(run.Out, QStringLiteral("update checker")), QDir::cleanPath(uplatch));
        // A right path in the usage text is not enough; the book and the update checker must
        // really be there.
        QVERIFY(QFileInfo(help + QStringLiteral("qivrefg/index.html")).isFile());
        QVERIFY(QFileInfo(uplatch).isExecutable());
    }

    // Uplatch reads the version of the QIV its configuration names, installed and portable.
    void uplatchFindsQiv_data() {
        QTest::addColumn<QString>("uplatch");
        QTest::addColumn<QString>("qiv");
        QTest::newRow("installed") << Installed("lib/qiv/Uplatch") << Installed("bin/QIV");
        QTest::newRow("build tree") << kBin + "Uplatch" << kBin + "QIV";
    }

    void uplatchFindsQiv() {
        QFETCH(QString, uplatch);
        QFETCH(QString, qiv);
        // The second line of the output can only be right if Uplatch read its configuration, found
        // that QIV and got its version. The path is expected in normalized form, so no ".." from a
        // relative entry may remain.
        const TRun run = Run(uplatch, {QStringLiteral("--version")}, m_home.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(
            run.Out,
            QStringLiteral("Uplatch 1.0\nQIV %1 (%2)\n").arg(m_fileVersion, QDir::cleanPath(qiv)));
    }

    void helpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QStringList>("mentions");
        const QStringList qivUsage{"--export-report", "--version", "--help", "QIV_INI"};
        const QString qivVersion = QStringLiteral("QIV ") + m_fileVersion + QLatin1Char('\n');
        for (const QString& program : {kBin + "QIV", Installed("bin/QIV")}) {
            // Only labels the row, so that the two copies have distinct names in the test log.
            const QString where = program.startsWith(m_prefix) ? "installed " : "";
            QTest::addRow("%sQIV --help", qPrintable(where))
                << program << QStringList{"--help"} << "Usage: QIV [INVENTORY.db3]\n"
                << qivUsage;
            QTest::addRow("%sQIV --version", qPrintable(where))
                << program << QStringList{"--version"} << qivVersion
                << QStringList{"Copyright (C) Qivara Software"};
        }
        QTest::newRow("-h") << kBin + "QIV" << QStringList{"-h"} << "Usage: QIV" << qivUsage;
        // The test creates no Home.db3: the version must be printed without the inventory being
        // opened.
        QTest::newRow("with a file")
            << kBin + "QIV" << QStringList{"Home.db3", "--version"} << qivVersion << QStringList{};
        // Asking for both gives the usage text, although --version comes first.
        QTest::newRow("help wins")
            << kBin + "QIV" << QStringList{"--version", "--help"} << "Usage: QIV" << qivUsage;
        // The usage text must come instead of an export, even with the report already named.
        QTest::newRow("before an export")
            << kBin + "QIV" << QStringList{"--export-report", "frmReport030A", "--help"}
            << "Usage: QIV" << qivUsage;
        QTest::newRow("Uplatch --help")
            << kBin + "Uplatch" << QStringList{"--help"} << "Usage: Uplatch [--help | --version]\n"
            << QStringList{"--version", "Configuration: " + kBin + "Uplatch.dat"};
        QTest::newRow("installed Uplatch --help")
            << Installed("lib/qiv/Uplatch") << QStringList{"--help"} << "Usage: Uplatch"
            << QStringList{"Configuration: " + Installed("lib/qiv/Uplatch.dat")};
        QTest::newRow("Uplatch --version")
            << kBin + "Uplatch" << QStringList{"--version"} << "Uplatch 1.0\n"
            << QStringList{};
    }

    // Exit 0, the text on standard output and nothing on standard error, no display needed, and
    // no instance lock taken, settings file written or Updates folder made.
    void helpAndVersion() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, starts);
        QFETCH(QStringList, mentions);
        // A new home for each row, so files left by one run cannot affect the next.
        QTemporaryDir home;
        // The folder has to exist beforehand. Without it a program could fail to create its lock
        // there, and the check for an empty folder would pass without proving anything.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("run"))));
        // The portable copy keeps its settings beside the program, so a file written there shows
        // up when this listing is compared with the one taken after the run. Names are compared,
        // not contents.
        const QStringList before = FilesUnder(QFileInfo(program).absolutePath());
        const TRun run = Run(program, args, home.path());
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Err, QString());
        QVERIFY2(run.Out.startsWith(starts), qPrintable(run.Out));
        for (const QString& text : mentions) QVERIFY2(run.Out.contains(text), qPrintable(text));
        QCOMPARE(FilesUnder(home.filePath(QStringLiteral("run"))), QStringList());
        QCOMPARE(FilesUnder(QFileInfo(program).absolutePath()), before);
    }
};

// A QCoreApplication is enough here, since the programs under test run as separate processes.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
