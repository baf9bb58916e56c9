// The update checker's window on what the signed offer must hold, against real servers on
// 127.0.0.1: a current serial and expiry, an https address, a newer version with its size and
// hash; a packaged copy that only tells; and messages that say what happened.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestHttpServer.h"
#include "UplatchFreshness.h"
#include "UplatchTestKit.h"
#include "UplatchTexts.h"

namespace {

// The closing lines of messages that point the user to support. They start with an empty line
// because they are appended directly to the message text.
const QString kSupport = QStringLiteral(
    "\r\n\r\nPlease contact Qivara Software Support at:\r\n\r\nsupport@qivara.example");
// Both the file the test server hands out and the source of the default size and hash in the
// offer, so the two agree unless a test changes one of them.
const QByteArray kInstaller("#!/bin/sh\necho installing QIV 3.0.3\n");
// The heading followed by the Description0 text that Update() puts into its section; change the
// two together.
const QString kOffer = QStringLiteral("An update is available.\r\n\r\nFixes the report totals.");

// Builds the one section most tests offer: an update for 3.0.2 with its files under the given
// address, which must end in a slash. The facts are the version, size and hash lines in that
// order, and tests leave one out to make the offer incomplete. Further lines go into more.
QString Update(const QString& base, const QStringList& facts = InstallerFacts(kInstaller),
               const QStringList& more = {}) {
    return InfoSection(
        QStringLiteral("Update 3.0.3"),
        QStringList{QStringLiteral("AppliesToVersions=3.0.2"), QStringLiteral("UpdateType=Update"),
                    QStringLiteral("UpdateURLDir=%1files/").arg(base),
                    QStringLiteral("UpdateURLFileName=setup.sh"),
                    QStringLiteral("ViewDetailsURL=https://www.qivara.example/n"),
                    QStringLiteral("Description0=Fixes the report totals.")} +
            facts + more);
}

// A button counts as visible only while its window is shown too, so a closed window gives an empty
// set. A set is used because the order of the buttons does not matter here.
QSet<QString> VisibleButtons(const TUplatchKit& kit) {
    QSet<QString> names;
    for (const char* name : {"btn_ViewDetails", "Btn_Install", "Btn_Download", "Btn_Cancel"})
        if (kit.Button(name)->isVisible())
            names.insert(QString::fromLatin1(name));
    return names;
}

// True once the run waits for the user or has ended. Steps in which work is still going on, such
// as CheckingLocalCopy or Installing, do not count, so a test polling this does not look at the
// message too early.
bool Settled(const TUplatchKit& kit) {
    const TUplatchRun::TStep step = kit.Window()->Run().Step();
    return step == TUplatchRun::TStep::Offered || step == TUplatchRun::TStep::Stopped ||
           step == TUplatchRun::TStep::UpToDate || step == TUplatchRun::TStep::Finished;
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Most tests build a kit and a server, start the server to learn its address, put that address
// into the signed information and then call StartOn, which returns once the run has settled. Tests
// that need another configuration, or a run that does not settle, do these steps themselves.
class TestUplatchOffer : public QObject {
    Q_OBJECT

private:
    // Serves `info` exactly as given (header included) with its signature, and starts.
    void StartOn(TUplatchKit& kit, TTestHttpServer& server, const QString& info,
                 const QString& extraConfig = {}, const TTransferSettings& settings = {}) {
        // Most callers have started the server already, because the information text contains its
        // address. It is then left running.
        QVERIFY(server.isListening() || server.Start());
        // The signature covers exactly these UTF-8 bytes, made with the key of this kit. Two kits
        // on one server therefore need the file signed anew, which happens here on each call.
        ServeSigned(server, QStringLiteral("/updates.ini"), info.toUtf8(), kit.Key);
        // The configuration and the target program have to be in place before Start, since the run
        // begins with them.
        kit.WriteStandardConfig(server.BaseUrl(), extraConfig);
        kit.WriteTarget();
        kit.Start(settings);
        QTRY_VERIFY(Settled(kit));
    }

private Q_SLOTS:
    // An old signed file replayed, or one past its last day, is refused with its reason; so
    // is one that gives neither.
    void staleInformationIsRefused_data() {
        // A seen value of 0 means that no serial is recorded beforehand. The memo column is the
        // complete message expected, support lines included.
        QTest::addColumn<quint64>("seen");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("memo");
        const QString expired = InfoHeader(9, -1);
        // Serial 11 is offered after 12 was seen. The message names both numbers, first the
        // offered one and then the one kept.
        QTest::newRow("replayed: lower serial")
            << quint64(12) << InfoHeader(11) << upltext::InfoReplayed.arg(11).arg(12) + kSupport;
        // The date is cut out of the generated header, where it follows Expires= up to the line
        // end, so the expected message holds for whatever day the test runs on.
        QTest::newRow("expired") << quint64(0) << expired
                                 << upltext::InfoExpired.arg(
                                        expired.section(QStringLiteral("Expires="), 1).trimmed()) +
                                        kSupport;
        QTest::newRow("no serial or expiry")
            << quint64(0) << QString() << upltext::InfoIncomplete + kSupport;
    }
    void staleInformationIsRefused() {
        QFETCH(quint64, seen);
        QFETCH(QString, header);
        QFETCH(QString, memo);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        // Recorded before the run starts, and under the full address of the file, because serials
        // are kept per address. A different spelling of the address would leave the run without a
        // memory.
        if (seen > 0)
            QVERIFY(TSerialStore(kit.SerialStoreFile())
                        .Record(server.BaseUrl() + QStringLiteral("updates.ini"), seen));
        // Even "nothing applies" must not be believed from such a file.
        StartOn(
            kit, server,
            header + InfoSection(QStringLiteral("old"), {QStringLiteral("AppliesToVersions=2.9"),
                                                         QStringLiteral("UpdateType=Update")}));
        QVERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        // Cancel is the one button left, so there is nothing to install, download or look up from
        // information that was refused.
        QCOMPARE(VisibleButtons(kit), QSet<QString>{QStringLiteral("Btn_Cancel")});
        QVERIFY(kit.Window()->isVisible());
    }

    // Each current file raises the serial kept; last week's file is then a replay.
    void serialIsRememberedBetweenRuns() {
        // One server serves both runs. Its address must not change between them, or the second run
        // would find no serial recorded for it.
        TTestHttpServer server;
        QVERIFY(server.Start());
        const QString address = server.BaseUrl() + QStringLiteral("updates.ini");
        QString dir;
        {
            TUplatchKit first;
            StartOn(first, server, InfoHeader(20) + Update(server.BaseUrl()));
            QVERIFY2(first.MemoIs(kOffer), qPrintable(first.Memo()));
            // The serial is stored as soon as the offer is shown, without any download or
            // installation.
            QCOMPARE(TSerialStore(first.SerialStoreFile()).Highest(address), quint64(20));
            dir = first.Folder();
            // A second kit has a folder of its own, so the stored serials are copied over to play
            // the next run of the same user. The folder is created first because QFile::copy does
            // not create missing ones.
            TUplatchKit second;
            QVERIFY(QDir().mkpath(QFileInfo(second.SerialStoreFile()).absolutePath()));
            QVERIFY(QFile::copy(first.SerialStoreFile(), second.SerialStoreFile()));
            // Signed and not expired, and offering the same update, but 19 is below the 20 kept
            // from the first run.
            StartOn(second, server, InfoHeader(19) + Update(server.BaseUrl()));
            QVERIFY2(second.MemoIs(upltext::InfoReplayed.arg(19).arg(20) + kSupport),
                     qPrintable(second.Memo()));
        }
    }

    void informationAddressMustBeHttps() {
        TUplatchKit kit;
        // Written by hand because the address under test is a plain http one on a named host. No
        // test server is started, as the run must stop before it asks for anything.
        kit.WriteConfig(QStringLiteral("UplatchExeName=QIV\r\n"
                                       "UplatchInfoURLPath=http://updates.qivara.example/qiv/\r\n"
                                       "UplatchInfoURLName=updates.ini\r\n"
                                       "UplatchTrustedKeys=%1\r\n")
                            .arg(kit.Key.PublicKeyBase64()));
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(Settled(kit));
        QVERIFY2(
            kit.MemoIs(upltext::InfoNotHttps.arg("http://updates.qivara.example/qiv/updates.ini")),
            qPrintable(kit.Memo()));
        QCOMPARE(kit.Window()->Run().Step(), TUplatchRun::TStep::Stopped);
    }

    // The section applies to the installed 3.0.2 in every row, so it is the installer's own facts
    // that decide whether there is something to download.
    void offerMustNameANewerInstaller_data() {
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("buttons");
        const QStringList details{"btn_ViewDetails", "Btn_Cancel"};
        // The installed program reports 3.0.2.2561. The same version again is no offer, and not
        // even the details button is shown.
        QTest::newRow("same version") << InstallerFacts(kInstaller, "3.0.2.2561")
                                      << upltext::NotNewer.arg("3.0.2.2561", "QIV", "3.0.2.2561")
                                      << QStringList{"Btn_Cancel"};
        QTest::newRow("older version")
            << InstallerFacts(kInstaller, "3.0.1")
            << upltext::NotNewer.arg("3.0.1", "QIV", "3.0.2.2561") << QStringList{"Btn_Cancel"};
        // Taking the first two facts leaves out the hash. The update is still announced with its
        // details, but without a download button, as the file could not be checked.
        QTest::newRow("no hash") << InstallerFacts(kInstaller).mid(0, 2)
                                 << kOffer + "\r\n\r\n" + upltext::InstallerNotNamed << details;
        QTest::newRow("no size") << (QStringList() << InstallerFacts(kInstaller).at(0)
                                                   << InstallerFacts(kInstaller).at(2))
                                 << kOffer + "\r\n\r\n" + upltext::InstallerNotNamed << details;
        // Both versions shorten to 3.0.2, so the full numbers have to be compared: 2600 is above
        // 2561 in the fourth place.
        QTest::newRow("newer build of the same version")
            << InstallerFacts(kInstaller, "3.0.2.2600") << kOffer
            << QStringList{"btn_ViewDetails", "Btn_Download", "Btn_Cancel"};
    }
    void offerMustNameANewerInstaller() {
        QFETCH(QStringList, facts);
        QFETCH(QString, memo);
        QFETCH(QStringList, buttons);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        // The installer really is on the server, so its absence from the requests below shows that
        // the checker did not ask for it, not that it failed to get it.
        server.SetFile(QStringLiteral("/files/setup.sh"), kInstaller);
        StartOn(kit, server, InfoHeader() + Update(server.BaseUrl(), facts));
        QVERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), QSet<QString>(buttons.begin(), buttons.end()));
        // This holds for the row with a download button as well: nothing is fetched before the
        // user presses it.
        QVERIFY(!server.Requests.contains(QStringLiteral("GET /files/setup.sh")));
    }

