// The Debian package: `cpack -G DEB` packs this build in a scratch folder; the package holds what
// `cmake --install` lays out, under /usr, with computed dependencies and its control fields; its
// desktop entry, file type and metainfo validate; the file type claims inventories and no other
// SQLite file; lintian finds no error.
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Platform.h"

namespace {

// Builds one Debian package from the finished build and tests that single file from several sides.
// initTestCase runs cpack once, then reads the package three ways with dpkg-deb: the listing of
// modes, the control fields and the unpacked tree. The test functions work on those stored results
// and hand files to outside tools such as file, appstreamcli, gio and lintian, whose exit codes
// and output they judge. Qt Test runs the functions in the order they are declared, and that order
// matters, because the file type test adds generated files to the unpacked tree.
const QString kAppId = QStringLiteral("example.qivara.qiv");
const QString kInventoryType = QStringLiteral("application/x-qiv-inventory");
// Not for a package built outside Debian's archive: it asks for the bug that requested the
// package in the archive.
const QString kSuppressedLintianTags = QStringLiteral("initial-upload-closes-no-bugs");

// What a finished tool left behind. Code stays -1 unless the process ended normally, so a check
// for 0 also catches a crash, a timeout and a program that never started.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs a tool to its end and collects both output streams. With an empty folder the tool inherits
// the test's working directory. It also inherits the environment, which
// fileTypeClaimsOnlyInventories relies on to pass XDG_DATA_DIRS to gio.
TRun RunTool(const QString& tool, const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(tool, args);
    // False after two minutes, but also when the tool could not be started, so both cases come
    // back as "did not finish" with code -1. The second wait lets the killed process end before
    // the QProcess is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, tool + QStringLiteral(" did not finish")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Looks the tool up in PATH and gives an empty string if it is not there. Callers test for that
// first, so that the failure names the tool and its Debian package.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Lists the files below a folder by relative path: for the folder "/tmp/x", "/tmp/x/usr/bin/QIV"
// becomes "usr/bin/QIV". The folder must come without a trailing slash, since one character more
// than its length is cut off.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(folder.size() + 1);
    // The iterator promises no order, and holdsTheInstalledTree compares two of these lists
    // element by element.
    files.sort();
    return files;
}

// A file that cannot be opened reads as empty text, so the contains() checks of the callers fail
// on it.
QString ReadText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The file is closed, and with that flushed, on return, so another process started afterwards
// reads all the bytes.
void WriteFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

}  // namespace

// The members are filled once by initTestCase and only read after that. Qt Test runs no test
// function when initTestCase fails or skips, so the functions may take the package as built,
// listed and unpacked.
class TestDebPackage : public QObject {
    Q_OBJECT

private:
    // Holds cpack's output in "out", the unpacked package in "root" and the sample files of the
    // file type test; all of it is deleted with the test object.
    QTemporaryDir m_scratch;
    QString m_deb;
    QString m_unpacked;              // the package's files, unpacked
    QMap<QString, QString> m_modes;  // path in the package ("usr/bin/QIV") -> "-rwxr-xr-x"
    QString m_fields;                // dpkg-deb -f

