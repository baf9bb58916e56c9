// The update checker's window against real servers on 127.0.0.1: start-up boxes, the offers
// read from the information file, downloads with their progress, cancel, stall and failures,
// signature checks before anything starts, and HTTPS with a test authority.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>

#include "TestHttpServer.h"
#include "UplatchShell.h"
#include "UplatchTestKit.h"
#include "UplatchTexts.h"

namespace {

const QString kSupport = QStringLiteral(
    "\r\n\r\nPlease contact Qivara Software Support at:\r\n\r\n"
    "support@qivara.example");

const QByteArray kInstaller("#!/bin/sh\necho installing QIV 3.0.3\n");

// An update whose installer is declared `size` bytes long (for downloads never completed).
QString UpdateSectionOfSize(const QString& base, qint64 size) {
    return InfoSection(
        QStringLiteral("Update 3.0.3"),
        {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=Update"),
         QStringLiteral("UpdateURLDir=%1files/").arg(base),
         QStringLiteral("UpdateURLFileName=setup.sh"), QStringLiteral("Version=3.0.3"),
         QStringLiteral("Size=%1").arg(size),
         QStringLiteral("SHA256=") + QString(64, QLatin1Char('0'))});
}

// An update for the kit's target (3.0.2) with its installer under /files/, named by its
// version, size and hash.
QString UpdateSection(const QString& fileName = QStringLiteral("setup.sh"),
                      const QString& base = QString(), const QByteArray& contents = kInstaller) {
    return InfoSection(QStringLiteral("Update 3.0.3"),
                       QStringList{QStringLiteral("AppliesToVersions=3.0.1, 3.0.2"),
                                   QStringLiteral("UpdateType=Update"),
                                   QStringLiteral("UpdateURLDir=%1files/").arg(base),
                                   QStringLiteral("UpdateURLFileName=") + fileName,
                                   QStringLiteral("Description0=Fixes the report totals.")} +
                           InstallerFacts(contents));
}

QSet<QString> VisibleButtons(const TUplatchKit& kit) {
    QSet<QString> names;
    for (const char* name : {"btn_ViewDetails", "Btn_Install", "Btn_Download", "Btn_Cancel"})
        if (kit.Button(name)->isVisible())
            names.insert(QString::fromLatin1(name));
    return names;
}

bool ShowsPercentAboveZero(const TUplatchKit& kit) {
    static const QRegularExpression percent(QStringLiteral("^[1-9][0-9]?%$"));
    return kit.PercentLabel()->isVisible() && percent.match(kit.PercentLabel()->text()).hasMatch();
}

// Empty when exactly one installer was started and it was a private copy holding `contents`
// under its own name: in a folder of its own inside Updates that only this user can reach.
QString StartedCopyProblem(const TUplatchKit& kit, const QString& name,
                           const QByteArray& contents) {
    if (kit.Installers.size() != 1)
        return QStringLiteral("started: ") + kit.Installers.join(QStringLiteral(", "));
    const QFileInfo started(kit.Installers.first());
    const QFileInfo folder(started.absolutePath());
    if (started.fileName() != name || folder.absolutePath() != kit.UpdatesFolder())
        return QStringLiteral("not a private copy: ") + started.filePath();
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if ((folder.permissions() & others) || folder.ownerId() != ::geteuid())
        return QStringLiteral("others can reach ") + folder.filePath();
    QFile f(started.filePath());
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != contents)
        return QStringLiteral("other contents in ") + started.filePath();
    return {};
}

// While it lives, files of this process cannot grow beyond `bytes`: a write past that fails
// as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int);
};

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A port nobody listens on.
quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