    // The package sets the key; the copy then tells of the update, its details and page, and
    // never downloads or starts anything.
    void packagedCopyOnlyTells() {
        const QString packaged = ReadAll(QStringLiteral(UPLATCH_PACKAGED_DAT));
        // The line break in front makes sure the key starts a line and is not part of a comment or
        // of another value.
        QVERIFY2(packaged.contains(QStringLiteral("\nUplatchNotifyOnly=1")), qPrintable(packaged));
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        server.SetFile(QStringLiteral("/files/setup.sh"), kInstaller);
        // A matching installer already lies in the download folder. An ordinary copy would offer
        // to install it; this one must not.
        kit.WriteFile(QStringLiteral("Updates/setup.sh"), kInstaller);
        StartOn(kit, server, InfoHeader() + Update(server.BaseUrl()),
                QStringLiteral("UplatchNotifyOnly=1\r\n"));
        QVERIFY2(kit.MemoIs(kOffer + "\r\n\r\n" + upltext::NotifyOnly.arg("QIV")),
                 qPrintable(kit.Memo()));
        QCOMPARE(VisibleButtons(kit), (QSet<QString>{"btn_ViewDetails", "Btn_Cancel"}));
        // Not even asked directly.
        kit.Window()->Run().Download();
        // Both calls go past the hidden buttons straight to the run. The step must stay Offered,
        // so the refusal lies in the run itself and not just in the window.
        kit.Window()->Run().Install();
        QCOMPARE(kit.Window()->Run().Step(), TUplatchRun::TStep::Offered);
        QTest::mouseClick(kit.Button("btn_ViewDetails"), Qt::LeftButton);
        // The kit records addresses in place of opening a browser, so the test can see which page
        // would have been shown.
        QCOMPARE(kit.WebOpened, QStringList{"https://www.qivara.example/n"});
        QVERIFY(!server.Requests.contains(QStringLiteral("GET /files/setup.sh")));
        QVERIFY(kit.Installers.isEmpty());
    }