    QString Unpacked(const QString& path) const { return m_unpacked + QLatin1Char('/') + path; }

private Q_SLOTS:
    void initTestCase() {
#ifdef QIV_SANITIZED
        // A skip at this point skips the whole test program, not just this function.
        QSKIP("a sanitized build is not packaged");
#endif
        QVERIFY2(!Tool("dpkg-deb").isEmpty(), "dpkg-deb (dpkg) is missing");
        // Not called from here: cpack needs it to compute the Depends field that controlFields
        // checks.
        QVERIFY2(!Tool("dpkg-shlibdeps").isEmpty(), "dpkg-shlibdeps (dpkg-dev) is missing");
        QVERIFY(m_scratch.isValid());
        const QString out = m_scratch.filePath(QStringLiteral("out"));
        // The configuration comes from the build folder, but -B and the working directory send
        // what cpack writes to the scratch folder.
        const TRun pack = RunTool(
            QStringLiteral(QIV_CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
             QStringLiteral("--config"), QStringLiteral(QIV_BUILD_DIR "/CPackConfig.cmake")},
            m_scratch.path());
        QVERIFY2(pack.Code == 0, qPrintable(pack.Out + pack.Err));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // The output folder is new, so this package must be the only one in it. The check also
        // guards the call of first() below, which needs a list that is not empty.
        QCOMPARE(debs.size(), 1);
        m_deb = out + QLatin1Char('/') + debs.first();
        qInfo("%s", qPrintable(debs.first()));

        const TRun contents =
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
        QVERIFY2(contents.Code == 0, qPrintable(contents.Err));
        // "-rwxr-xr-x root/root 123 2026-12-15 12:00 ./usr/bin/QIV"
        static const QRegularExpression entry(QStringLiteral("^(\\S+)\\s.*\\s\\./(\\S+)$"),
                                              QRegularExpression::MultilineOption);
        // The sample line above gives the key "usr/bin/QIV" and the value "-rwxr-xr-x". Folders
        // are entered too, with their trailing slash, as in "usr/bin/"; the root entry "./" has
        // nothing after the slash and does not match.
        for (auto it = entry.globalMatch(contents.Out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            m_modes.insert(m.captured(2), m.captured(1));
        }
        // Without field names dpkg-deb prints the whole control file, continuation lines included,
        // which description() needs.
        const TRun fields = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
        QVERIFY2(fields.Code == 0, qPrintable(fields.Err));
        m_fields = fields.Out;

        m_unpacked = m_scratch.filePath(QStringLiteral("root"));
        const TRun unpack =
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_unpacked});
        QVERIFY2(unpack.Code == 0, qPrintable(unpack.Err));
    }

    void contents_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << "usr/bin/QIV" << true;
        QTest::newRow("update checker") << "usr/lib/qiv/Uplatch" << true;
        QTest::newRow("its configuration") << "usr/lib/qiv/Uplatch.dat" << false;
        QTest::newRow("help: general book") << "usr/share/qiv/Help/qiv/index.html" << false;
        QTest::newRow("help: getting started") << "usr/share/qiv/Help/qivgsg/context.map" << false;
        QTest::newRow("help: reference") << "usr/share/qiv/Help/qivrefg/index.html" << false;
        QTest::newRow("desktop entry") << "usr/share/applications/" + kAppId + ".desktop" << false;
        QTest::newRow("file type") << "usr/share/mime/packages/" + kAppId + ".xml" << false;
        QTest::newRow("scalable icon")
            << "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg" << false;
        QTest::newRow("48 pixel icon")
            << "usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png" << false;
        QTest::newRow("metainfo") << "usr/share/metainfo/" + kAppId + ".metainfo.xml" << false;
        QTest::newRow("manual page") << "usr/share/man/man1/QIV.1.gz" << false;
        QTest::newRow("copyright") << "usr/share/doc/" QIV_PACKAGE_NAME "/copyright" << false;
        QTest::newRow("change log")
            << "usr/share/doc/" QIV_PACKAGE_NAME "/changelog.Debian.gz" << false;
    }

    void contents() {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        // Asked first because value() gives an empty string for an unknown path, and the
        // comparison of modes would then hide that the file is absent.
        QVERIFY2(m_modes.contains(path), qPrintable(path));
        // The whole mode string is compared, so a group-writable file, a set-user-ID bit or a
        // symbolic link in place of the file fails as well.
        QCOMPARE(m_modes.value(path),
                 executable ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--"));
        QVERIFY(QFileInfo(Unpacked(path)).size() > 0);
    }

    // Exactly what `cmake --install` lays out (the help books' install rules included), under
    // /usr and nowhere else; the programs stripped.
    void holdsTheInstalledTree() {
        QTemporaryDir prefix;
        const TRun install = RunTool(QStringLiteral(QIV_CMAKE_COMMAND),
                                     {QStringLiteral("--install"), QStringLiteral(QIV_BUILD_DIR),
                                      QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.Code == 0, qPrintable(install.Out + install.Err));
        QStringList installed;
        // Puts the prefix's files where the package has them: "bin/QIV" becomes "usr/bin/QIV". The
        // same text before every entry keeps the sorted order, and a packaged file outside usr
        // shows up as a difference.
        for (const QString& file : FilesUnder(prefix.path())) installed << "usr/" + file;
        QCOMPARE(FilesUnder(m_unpacked), installed);
        const QString file = Tool("file");
        QVERIFY2(!file.isEmpty(), "file is missing");
        for (const char* program : {"usr/bin/QIV", "usr/lib/qiv/Uplatch"}) {
            const TRun kind = RunTool(file, {Unpacked(QString::fromLatin1(program))});
            // The comma matters: file prints ", not stripped" for a program that still has its
            // symbols, and a search for "stripped" alone would accept that.
            QVERIFY2(kind.Out.contains(QLatin1String("ELF")) &&
                         kind.Out.contains(QLatin1String(", stripped")),
                     qPrintable(kind.Out));
        }
        // Uplatch finds the QIV its configuration names in the same layout.
        QVERIFY(ReadText(Unpacked(QStringLiteral("usr/lib/qiv/Uplatch.dat")))
                    .contains(QStringLiteral("\nUplatchExeName=../../bin/QIV\n")));
    }

    // The dependency patterns want the whole package name, at the start or after a comma, with an
    // optional version in brackets. In "libc6 (>= 2.34), libssl3 (>= 3.0.0)" the name libssl3 is
    // found; "libssl3t64" would not count as libssl3.
    void controlFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        // The expected version is read from the built program rather than written here. Escaping
        // keeps its dots literal: 1.2.3 gives the pattern "^1\.2\.3-1$", where -1 is the Debian
        // revision.
        const QString version = QRegularExpression::escape(platform::VersionValue(
            QStringLiteral(QIV_BIN_DIR "/QIV"), QStringLiteral("FileVersion")));
        QTest::newRow("name") << "Package"
                              << "^" QIV_PACKAGE_NAME "$";
        QTest::newRow("version") << "Version"
                                 << "^" + version + "-1$";
        QTest::newRow("maintainer") << "Maintainer"
                                    << "^Qivara Software <[^@ ]+@[^> ]+>$";
        QTest::newRow("section") << "Section"
                                 << "^misc$";
        QTest::newRow("summary") << "Description"
                                 << "^inventory keeper for the things you own$";
        // Computed from the programs' libraries, and the plugins they load at run time.
        for (const char* package : {"libqt6core6", "libqt6widgets6", "libqt6network6",
                                    "libqt6printsupport6", "libsqlite3-0", "libssl3",
                                    "qt6-qpa-plugins", "libheif1", "qt6-image-formats-plugins"})
            QTest::addRow("depends on %s", package)
                << "Depends" << QStringLiteral("(^|, )%1( \\([^)]*\\))?(,|$)").arg(package);
    }

    void controlFields() {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        // The anchor keeps "Depends" from matching inside "Pre-Depends". The capture ends with the
        // line, so for Description it holds the summary alone. An absent field gives an empty
        // value, which none of the patterns accepts.
        const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(": (.*)$"),
                                      QRegularExpression::MultilineOption);
        const QString value = line.match(m_fields).captured(1);
        QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(),
                 qPrintable(field + ": " + value));
    }

    // The long description, as Debian shows it under the summary.
    void description() {
        // In a control file a line that continues a field starts with a space, and a line of " ."
        // stands for an empty one. The two checks therefore also prove that the text is split into
        // paragraphs.
        QVERIFY2(m_fields.contains(QStringLiteral("\n QIV keeps an inventory of household goods")),
                 qPrintable(m_fields));
        QVERIFY(m_fields.contains(QStringLiteral("\n .\n It lists, sorts and filters items")));
    }

    // The desktop entry opens QIV's own file type, nothing else, and validates; so does the
    // metainfo with its release of this version and a screenshot.
    void desktopEntryAndMetainfoValidate() {
        const QString desktop = Unpacked("usr/share/applications/" + kAppId + ".desktop");
        const QString text = ReadText(desktop);
        // Matching from line break to line break rules out a second type in the list.
        QVERIFY(text.contains(QStringLiteral("\nMimeType=") + kInventoryType + ";\n"));
        QVERIFY(ReadText(Unpacked("usr/share/mime/packages/" + kAppId + ".xml"))
                    .contains(QStringLiteral("<mime-type type=\"") + kInventoryType + "\">"));
        const QString validator = Tool("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");
        const TRun check = RunTool(validator, {desktop});
        // The validator can print warnings and still exit with 0, so any output counts as a
        // failure.
        QVERIFY2(check.Code == 0 && check.Out.isEmpty(), qPrintable(check.Out + check.Err));

        const QString appstream = Tool("appstreamcli");
        QVERIFY2(!appstream.isEmpty(), "appstreamcli (appstream) is missing");
        const QString metainfo = Unpacked("usr/share/metainfo/" + kAppId + ".metainfo.xml");
        // The first run checks the metainfo by itself, the second together with the files around
        // it in usr. --no-net keeps the result independent of a network connection.
        for (const QStringList& args :
             {QStringList{"validate", "--no-net", metainfo},
              QStringList{"validate-tree", "--no-net", Unpacked(QStringLiteral("usr"))}}) {
            const TRun valid = RunTool(appstream, args);
            QVERIFY2(valid.Code == 0, qPrintable(args.first() + ": " + valid.Out + valid.Err));
        }
        const QString info = ReadText(metainfo);
        const QString version = platform::VersionValue(QStringLiteral(QIV_BIN_DIR "/QIV"),
                                                       QStringLiteral("FileVersion"));
        // Including the closing quote and the date attribute means that 1.2 is not satisfied by a
        // release 1.2.1, and that the release must carry a date.
        QVERIFY(info.contains(QStringLiteral("<release version=\"") + version + "\" date=\""));
        QVERIFY(
            QRegularExpression(QStringLiteral("<image>https://[^<]+/docs/screenshot\\.png</image>"))
                .match(info)
                .hasMatch());
    }

    // With the package's file type known (as after installing it), an inventory is QIV's type
    // by its name; other SQLite files keep the general SQLite type, even without a known name.
    // Both readers of the MIME database say so: GLib's (GNOME's file manager, gio) and Qt's.
    void fileTypeClaimsOnlyInventories_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("type");
        // The length is given because the 16-byte SQLite signature ends in a zero byte, which
        // would otherwise be taken as the end of the string and dropped. With 84 zero bytes it
        // fills the 100 bytes of an SQLite file header.
        const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0');
        QTest::newRow("an inventory") << "Home.db3" << sqlite << kInventoryType;
        QTest::newRow("in capitals") << "HOME.DB3" << sqlite << kInventoryType;
        QTest::newRow("another SQLite file")
            << "places.sqlite3" << sqlite << "application/vnd.sqlite3";
        QTest::newRow("SQLite without a name") << "places" << sqlite << "application/vnd.sqlite3";
        // Shares the first word with the SQLite signature but not the rest, so the content must
        // not be taken for a database.
        QTest::newRow("not SQLite") << "notes.txt" << QByteArray("SQLite notes\n") << "text/plain";
    }

    // Runs once for each row. The first run compiles the MIME database inside the unpacked
    // package, which adds files there, so this function must stay after holdsTheInstalledTree,
    // which compares that tree with the installed one.
    void fileTypeClaimsOnlyInventories() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, type);
        const QString compiler = Tool("update-mime-database");
        QVERIFY2(!compiler.isEmpty(), "update-mime-database (shared-mime-info) is missing");
        const QString gio = Tool("gio");
        QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is missing");
        // The package's file types before the system's; Qt reads the folders at first use.
        static bool known = false;
        if (!known) {
            const QString share = Unpacked(QStringLiteral("usr/share"));
            // Must be set before the first QMimeDatabase lookup in this process. gio, started
            // later as a child process, inherits it.
            qputenv("XDG_DATA_DIRS", (share + QStringLiteral(":/usr/share")).toUtf8());
            const TRun compile = RunTool(compiler, {share + QStringLiteral("/mime")});
            QVERIFY2(compile.Code == 0 && compile.Err.isEmpty(), qPrintable(compile.Err));
            QVERIFY(QMimeDatabase().mimeTypeForName(kInventoryType).isValid());
            // Reached only when all the steps above passed, so after a failure the next row tries
            // them again.
            known = true;
        }
        const QString file = m_scratch.filePath(name);
        WriteFile(file, content);
        const TRun info = RunTool(gio, {QStringLiteral("info"), QStringLiteral("-a"),
                                        QStringLiteral("standard::content-type"), file});
        QVERIFY2(info.Out.contains(QStringLiteral("standard::content-type: ") + type + '\n'),
                 qPrintable(info.Out + info.Err));
        QCOMPARE(QMimeDatabase().mimeTypeForFile(file).name(), type);
        // As a subtype of the general SQLite type, an inventory can still be opened by programs
        // that handle any SQLite file.
        QVERIFY(QMimeDatabase()
                    .mimeTypeForName(kInventoryType)
                    .inherits(QStringLiteral("application/vnd.sqlite3")));
    }

    // Lintian's findings are shown; an error fails.
    void lintian() {
        const QString lintian = Tool("lintian");
        // The one tool whose absence skips its test instead of failing it.
        if (lintian.isEmpty())
            QSKIP("lintian is not installed");
        const TRun run =
            RunTool(lintian, {QStringLiteral("--suppress-tags"), kSuppressedLintianTags, m_deb});
        qInfo("lintian (suppressed: %s): %s", qPrintable(kSuppressedLintianTags),
              run.Out.isEmpty() ? "no findings" : qPrintable(QLatin1Char('\n') + run.Out));
        // Only -1 is refused, meaning lintian crashed, hung or did not start. A positive exit code
        // may just report findings, and those are judged by their lines below.
        QVERIFY2(run.Code >= 0, qPrintable(run.Err));
        // Lintian starts each finding with a letter for its severity, so lines with "W: " are
        // shown but pass.
        static const QRegularExpression error(QStringLiteral("^E: "),
                                              QRegularExpression::MultilineOption);
        QVERIFY2(!error.match(run.Out).hasMatch(), qPrintable(run.Out));
    }
};

// Creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDebPackage)
#include "tst_debpackage.moc"