class TestUplatchCheck : public QObject {
    Q_OBJECT

private:
    // Starts the window against `server` serving `info` as updates.ini; waits for the offer.
    void StartWithInfo(TUplatchKit& kit, TTestHttpServer& server, const QString& info,
                       const QString& extraConfig = {}) {
        QVERIFY(server.isListening() || server.Start());
        ServeInformation(server, info, kit.Key);
        kit.WriteStandardConfig(server.BaseUrl(), extraConfig);
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(!kit.Memo().startsWith(QStringLiteral("Validating")) &&
                    !kit.Memo().startsWith(QStringLiteral("Checking")) && !kit.Memo().isEmpty());
    }

private Q_SLOTS:
    void startUpBoxesEndTheProgram_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("box");
        QTest::newRow("configuration missing")
            << "none"
            << "Error: %1/Uplatch.dat not found.\r\nIt should be in the same "
               "directory as\r\n%1/Uplatch.";
        QTest::newRow("Updates folder cannot be made")
            << "blocked"
            << "Error: Not able to create Updates directory.\r\n\r\nYou may not have "
               "permission to write to\r\n%1.";
        QTest::newRow("target missing") << "no target"
                                        << "Information: %1/QIV\r\nnot found!";
        // An empty file names the key it lacks, not the program's folder as a missing target.
        QTest::newRow("configuration empty")
            << "empty"
            << "Error: %1/Uplatch.dat does not give UplatchExeName, so there is nothing to check.";
        QTest::newRow("configuration unreadable") << "unreadable"
                                                  << "Error: %1/Uplatch.dat could not be read.";
    }
    void startUpBoxesEndTheProgram() {
        QFETCH(QString, setup);
        QFETCH(QString, box);
        TUplatchKit kit;
        if (setup == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("root reads any file");
        if (setup == QLatin1String("empty"))
            kit.WriteConfig(QString());
        else if (setup != QLatin1String("none"))
            kit.WriteStandardConfig(QStringLiteral("http://127.0.0.1:9/"));
        if (setup == QLatin1String("unreadable"))
            QFile::setPermissions(kit.Folder() + QStringLiteral("/Uplatch.dat"), {});
        if (setup == QLatin1String("blocked"))
            kit.WriteFile(QStringLiteral("Updates"), "a file where the folder should be");
        if (setup != QLatin1String("no target") && setup != QLatin1String("none"))
            kit.WriteTarget();
        TUplatchMainForm* w = kit.Start();
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(kit.Boxes, QStringList{box.replace(QStringLiteral("%1"), kit.Folder())});
        QVERIFY(kit.Memo().isEmpty());
    }

    // Half an address is a mistake in the file; no address at all (the configuration shipped
    // with the program) is a copy that has nowhere to look. Neither goes on the network.
    void incompleteConfigurationOnlyCloses_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("memo");
        QTest::newRow("name only") << "UplatchExeName=QIV\nUplatchInfoURLName=updates.ini\n"
                                   << upltext::ConfigIncomplete;
        QTest::newRow("path only")
            << "UplatchExeName=QIV\nUplatchInfoURLPath=http://127.0.0.1:9/\nUplatchInfoURLName=\n"
            << upltext::ConfigIncomplete;
        QTest::newRow("both empty")
            << "UplatchExeName=QIV\nuplatchinfourlpath=  \nUplatchInfoURLName=\n"
            << upltext::NoUpdateAddress;
        QTest::newRow("neither given") << "UplatchExeName=QIV\n" << upltext::NoUpdateAddress;
        QFile shipped(QFileInfo(QStringLiteral(QIV_PROGRAM)).absolutePath() +
                      QStringLiteral("/Uplatch.dat"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("the shipped file")
            << QString::fromUtf8(shipped.readAll()) << upltext::NoUpdateAddress;
    }

    void incompleteConfigurationOnlyCloses() {
        QFETCH(QString, config);
        QFETCH(QString, memo);
        TUplatchKit kit;
        kit.WriteConfig(config);
        kit.WriteTarget();
        TUplatchMainForm* w = kit.Start();
        QTRY_VERIFY(!kit.Memo().isEmpty());
        QVERIFY2(kit.MemoIs(memo.arg(kit.Folder() + "/Uplatch.dat")), qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(!kit.Bar()->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
    }

    void offers_data() {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("extraConfig");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("buttons");
        const QStringList facts = InstallerFacts(kInstaller);
        const QString update = UpdateSection();
        const QString upgrade = InfoSection(
            QStringLiteral("QIV 4"),
            {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=Upgrade"),
             QStringLiteral("ViewDetailsURL=https://www.qivara.example/qiv4.html"),
             QStringLiteral("Description0=QIV 4 is here.")});
        const QString two =
            InfoSection(
                QStringLiteral("First"),
                {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=UPDATE"),
                 QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                 QStringLiteral("UpdateURLFileName=first.sh"),
                 QStringLiteral("Description0=one")}) +
            InfoSection(QStringLiteral("Second"),
                        {QStringLiteral("AppliesToVersions=3.0.2"),
                         QStringLiteral("UpdateType=UPDATE"), QStringLiteral("Description0=two")});
        QTest::newRow("update offered")
            << InfoSection(
                   QStringLiteral("U"),
                   {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=Update"),
                    QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                    QStringLiteral("UpdateURLFileName=setup.sh"),
                    QStringLiteral("ViewDetailsURL=https://www.qivara.example/n.html"),
                    QStringLiteral("Description0=Zero"), QStringLiteral("Description3=Three")})
            << ""
            << "An update is available.\r\n\r\nZero\r\n\r\nThree"
            << QStringList{"btn_ViewDetails", "Btn_Download", "Btn_Cancel"};
        QTest::newRow("two apply: first wins")
            << two << ""
            << "An update is available.\r\n\r\none" << QStringList{"Btn_Download", "Btn_Cancel"};
        QTest::newRow("lower-case UpdateType")
            << InfoSection(
                   QStringLiteral("u"),
                   {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("updatetype=update"),
                    QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                    QStringLiteral("UpdateURLFileName=s.sh")})
            << ""
            << "An update is available." << QStringList{"Btn_Download", "Btn_Cancel"};
        QTest::newRow("update before an earlier upgrade")
            << upgrade + update << ""
            << "An update is available.\r\n\r\nFixes the report totals."
            << QStringList{"Btn_Download", "Btn_Cancel"};
        QTest::newRow("upgrade offered")
            << upgrade << ""
            << "An UPGRADE is available.\r\n\r\nQIV 4 is here."
            << QStringList{"btn_ViewDetails", "Btn_Install", "Btn_Cancel"};
        QTest::newRow("upgrade without purchase page")
            << upgrade << "UplatchPurchaseURL=\r\n"
            << "An UPGRADE is available.\r\n\r\nQIV 4 is here."
            << QStringList{"btn_ViewDetails", "Btn_Cancel"};
        QTest::newRow("applies, nothing to fetch")
            << InfoSection(QStringLiteral("u"), {QStringLiteral("AppliesToVersions=3.0.2"),
                                                 QStringLiteral("UpdateType=Update"),
                                                 QStringLiteral("Description0=All good.")})
            << ""
            << "Your version of QIV is up to date.\r\n\r\nAll good." << QStringList{"Btn_Cancel"};
        QTest::newRow("other checker version")
            << InfoSection(
                   QStringLiteral("u"),
                   {QStringLiteral("AppliesToVersions=3.0.2"),
                    QStringLiteral("AppliesToUplVersions=2.0"), QStringLiteral("UpdateType=Update"),
                    QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                    QStringLiteral("UpdateURLFileName=s.sh")}) +
                   upgrade
            << "UplVersion=1.0\r\n"
            << "An UPGRADE is available.\r\n\r\nQIV 4 is here."
            << QStringList{"btn_ViewDetails", "Btn_Install", "Btn_Cancel"};
        QTest::newRow("no UplVersion: checker versions ignored")
            << InfoSection(
                   QStringLiteral("u"),
                   {QStringLiteral("AppliesToVersions=3.0.2"),
                    QStringLiteral("AppliesToUplVersions=2.0"), QStringLiteral("UpdateType=Update"),
                    QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                    QStringLiteral("UpdateURLFileName=s.sh")})
            << ""
            << "An update is available." << QStringList{"Btn_Download", "Btn_Cancel"};
        QTest::newRow("file name refused")
            << InfoSection(
                   QStringLiteral("u"),
                   {QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=Update"),
                    QStringLiteral("UpdateURLDir=http://h/"), facts.at(0), facts.at(1), facts.at(2),
                    QStringLiteral("UpdateURLFileName=..")})
            << ""
            << "An update is available.\r\n\r\nThe update cannot be downloaded: its file name "
               "\"..\" is not allowed."
            << QStringList{"Btn_Cancel"};
        QTest::newRow("no sections") << "<html>Moved</html>"
                                     << ""
                                     << "No updates or upgrades for QIV are currently available."
                                     << QStringList{"Btn_Cancel"};
    }
    void offers() {
        QFETCH(QString, info);
        QFETCH(QString, extraConfig);
        QFETCH(QString, memo);
        QFETCH(QStringList, buttons);
        TUplatchKit kit;
        TTestHttpServer server;
        StartWithInfo(kit, server, info, extraConfig);
        QVERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), QSet<QString>(buttons.begin(), buttons.end()));
        QCOMPARE(kit.Window()->windowTitle(), QStringLiteral("QIV Update Checker"));
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(server.Requests, (QStringList{QStringLiteral("HEAD /updates.ini"),
                                               "GET /updates.ini", "GET /updates.ini.sig"}));
        // The information file is gone once read.
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(kit.Window()->isVisible());
    }

    void upToDateClosesByItself() {
        TUplatchKit kit;
        TTestHttpServer server;
        StartWithInfo(kit, server,
                      InfoSection(QStringLiteral("old"), {QStringLiteral("AppliesToVersions=2.9.9"),
                                                          QStringLiteral("UpdateType=Update")}));
        QVERIFY(kit.MemoIs(QStringLiteral("QIV is up to date.")));
        QVERIFY(kit.Window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!kit.Window()->isVisible(), 5000);
    }

    void targetWithoutVersionIsUpToDate() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        ServeInformation(server, UpdateSection(), kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteFile(QStringLiteral("QIV"),
                      "\x7f"
                      "ELF without a version");
        kit.Start();
        QTRY_VERIFY(kit.MemoIs(QStringLiteral("QIV is up to date.")));
    }

    void buttonsOpenOnlyWebPages_data() {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("https") << "https://www.qivara.example/n.html"
                               << QStringList{"https://www.qivara.example/n.html"};
        QTest::newRow("local file") << "file:///etc/passwd" << QStringList{};
        QTest::newRow("script") << "javascript:alert(1)" << QStringList{};
    }
    void buttonsOpenOnlyWebPages() {
        QFETCH(QString, details);
        QFETCH(QStringList, opened);
        TUplatchKit kit;
        TTestHttpServer server;
        StartWithInfo(
            kit, server,
            InfoSection(QStringLiteral("u"), {QStringLiteral("AppliesToVersions=3.0.2"),
                                              QStringLiteral("UpdateType=Upgrade"),
                                              QStringLiteral("ViewDetailsURL=") + details}));
        QTest::mouseClick(kit.Button("btn_ViewDetails"), Qt::LeftButton);
        QCOMPARE(kit.WebOpened, opened);
        QVERIFY(kit.Window()->isVisible());
        // Buy Upgrade opens the purchase page and ends the run.
        QCOMPARE(kit.Button("Btn_Install")->text(), QStringLiteral("&Buy Upgrade"));
        QTest::mouseClick(kit.Button("Btn_Install"), Qt::LeftButton);
        QCOMPARE(kit.WebOpened.last(), QStringLiteral("https://www.qivara.example/buy/"));
        QTRY_VERIFY(!kit.Window()->isVisible());
    }

    void downloadVerifiesAndStartsTheInstaller_data() {
        QTest::addColumn<bool>("https");
        QTest::newRow("http") << false;
        QTest::newRow("https, test authority trusted") << true;
    }
    void downloadVerifiesAndStartsTheInstaller() {
        QFETCH(bool, https);
        TUplatchKit kit;
        TTestHttpServer server;
        TTransferSettings settings;
        if (https) {
            const TTestTls tls = MakeTestTls();
            QVERIFY(server.Start(tls.ServerCertificate, tls.ServerKey));
            settings.ExtraCaCertificates = {tls.Authority};
        } else {
            QVERIFY(server.Start());
        }
        ServeInformation(server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()),
                         kit.Key);
        ServeSigned(server, QStringLiteral("/files/setup.sh"), kInstaller, kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        TUplatchMainForm* w = kit.Start(settings);
        QTRY_VERIFY(kit.Button("Btn_Download")->isVisible());
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        const QString problem = StartedCopyProblem(kit, QStringLiteral("setup.sh"), kInstaller);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(kit.InstallerKinds, QStringList{QStringLiteral("program")});
        QVERIFY(QFileInfo(kit.Installers.first()).isExecutable());
        // The downloaded file stays for a later run.
        const QString installer = kit.UpdatesFolder() + QStringLiteral("/setup.sh");
        QFile f(installer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kInstaller);
        QCOMPARE(kit.UpdatesFiles(), QStringList{"setup.sh"});
        // The signed information names the installer: its own signature is not needed.
        QVERIFY(server.Requests.contains(QStringLiteral("GET /files/setup.sh")));
        QVERIFY(!server.Requests.contains(QStringLiteral("GET /files/setup.sh.sig")));
        QVERIFY(kit.Boxes.isEmpty());
    }

    void untrustedCertificateIsNamed() {
        TUplatchKit kit;
        TTestHttpServer server;
        const TTestTls tls = MakeTestTls();
        QVERIFY(server.Start(tls.ServerCertificate, tls.ServerKey));
        server.SetFile(QStringLiteral("/updates.ini"), UpdateSection().toUtf8());
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY2(kit.MemoIs(upltext::InfoNotFetched + "\r\n\r\n" +
                                upltext::CertificateNotTrusted.arg("127.0.0.1") + kSupport),
                     qPrintable(kit.Memo()));
        QVERIFY(server.Requests.isEmpty());
    }

    void pathTrickStaysInUpdates() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QByteArray evil("#!/bin/sh\necho from above\n");
        ServeSigned(server, QStringLiteral("/evil.sh"), evil, kit.Key);
        ServeSigned(server, QStringLiteral("/files/../../evil.sh"), evil, kit.Key);
        StartWithInfo(kit, server,
                      UpdateSection(QStringLiteral("../../evil.sh"), server.BaseUrl(), evil));
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(!kit.Window()->isVisible());
        const QString problem = StartedCopyProblem(kit, QStringLiteral("evil.sh"), evil);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(QFileInfo::exists(kit.UpdatesFolder() + QStringLiteral("/evil.sh")));
        QVERIFY(!QFileInfo::exists(kit.Folder() + QStringLiteral("/evil.sh")));
        QVERIFY(!QFileInfo::exists(kit.Folder() + QStringLiteral("/../evil.sh")));
    }

    void alreadyDownloaded_data() {
        QTest::addColumn<bool>("downloadAgain");
        QTest::newRow("Install starts it") << false;
        QTest::newRow("Download & Install fetches it again") << true;
    }
    void alreadyDownloaded() {
        QFETCH(bool, downloadAgain);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        kit.WriteFile(QStringLiteral("Updates/setup.sh"), kInstaller);
        ServeSigned(server, QStringLiteral("/files/setup.sh"), kInstaller, kit.Key);
        StartWithInfo(kit, server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()));
        QVERIFY(kit.MemoIs(upltext::AlreadyDownloaded));
        QCOMPARE(VisibleButtons(kit), (QSet<QString>{"Btn_Install", "Btn_Download", "Btn_Cancel"}));
        QTest::mouseClick(kit.Button(downloadAgain ? "Btn_Download" : "Btn_Install"),
                          Qt::LeftButton);
        QTRY_VERIFY(!kit.Window()->isVisible());
        const QString problem = StartedCopyProblem(kit, QStringLiteral("setup.sh"), kInstaller);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QFile f(kit.UpdatesFolder() + QStringLiteral("/setup.sh"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kInstaller);
        QCOMPARE(server.Requests.contains(QStringLiteral("GET /files/setup.sh")), downloadAgain);
    }

    // "Already downloaded" is the hash's to say: a file under the installer's name (an older
    // signed installer, say) is not the update.
    void otherFileUnderTheNameIsNotTheUpdate_data() {
        QTest::addColumn<QByteArray>("planted");
        QTest::newRow("older installer") << QByteArray("#!/bin/sh\necho installing QIV 3.0.1\n");
        QTest::newRow("same size, other bytes")
            << QByteArray("#!/bin/sh\necho installing QIV 3.0.1\n")
                   .leftJustified(kInstaller.size());
        QTest::newRow("empty") << QByteArray();
    }
    void otherFileUnderTheNameIsNotTheUpdate() {
        QFETCH(QByteArray, planted);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        kit.WriteFile(QStringLiteral("Updates/setup.sh"), planted);
        StartWithInfo(kit, server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()));
        QTRY_VERIFY(kit.Window()->Run().Step() == TUplatchRun::TStep::Offered);
        QVERIFY2(
            kit.MemoIs(QStringLiteral("An update is available.\r\n\r\nFixes the report totals.")),
            qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), (QSet<QString>{"Btn_Download", "Btn_Cancel"}));
        QVERIFY(kit.Installers.isEmpty());
    }

    // Someone on the installer's way (plain http, a mirror) serves another file under the
    // offered name: last year's signed installer with its signature, or the signed information
    // file itself. The signed information's hash refuses both.
    void substitutedInstallerIsRefused_data() {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("memo");
        const QString otherContents =
            upltext::VerifyFailed + "\r\n\r\n" + upltext::OtherContents + kSupport;
        // Longer than declared: refused on its announced size, before a byte is read.
        const QString tooLarge =
            upltext::UpdateNotFound + "\r\n\r\n" + upltext::TooLarge + kSupport;
        QTest::newRow("older signed installer") << "older" << otherContents;
        QTest::newRow("the signed information file") << "information" << tooLarge;
        QTest::newRow("longer than declared") << "longer" << tooLarge;
        QTest::newRow("shorter than declared") << "shorter" << otherContents;
    }
    void substitutedInstallerIsRefused() {
        QFETCH(QString, served);
        QFETCH(QString, memo);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QString info = UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl());
        const QByteArray older("#!/bin/sh\necho installing QIV 3.0.1\n");
        if (served == QLatin1String("older"))
            ServeSigned(server, QStringLiteral("/files/setup.sh"), older, kit.Key);
        else if (served == QLatin1String("information"))
            ServeSigned(server, QStringLiteral("/files/setup.sh"), (InfoHeader() + info).toUtf8(),
                        kit.Key);
        else if (served == QLatin1String("longer"))
            ServeSigned(server, QStringLiteral("/files/setup.sh"), kInstaller + "rm -rf ~\n",
                        kit.Key);
        else
            ServeSigned(server, QStringLiteral("/files/setup.sh"), kInstaller.left(10), kit.Key);
        StartWithInfo(kit, server, info);
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        QVERIFY(kit.Installers.isEmpty());
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(kit.Window()->isVisible());
    }

    void failures_data() {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("memo");
        QTest::newRow("server down") << "down" << upltext::Offline;
        QTest::newRow("information file missing (HEAD 404)")
            << "info 404"
            << upltext::InfoNotFetched + "\r\n\r\n" +
                   upltext::HttpStatus.arg(404).arg("%1updates.ini") + kSupport;
        QTest::newRow("information redirected")
            << "info 302"
            << upltext::InfoNotFetched + "\r\n\r\n" +
                   upltext::RedirectRefused.arg("%1updates.ini",
                                                "https://elsewhere.example/u.ini") +
                   kSupport;
        QTest::newRow("information file refused on GET")
            << "info GET 404" << upltext::InfoNotFound + kSupport;
        QTest::newRow("installer missing") << "installer 404" << upltext::UpdateNotFound + kSupport;
        QTest::newRow("installer redirected")
            << "installer 302"
            << upltext::UpdateNotFound + "\r\n\r\n" +
                   upltext::RedirectRefused.arg("%1files/setup.sh", "https://elsewhere.example/x") +
                   kSupport;
        QTest::newRow("installer named by a local path")
            << "installer file"
            << upltext::UpdateNotFound + "\r\n\r\n" +
                   upltext::NotWebAddress.arg("%2files/setup.sh") + kSupport;
    }
    void failures() {
        QFETCH(QString, case_);
        QFETCH(QString, memo);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        QString base = server.BaseUrl();
        if (case_ == QLatin1String("down"))
            base = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
        if (case_ == QLatin1String("info 302")) {
            TTestRoute moved;
            moved.Status = 302;
            moved.Location = "https://elsewhere.example/u.ini";
            server.SetRoute(QStringLiteral("/updates.ini"), moved);
        } else if (case_ != QLatin1String("info 404")) {
            TTestRoute info;
            // Only http and https are fetched: a file: address is no download.
            const QString installerBase = case_ == QLatin1String("installer file")
                                              ? QUrl::fromLocalFile(kit.Folder()).toString() + "/"
                                              : base;
            if (case_ == QLatin1String("installer file"))
                kit.WriteFile(QStringLiteral("files/setup.sh"), kInstaller);
            info.Body =
                (InfoHeader() + UpdateSection(QStringLiteral("setup.sh"), installerBase)).toUtf8();
            if (case_ == QLatin1String("info GET 404"))
                info.GetStatus = 404;
            server.SetRoute(QStringLiteral("/updates.ini"), info);
            server.SetFile(QStringLiteral("/updates.ini.sig"), kit.Key.Sign(info.Body));
        }
        if (case_ == QLatin1String("installer 302")) {
            TTestRoute moved;
            moved.Status = 302;
            moved.Location = "https://elsewhere.example/x";
            server.SetRoute(QStringLiteral("/files/setup.sh"), moved);
        }
        memo.replace(QStringLiteral("%1"), base)
            .replace(QStringLiteral("%2"), QUrl::fromLocalFile(kit.Folder()).toString() + "/");
        kit.WriteStandardConfig(base);
        kit.WriteTarget();
        TUplatchMainForm* w = kit.Start();
        if (case_.startsWith(QLatin1String("installer"))) {
            QTRY_VERIFY(kit.Button("Btn_Download")->isVisible());
            QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        }
        QTRY_VERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        QVERIFY(!kit.Bar()->isVisible());
        QVERIFY(!kit.PercentLabel()->isVisible());
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(kit.Installers.isEmpty());
        // Cancel with nothing running ends the program.
        QTest::mouseClick(kit.Button("Btn_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
    }

    void cancelStopsASlowDownload() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute slow;
        slow.GeneratedSize = 200LL * 1024 * 1024;
        slow.ChunkSize = 64 * 1024;
        slow.IntervalMs = 5;
        server.SetRoute(QStringLiteral("/files/setup.sh"), slow);
        StartWithInfo(kit, server, UpdateSectionOfSize(server.BaseUrl(), slow.GeneratedSize));
        TUplatchMainForm* w = kit.Window();
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(kit.MemoIs(upltext::Downloading));
        // The percentage moves while the bar runs; a second download cannot start meanwhile.
        QTRY_VERIFY(ShowsPercentAboveZero(kit));
        QVERIFY(kit.Bar()->isVisible());
        QVERIFY(!kit.Button("Btn_Download")->isEnabled());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(kit.MemoIs(upltext::Cancelled));
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(kit.Installers.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        // The transfer was cut, not left to finish 200 MB.
        QTRY_COMPARE(server.OpenConnections(), 0);
    }

    void closingDuringADownloadLeavesNothing() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute slow;
        slow.GeneratedSize = 200LL * 1024 * 1024;
        slow.ChunkSize = 64 * 1024;
        slow.IntervalMs = 5;
        server.SetRoute(QStringLiteral("/files/setup.sh"), slow);
        StartWithInfo(kit, server, UpdateSectionOfSize(server.BaseUrl(), slow.GeneratedSize));
        TUplatchMainForm* w = kit.Window();
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(ShowsPercentAboveZero(kit));
        QVERIFY(w->Run().BytesReceived() > 0);
        QVERIFY(w->close());
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QTRY_COMPARE(server.OpenConnections(), 0);
        QVERIFY(kit.Installers.isEmpty());
    }

    void unknownSizeShowsZeroPercent() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute route;
        route.Body = kInstaller + QByteArray(400 * 1024, '#');
        route.SendLength = false;
        route.ChunkSize = 16 * 1024;
        route.IntervalMs = 20;
        server.SetRoute(QStringLiteral("/files/setup.sh"), route);
        StartWithInfo(kit, server,
                      UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl(), route.Body));
        TUplatchMainForm* w = kit.Window();
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        // Half-way through: the marquee runs and the percentage stays at 0%.
        QTRY_VERIFY(w->Run().BytesReceived() > 200 * 1024);
        QVERIFY(kit.Bar()->isVisible());
        QCOMPARE(kit.Bar()->maximum(), 0);
        QVERIFY(kit.PercentLabel()->isVisible());
        QCOMPARE(kit.PercentLabel()->text(), QStringLiteral("0%"));
        QTRY_VERIFY(!w->isVisible());
        const QString problem = StartedCopyProblem(kit, QStringLiteral("setup.sh"), route.Body);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void stalledDownloadFails() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute stall;
        stall.GeneratedSize = 100000;
        stall.StallAfter = 1000;
        server.SetRoute(QStringLiteral("/files/setup.sh"), stall);
        ServeInformation(server, UpdateSectionOfSize(server.BaseUrl(), stall.GeneratedSize),
                         kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        TTransferSettings settings;
        settings.StallTimeoutMs = 500;
        kit.Start(settings);
        QTRY_VERIFY(kit.Button("Btn_Download")->isVisible());
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY2(kit.MemoIs(upltext::UpdateNotFound + "\r\n\r\n" + upltext::Stalled + kSupport),
                     qPrintable(kit.Memo()));
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(!kit.PercentLabel()->isVisible());
        QVERIFY(kit.Installers.isEmpty());
    }

    void supportLineLeftOutWithoutAddress() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute info;
        info.GetStatus = 404;
        server.SetRoute(QStringLiteral("/updates.ini"), info);
        kit.WriteStandardConfig(server.BaseUrl(), QStringLiteral("UplatchSupportAddress=\r\n"));
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY2(kit.MemoIs(upltext::InfoNotFound), qPrintable(kit.Memo()));
    }

    // What starts is the copy that was checked. Another user who swaps the file in the Updates
    // folder after the check (here at the last moment, just before the start) changes nothing.
    void swappedInstallerIsNotRun_data() {
        QTest::addColumn<bool>("alreadyDownloaded");
        QTest::newRow("fresh download") << false;
        QTest::newRow("already downloaded") << true;
    }
    void swappedInstallerIsNotRun() {
        QFETCH(bool, alreadyDownloaded);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QByteArray verified("#!/bin/sh\necho verified\n");
        const QString local = kit.UpdatesFolder() + QStringLiteral("/setup.sh");
        if (alreadyDownloaded) {
            kit.WriteFile(QStringLiteral("Updates/setup.sh"), verified);
            kit.WriteFile(QStringLiteral("Updates/setup.sh.sig"), kit.Key.Sign(verified));
        }
        ServeSigned(server, QStringLiteral("/files/setup.sh"), verified, kit.Key);
        StartWithInfo(kit, server,
                      UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl(), verified));
        QByteArray output;
        kit.OnInstallerStart = [&](const QString& file) {
            QFile swap(local);  // the same file, overwritten in place
            QVERIFY(swap.open(QIODevice::WriteOnly | QIODevice::Truncate));
            swap.write("#!/bin/sh\necho swapped\n");
            swap.close();
            QProcess installer;
            installer.start(file, {});
            QVERIFY(installer.waitForFinished(30000));
            output = installer.readAllStandardOutput();
        };
        QTest::mouseClick(kit.Button(alreadyDownloaded ? "Btn_Install" : "Btn_Download"),
                          Qt::LeftButton);
        QTRY_VERIFY(!kit.Window()->isVisible());
        QCOMPARE(output, QByteArray("verified\n"));
        const QString problem = StartedCopyProblem(kit, QStringLiteral("setup.sh"), verified);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // The copy stays while its installer may run; the next start clears it away.
        const QString copyFolder = QFileInfo(kit.Installers.first()).absolutePath();
        QVERIFY(QFileInfo(copyFolder).isDir());
        kit.Start();
        QTRY_VERIFY(!QFileInfo::exists(copyFolder));
        QVERIFY(QFileInfo::exists(local));
    }

    void unsafeUpdatesFolderIsRefused_data() {
        QTest::addColumn<int>("mode");  // 0: another user's folder
        QTest::newRow("writable by others") << 0777;
        QTest::newRow("writable by the group") << 0770;
        QTest::newRow("another user's") << 0;
    }
    void unsafeUpdatesFolderIsRefused() {
        QFETCH(int, mode);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        ServeInformation(server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()),
                         kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        const QByteArray updates = QFile::encodeName(kit.UpdatesFolder());
        QVERIFY(QDir().mkdir(kit.UpdatesFolder()));
        if (mode == 0) {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::chown(updates.constData(), 65534, 65534), 0);
        } else {
            QCOMPARE(::chmod(updates.constData(), static_cast<mode_t>(mode)), 0);
        }
        TUplatchMainForm* w = kit.Start();
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(kit.Boxes, QStringList{QStringLiteral("Error: ") +
                                        upltext::UpdatesNotOwn.arg(kit.UpdatesFolder())});
        QVERIFY(server.Requests.isEmpty());
        QVERIFY(kit.Installers.isEmpty());
    }

    void unsafeFileInUpdatesIsNotStarted_data() {
        QTest::addColumn<QString>("problem");
        QTest::newRow("installer writable by others") << "installer 0666";
        QTest::newRow("installer writable by the group") << "installer 0620";
        QTest::newRow("installer is a link to a signed file") << "installer link";
        QTest::newRow("installer of another user") << "installer owner";
    }
    void unsafeFileInUpdatesIsNotStarted() {
        QFETCH(QString, problem);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QString installer = kit.UpdatesFolder() + QStringLiteral("/setup.sh");
        const QString elsewhere = kit.Folder() + QStringLiteral("/elsewhere/setup.sh");
        kit.WriteFile(QStringLiteral("elsewhere/setup.sh"), kInstaller);
        if (problem == QLatin1String("installer link")) {
            QVERIFY(QDir().mkpath(kit.UpdatesFolder()));
            QVERIFY(QFile::link(elsewhere, installer));
        } else {
            kit.WriteFile(QStringLiteral("Updates/setup.sh"), kInstaller);
        }
        const QByteArray name = QFile::encodeName(installer);
        if (problem == QLatin1String("installer 0666"))
            QCOMPARE(::chmod(name.constData(), 0666), 0);
        if (problem == QLatin1String("installer 0620"))
            QCOMPARE(::chmod(name.constData(), 0620), 0);
        if (problem == QLatin1String("installer owner")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        }
        // Even with the published bytes, a file others can change (or a link) is not taken for
        // the download: only a fresh one is offered, and nothing is started.
        StartWithInfo(kit, server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()));
        QTRY_VERIFY(kit.Window()->Run().Step() == TUplatchRun::TStep::Offered);
        QVERIFY2(
            kit.MemoIs(QStringLiteral("An update is available.\r\n\r\nFixes the report totals.")),
            qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), (QSet<QString>{"Btn_Download", "Btn_Cancel"}));
        QVERIFY(kit.Installers.isEmpty());
        QCOMPARE(ReadAll(elsewhere), kInstaller);
    }

    // Links planted under the names the download saves to are replaced, never written through.
    void plantedLinksAreReplacedNotFollowed_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("at the installer") << "";
    }
    void plantedLinksAreReplacedNotFollowed() {
        QFETCH(QString, suffix);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QByteArray precious("the user's own file\n");
        const QString victim = kit.Folder() + QStringLiteral("/victim.txt");
        kit.WriteFile(QStringLiteral("victim.txt"), precious);
        const QString planted = kit.UpdatesFolder() + QStringLiteral("/setup.sh") + suffix;
        QVERIFY(QDir().mkpath(kit.UpdatesFolder()));
        QVERIFY(QFile::link(victim, planted));
        ServeSigned(server, QStringLiteral("/files/setup.sh"), kInstaller, kit.Key);
        StartWithInfo(kit, server, UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl()));
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(!kit.Window()->isVisible());
        QCOMPARE(ReadAll(victim), precious);
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(ReadAll(kit.UpdatesFolder() + QStringLiteral("/setup.sh")), kInstaller);
        const QString problem = StartedCopyProblem(kit, QStringLiteral("setup.sh"), kInstaller);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void oversizedInformationIsNotRead_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sendLength");
        QTest::newRow("2 MB, size not announced") << qint64(2 * 1024 * 1024) << false;
        QTest::newRow("100 MB announced") << qint64(100 * 1024 * 1024) << true;
        QTest::newRow("100 MB, size not announced") << qint64(100 * 1024 * 1024) << false;
    }
    void oversizedInformationIsNotRead() {
        QFETCH(qint64, size);
        QFETCH(bool, sendLength);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute big;
        big.GeneratedSize = size;
        big.SendLength = sendLength;
        big.ChunkSize = 64 * 1024;
        big.IntervalMs = 1;
        server.SetRoute(QStringLiteral("/updates.ini"), big);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY2(kit.MemoIs(upltext::InfoTooLarge + kSupport), qPrintable(kit.Memo().left(80)));
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        // Reading stopped at the limit and the transfer was cut: no more than the limit and
        // what was already on its way came in, so memory never held the whole file.
        QTRY_COMPARE(server.OpenConnections(), 0);
        QVERIFY2(server.BodyBytesSent() < 16 * 1024 * 1024,
                 qPrintable(QString::number(server.BodyBytesSent())));
        QVERIFY(!server.Requests.contains(QStringLiteral("GET /updates.ini.sig")));
    }

    // Whoever controls the information file, or its way here over http, offers an installer
    // that was properly signed when it came out, but is older than the one installed. Without
    // the publisher's signature on the information itself, nothing is offered.
    void informationMustBeSigned_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not signed") << "none" << upltext::NoSignature;
        QTest::newRow("changed after signing") << "changed" << upltext::BadSignature;
        QTest::newRow("signed by another key") << "other key" << upltext::BadSignature;
        QTest::newRow("signature is garbage") << "garbage" << upltext::BadSignature;
    }
    void informationMustBeSigned() {
        QFETCH(QString, problem);
        QFETCH(QString, reason);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QByteArray older("#!/bin/sh\necho installing QIV 3.0.1\n");
        ServeSigned(server, QStringLiteral("/files/qiv-3.0.1.sh"), older, kit.Key);
        const QString published = InfoSection(
            QStringLiteral("Update 3.0.1"),
            {QStringLiteral("AppliesToVersions=3.0.0"), QStringLiteral("UpdateType=Update")});
        const QString forged = UpdateSection(QStringLiteral("qiv-3.0.1.sh"), server.BaseUrl());
        server.SetFile(QStringLiteral("/updates.ini"), (InfoHeader() + forged).toUtf8());
        TTestSigningKey other;
        if (problem == QLatin1String("changed"))
            server.SetFile(QStringLiteral("/updates.ini.sig"), kit.Key.Sign(published.toUtf8()));
        else if (problem == QLatin1String("other key"))
            server.SetFile(QStringLiteral("/updates.ini.sig"),
                           other.Sign((InfoHeader() + forged).toUtf8()));
        else if (problem == QLatin1String("garbage"))
            server.SetFile(QStringLiteral("/updates.ini.sig"), "not a signature");
        else if (problem == QLatin1String("no key"))
            server.SetFile(QStringLiteral("/updates.ini.sig"), kit.Key.Sign(forged.toUtf8()));
        kit.WriteStandardConfig(server.BaseUrl(), problem == QLatin1String("no key")
                                                      ? QStringLiteral("UplatchTrustedKeys=\r\n")
                                                      : QString());
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(!kit.Memo().startsWith(QStringLiteral("Validating")) &&
                    !kit.Memo().startsWith(QStringLiteral("Checking")) && !kit.Memo().isEmpty());
        QVERIFY2(kit.MemoIs(upltext::InfoVerifyFailed + "\r\n\r\n" + reason + kSupport),
                 qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(!server.Requests.contains(QStringLiteral("GET /files/qiv-3.0.1.sh")));
        QVERIFY(kit.Installers.isEmpty());
        QVERIFY(kit.Window()->isVisible());
    }

    void cancelDuringTheCheck_data() {
        QTest::addColumn<QString>("stage");
        QTest::newRow("connection check") << upltext::Validating;
        QTest::newRow("information download") << upltext::Checking;
    }
    void cancelDuringTheCheck() {
        QFETCH(QString, stage);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute info;
        if (stage == upltext::Validating) {
            info.NoAnswer = true;
        } else {
            info.GeneratedSize = 1000;
            info.StallAfter = 10;
        }
        server.SetRoute(QStringLiteral("/updates.ini"), info);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        TUplatchMainForm* w = kit.Start();
        QTRY_VERIFY(kit.MemoIs(stage));
        QTRY_COMPARE(server.OpenConnections(), 1);
        QTest::mouseClick(kit.Button("Btn_Cancel"), Qt::LeftButton);
        QTRY_VERIFY2(kit.MemoIs(upltext::CheckCancelled), qPrintable(kit.Memo()));
        QVERIFY(w->isVisible());
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QTRY_COMPARE(server.OpenConnections(), 0);
        QTest::mouseClick(kit.Button("Btn_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
    }

    // A file that cannot be written here is our side's failure, not a missing file on the
    // server.
    void localWriteFailures_data() {
        QTest::addColumn<QString>("case_");
        QTest::newRow("disk full during the installer download") << "installer full";
        QTest::newRow("disk full during the information download") << "info full";
        QTest::newRow("Updates folder not writable") << "read-only";
    }
    void localWriteFailures() {
        QFETCH(QString, case_);
        if (case_ == QLatin1String("read-only") && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QByteArray installer = kInstaller + QByteArray(300 * 1024, '#');
        ServeSigned(server, QStringLiteral("/files/setup.sh"), installer, kit.Key);
        ServeInformation(server,
                         UpdateSection(QStringLiteral("setup.sh"), server.BaseUrl(), installer),
                         kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        const QString memo = upltext::WriteFailed.arg(kit.UpdatesFolder());
        std::unique_ptr<TFileSizeLimit> limit;
        if (case_ == QLatin1String("info full")) {
            QVERIFY(QDir().mkpath(kit.UpdatesFolder()));
            limit = std::make_unique<TFileSizeLimit>(16);
            kit.Start();
        } else {
            kit.Start();
            QTRY_VERIFY(kit.Button("Btn_Download")->isVisible());
            if (case_ == QLatin1String("installer full"))
                limit = std::make_unique<TFileSizeLimit>(64 * 1024);
            else
                QCOMPARE(::chmod(QFile::encodeName(kit.UpdatesFolder()).constData(), 0500), 0);
            QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        }
        QTRY_VERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        limit.reset();
        ::chmod(QFile::encodeName(kit.UpdatesFolder()).constData(), 0700);
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(!kit.Bar()->isVisible());
        QCOMPARE(kit.UpdatesFiles(), QStringList());
        QVERIFY(kit.Installers.isEmpty());
    }

    void installerKinds() {
        QTemporaryDir dir;
        const auto write = [&](const QString& name, const QByteArray& contents) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
                qFatal("cannot write %s", qPrintable(f.fileName()));
            return f.fileName();
        };
        const QString elf = write(QStringLiteral("qiv.AppImage"),
                                  "\x7f"
                                  "ELF\x02\x01\x01");
        const QString script = write(QStringLiteral("setup.sh"), "#!/bin/sh\n");
        const QString deb = write(QStringLiteral("qiv.deb"), "!<arch>\ndebian-binary");
        QCOMPARE(uplshell::InstallerKind(elf), uplshell::TInstallerKind::Program);
        QCOMPARE(uplshell::InstallerKind(script), uplshell::TInstallerKind::Program);
        QCOMPARE(uplshell::InstallerKind(deb), uplshell::TInstallerKind::Document);

        QStringList started;
        uplshell::SetInstallerHandler([&](const QString& file, uplshell::TInstallerKind) {
            started.append(file);
            return true;
        });
        QVERIFY(uplshell::StartInstaller(script));
        QVERIFY(uplshell::StartInstaller(deb));
        uplshell::SetInstallerHandler(nullptr);
        QCOMPARE(started, (QStringList{script, deb}));
        // Programs are made executable before they start; packages are only opened.
        QVERIFY(QFileInfo(script).isExecutable());
        QVERIFY(!QFileInfo(deb).isExecutable());
    }

    // The real start, no handler in between: the script runs on its own.
    void installerStartsForReal() {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("installed"));
        const QString script = dir.filePath(QStringLiteral("setup.sh"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho done > \"$(dirname \"$0\")/installed\"\n");
        f.close();
        QVERIFY(uplshell::StartInstaller(script));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 30000);
    }
};

QTEST_MAIN(TestUplatchCheck)
#include "tst_uplatch_check.moc"