    // A package no opener takes: say so, and keep the window.
    void installerNobodyStartsIsReported() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        server.SetFile(QStringLiteral("/files/setup.sh"), kInstaller);
        kit.InstallerStarts = false;
        StartOn(kit, server, InfoHeader() + Update(server.BaseUrl()));
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(kit.Window()->Run().Step() == TUplatchRun::TStep::Stopped);
        QVERIFY2(kit.MemoIs(upltext::NotStarted.arg(kit.UpdatesFolder() + "/setup.sh")),
                 qPrintable(kit.Memo()));
        QVERIFY(kit.Window()->isVisible());
        // One attempt is recorded although it failed, so the run neither gave up beforehand nor
        // tried again.
        QCOMPARE(kit.Installers.size(), 1);
        // The checked installer stays where the message says it is, and nothing half finished lies
        // beside it.
        QCOMPARE(kit.UpdatesFiles(), QStringList{"setup.sh"});
    }

    // Cancel while the fresh download gets its last check before starting: the download is
    // complete, so it is offered as already downloaded.
    void cancelDuringTheFinalCheck() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        server.SetFile(QStringLiteral("/files/setup.sh"), kInstaller);
        StartOn(kit, server, InfoHeader() + Update(server.BaseUrl()));
        TUplatchRun& run = kit.Window()->Run();
        // ViewChanged can be sent more than once during a step, and the flag makes sure that
        // Escape is pressed a single time.
        bool cancelled = false;
        connect(&run, &TUplatchRun::ViewChanged, &run, [&] {
            // The key is sent from inside the signal, so it arrives while the step is still
            // Installing. Pressing it from the test's own loop would depend on how fast the check
            // runs.
            if (!cancelled && run.Step() == TUplatchRun::TStep::Installing) {
                cancelled = true;
                QTest::keyClick(kit.Window(), Qt::Key_Escape);
            }
        });
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        QTRY_VERIFY(cancelled && run.Step() == TUplatchRun::TStep::Offered);
        QVERIFY2(kit.MemoIs(upltext::AlreadyDownloaded), qPrintable(kit.Memo()));
        // The install button joins the others now, because a complete copy lies in the download
        // folder.
        QCOMPARE(VisibleButtons(kit),
                 (QSet<QString>{"btn_ViewDetails", "Btn_Install", "Btn_Download", "Btn_Cancel"}));
        QVERIFY(kit.Installers.isEmpty());
        QCOMPARE(kit.UpdatesFiles(), QStringList{"setup.sh"});
        // After the cancelled start the run must still be usable: installing the kept copy starts
        // it once and closes the window.
        QTest::mouseClick(kit.Button("Btn_Install"), Qt::LeftButton);
        QTRY_VERIFY(!kit.Window()->isVisible());
        QCOMPARE(kit.Installers.size(), 1);
    }

    // A huge file under the installer's name is being checked when the window closes: the
    // close goes through at once, and nothing starts.
    void closingDuringACheckOfALargeFile() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        // 16 GiB take long enough to read that the check is still going on when the window is
        // closed.
        constexpr qint64 size = 16LL * 1024 * 1024 * 1024;  // sparse: no disk is used
        QVERIFY(QDir().mkpath(kit.UpdatesFolder()));
        QFile big(kit.UpdatesFolder() + QStringLiteral("/setup.sh"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(size));
        big.close();
        // The size agrees with the file, so the size alone cannot settle the matter and the
        // contents have to be read for the hash.
        const QStringList facts{QStringLiteral("Version=3.0.3"),
                                QStringLiteral("Size=%1").arg(size),
                                QStringLiteral("SHA256=") + QString(64, QLatin1Char('1'))};
        // StartOn is not used because it waits for a settled run, while this test has to act in
        // the middle of the check.
        ServeSigned(server, QStringLiteral("/updates.ini"),
                    (InfoHeader() + Update(server.BaseUrl(), facts)).toUtf8(), kit.Key);
        kit.WriteStandardConfig(server.BaseUrl());
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(kit.Window()->Run().Step() == TUplatchRun::TStep::CheckingLocalCopy);
        // The result of close is true when the window accepts it, so a check still running may not
        // hold it back.
        QVERIFY(kit.Window()->close());
        QVERIFY(!kit.Window()->isVisible());
        QVERIFY(kit.Installers.isEmpty());
    }

    // Problems of the configuration are told at start, before anything is fetched.
    void keyProblemsAreToldAtStart_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("memo");
        // The placeholder is replaced by the kit's real key. Although a usable key is in the line,
        // the run still stops and names the first unreadable word and the file it stands in.
        QTest::newRow("key file pasted onto one line")
            << "-----BEGIN PUBLIC KEY----- %1 -----END PUBLIC KEY-----"
            << upltext::KeyUnreadable.arg("-----BEGIN", "Uplatch.dat");
        QTest::newRow("no key") << "" << upltext::NoKeyAtStart.arg("Uplatch.dat");
    }
    void keyProblemsAreToldAtStart() {
        QFETCH(QString, keys);
        QFETCH(QString, memo);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        ServeInformation(server, Update(server.BaseUrl()), kit.Key);
        kit.WriteStandardConfig(
            server.BaseUrl(),
            QStringLiteral("UplatchTrustedKeys=") +
                QString(keys).replace(QStringLiteral("%1"), kit.Key.PublicKeyBase64()) +
                QStringLiteral("\r\n"));
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(Settled(kit));
        QVERIFY2(kit.MemoIs(memo), qPrintable(kit.Memo()));
        // Valid information is waiting on the server, yet no request may arrive, so the
        // configuration is judged before the network is used.
        QVERIFY(server.Requests.isEmpty());
    }

    // With an empty publisher the name is left out and the sentence reads Please contact Support
    // at, without a gap where the name would be.
    void supportLineNamesThePublisher_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("tail");
        QTest::newRow("publisher") << "" << kSupport;
        QTest::newRow("no publisher")
            << "UplatchPublisher=\r\n"
            << "\r\n\r\nPlease contact Support at:\r\n\r\nsupport@qivara.example";
    }
    void supportLineNamesThePublisher() {
        QFETCH(QString, extra);
        QFETCH(QString, tail);
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        // A missing information file is a short way to a message that ends with the support lines.
        TTestRoute missing;
        missing.GetStatus = 404;
        server.SetRoute(QStringLiteral("/updates.ini"), missing);
        kit.WriteStandardConfig(server.BaseUrl(), extra);
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(Settled(kit));
        QVERIFY2(kit.MemoIs(upltext::InfoNotFound + tail), qPrintable(kit.Memo()));
    }

    // One paragraph of half a megabyte in one line is cut; the rest of the offer stays.
    void hugeParagraphIsCapped() {
        TUplatchKit kit;
        TTestHttpServer server;
        QVERIFY(server.Start());
        // 524288 characters without a single break, so there is no line end at which the text
        // could be cut.
        const QString huge(512 * 1024, QLatin1Char('w'));
        StartOn(kit, server,
                InfoHeader() + Update(server.BaseUrl(), InstallerFacts(kInstaller),
                                      {QStringLiteral("Description1=") + huge,
                                       QStringLiteral("Description2=Last words.")}));
        QVERIFY(kit.Memo().startsWith(QStringLiteral("An update is available.")));
        // The paragraph after the long one must survive, so the limit applies to each paragraph
        // and not to the message as a whole.
        QVERIFY(kit.Memo().endsWith(QStringLiteral("\n\nLast words.")));
        // The 200 characters on top leave room for the heading, the first description, the last
        // words and the blank lines between them.
        QVERIFY2(kit.Memo().size() < kMaxParagraphChars + 200,
                 qPrintable(QString::number(kit.Memo().size())));
    }

    // The publisher's steps exactly as the README gives them (the template with this server's
    // address), then a run of the checker on what they made.
    void readmeStepsPublishAnUpdate() {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("the openssl command is not installed");
        const QString readme = QString::fromUtf8(
            ReadAll(QStringLiteral(UPLATCH_SOURCE_DIR) + QStringLiteral("/README.md")));
        // The code blocks are searched from this heading on, so blocks earlier in the README are
        // not picked up. Renaming the heading makes the test fail.
        const qsizetype section = readme.indexOf(QStringLiteral("### Publishing an update"));
        QVERIFY(section >= 0);
        // Returns the text between an opening fence and the next closing one, its last line break
        // included. With a fence of 6 characters at 100 and the closing line break at 150, it
        // takes 44 characters from 107 on. A missing fence gives an empty text, which the checks
        // below catch.
        const auto block = [&](const QString& fence) {
            const qsizetype start = readme.indexOf(fence + QLatin1Char('\n'), section);
            const qsizetype end = readme.indexOf(QStringLiteral("\n```"), start + 1);
            return start < 0 || end < 0
                       ? QString()
                       : readme.mid(start + fence.size() + 1, end - start - fence.size());
        };
        QString templateText = block(QStringLiteral("```ini"));
        const QString commands = block(QStringLiteral("```sh"));
        QVERIFY(templateText.contains(QStringLiteral("UpdateURLFileName=qiv-3.0.3-setup.sh")));
        QVERIFY(commands.contains(QStringLiteral("scripts/sign-update.sh")));

        TTestHttpServer server;
        QVERIFY(server.Start());
        // The template's address is exchanged for the test server's, keeping the qiv folder, so
        // the installer must be served under /qiv/ later on.
        templateText.replace(QStringLiteral("https://updates.qivara.example/qiv/"),
                             server.BaseUrl() + QStringLiteral("qiv/"));
        QTemporaryDir work;
        const QByteArray installer("#!/bin/sh\necho installing QIV 3.0.3 from the README\n");
        const auto write = [&](const QString& name, const QByteArray& contents) {
            QFile f(work.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
        };
        QVERIFY(write(QStringLiteral("qivupdates.in"), templateText.toUtf8()));
        QVERIFY(write(QStringLiteral("qiv-3.0.3-setup.sh"), installer));
        // The README calls the scripts by a relative path, so a link makes them reachable from the
        // temporary work folder.
        QVERIFY(QFile::link(QStringLiteral(UPLATCH_SOURCE_DIR) + QStringLiteral("/scripts"),
                            work.filePath(QStringLiteral("scripts"))));
        QString joined = commands;
        // Commands continued with a backslash are joined first, because every line is run in a
        // shell of its own. For the same reason a variable or a change of folder in one line does
        // not reach the next.
        joined.replace(QStringLiteral("\\\n"), QString());
        int run = 0;
        for (const QString& line : joined.split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
                continue;
            QProcess p;
            p.setWorkingDirectory(work.path());
            // Error output is merged into the normal output, so the failure message below shows
            // what the command complained about.
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(line + QStringLiteral("\n") + QString::fromUtf8(p.readAll())));
            ++run;
        }
        // Guards against steps being skipped unnoticed. Adding a command to the README section, or
        // removing one, means changing this number.
        QCOMPARE(run, 4);

        const QList<QByteArray> pem =
            ReadAll(work.filePath(QStringLiteral("uplatch-public.pem"))).trimmed().split('\n');
        QCOMPARE(pem.size(), 3);  // the key is the one line between BEGIN and END
        server.SetFile(QStringLiteral("/qiv/qiv-3.0.3-setup.sh"), installer);
        // Information and signature lie in the info folder, apart from the installer. The
        // signature has the name of the information file with .sig added.
        server.SetFile(QStringLiteral("/info/qivupdates.ini"),
                       ReadAll(work.filePath(QStringLiteral("qivupdates.ini"))));
        server.SetFile(QStringLiteral("/info/qivupdates.ini.sig"),
                       ReadAll(work.filePath(QStringLiteral("qivupdates.ini.sig"))));
        TUplatchKit kit;
        // The trusted key is the one the README's commands have just made, not the kit's own, so
        // the offer is accepted only if those commands signed it properly.
        kit.WriteConfig(QStringLiteral("UplatchExeName=QIV\nUplatchInfoURLPath=%1info/\n"
                                       "UplatchInfoURLName=qivupdates.ini\nUplatchTrustedKeys=%2\n")
                            .arg(server.BaseUrl(), QString::fromLatin1(pem.at(1))));
        kit.WriteTarget();
        kit.Start();
        QTRY_VERIFY(Settled(kit));
        // The expected text is the same as for Update(), so the README's template has to describe
        // the update in the same words.
        QVERIFY2(kit.MemoIs(kOffer), qPrintable(kit.Memo()));
        QTest::mouseClick(kit.Button("Btn_Download"), Qt::LeftButton);
        // The window closes by itself once the installer has been started, so waiting for that
        // covers the download, the check and the start.
        QTRY_VERIFY(!kit.Window()->isVisible());
        QCOMPARE(kit.Installers.size(), 1);
        QCOMPARE(ReadAll(kit.Installers.first()), installer);
    }
};

// These tests show real widgets, so they need the full application object and a platform plugin,
// unlike the tests of the logic alone.
QTEST_MAIN(TestUplatchOffer)
#include "tst_uplatch_offer.moc"
