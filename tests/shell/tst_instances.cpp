// Start-up with real processes: this test program re-runs itself as QIV instances (a stand-in main
// window that reads and writes its settings like the real one) against a temporary settings file
// and runtime folder, and checks instance numbers, counters, sections and bringing forward.
#include <signal.h>

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

#include "common/FakeDialogs.h"
#include "platform/Platform.h"
#include "shell/SplashScreen.h"
#include "shell/IniFile.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "shell/Startup.h"

namespace {

// Runs copies of this program as separate instances and judges them by what they leave behind. A
// child goes through RunQiv with TStandInMainForm as its window and logs its steps with Report()
// to a status file named in its environment. TChild prepares that environment, starts the process
// and reads the lines back. The children of one test share a settings file and a runtime folder,
// which init() makes anew for each test. Tests wait for a child's "window" line before they signal
// it or read the counters, because that line marks the end of its start-up.
const char kChildFlag[] = "--child-instance";
const QString kAll = QStringLiteral("All Instances");

// ---- The child: one QIV process --------------------------------------------------------------

void Report(const QString& line) {
    // The file is opened, appended to and closed for each line. The test can thus read it while
    // the child runs, and a kill does not lose lines already reported.
    QFile f(qEnvironmentVariable("QIV_TEST_STATUS"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

// Loads its settings on construction, reports its number when first shown, and saves on closing.
// The tests read these steps from the status file, so the wording of the reported lines is part of
// the checks.
class TStandInMainForm final : public QWidget {
public:
    TStandInMainForm() {
        setObjectName(QStringLiteral("qivMainForm"));
        // With no stored size this is what closing saves; the first test looks for 640 as Width in
        // section 1.
        resize(640, 480);
        RegisterFirstInstanceWindow(this);
        SettingsReadMainForm(this, m_font, m_mru);
        // Looked up while the main window is still being built, which is when the splash screen
        // should be standing.
        bool splashShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TSplashScreen*>(w) != nullptr && w->isVisible())
                splashShown = true;
        Report(QStringLiteral("splash=%1").arg(splashShown ? 1 : 0));
        if (qEnvironmentVariableIsSet("QIV_TEST_MINIMIZED"))
            showMinimized();
        // Never outlive a test that lost track of this process.
        QTimer::singleShot(120000, this, &QWidget::close);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // A window can get further show events, for example after being minimized; the flag keeps
        // the report to one line per process.
        if (!m_shown)
            Report(QStringLiteral("window nbr=%1 first=%2")
                       .arg(qiv::InstanceNbr)
                       .arg(qiv::IsFirstInstance ? 1 : 0));
        m_shown = true;
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // Reported only on the way out of the minimized state. Minimizing itself, or
            // maximizing a normal window, gives no line.
            if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
                Report(QStringLiteral("restored"));
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // Saved before the report, so a test that finds "closed" knows that the saving has been
        // done.
        SettingsSaveMainForm(this, m_font, m_mru);
        Report(QStringLiteral("closed"));
        event->accept();
    }

private:
    QFont m_font = qiv::DefaultFont();
    QStringList m_mru;
    bool m_shown = false;
};

int RunChild(int argc, char** argv) {
    int windows = 0;
    const int rc = RunQiv(argc, argv, [&windows]() -> QWidget* {
        // Counts how often RunQiv asks for a main window. A refused start never asks and ends with
        // windows=0.
        ++windows;
        return new TStandInMainForm;
    });
    // Reached when RunQiv returns, so a child ended by SIGKILL leaves no such line.
    Report(QStringLiteral("exit rc=%1 windows=%2").arg(rc).arg(windows));
    return rc;
}

// ---- The test: starts children and reads what they left -------------------------------------

class TChild {
public:
    // The process starts right away. Names must differ within one test, because status files are
    // appended to and an older child's lines would count for the new one.
    TChild(const QString& folder, const QString& name, bool minimized = false)
        : m_status(folder + QLatin1Char('/') + name + QStringLiteral(".status")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The settings file and the runtime folder both lie in the test's folder, so the children
        // meet each other there and not an instance the user may have running.
        env.insert(QStringLiteral("QIV_INI"), folder + QStringLiteral("/QIV.ini"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
        // The offscreen platform lets the children create windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QIV_TEST_STATUS"), m_status);
        if (minimized)
            env.insert(QStringLiteral("QIV_TEST_MINIMIZED"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildFlag)});
    }
    ~TChild() {
        // A failed check leaves the test function early, and the child would otherwise run on
        // after it. The kill is for that case; a child that has ended is left alone.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QStringList Status() const {
        QFile f(m_status);
        // The child may not have written anything yet. An empty list lets the callers simply ask
        // again.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Compares whole lines, so number and first flag must both match.
    bool Has(const QString& line) const { return Status().contains(line); }
    bool HasWindow() const {
        for (const QString& line : Status())
            if (line.startsWith(QLatin1String("window ")))
                return true;
        return false;
    }
    // Call it only while the child runs: processId() is 0 afterwards, and kill() with 0 signals
    // the test's own process group.
    void Signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }
    bool Finished(int ms = 20000) {
        // waitForFinished() returns false for a process that has already ended, so the state is
        // asked first.
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }
    QProcess& Process() { return m_process; }

private:
    QString m_status;
    QProcess m_process;
};

}  // namespace

class TestInstances : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can put a new folder in its place; the old one is removed
    // with its contents at that moment.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Ini() const { return m_dir->filePath(QStringLiteral("QIV.ini")); }
    // Opens the file anew on each call and so sees what the children last wrote. The value -99
    // marks a missing key, as 0 is a real count.
    int Counter(const QString& key) const { return TIniFile(Ini()).ReadInteger(kAll, key, -99); }
    void WriteIni(const QByteArray& text) {
        QFile f(Ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("run")));
        // A runtime folder must be open to its owner alone, which is mode 0700.
        QFile::setPermissions(m_dir->filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
    }

    void firstInstanceRunsAndClosesCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("splash");
        // Without a settings file the splash screen is shown, so that is the default.
        QTest::newRow("SIGTERM, no settings file") << int(SIGTERM) << QByteArray() << 1;
        QTest::newRow("SIGINT, splash off")
            << int(SIGINT) << QByteArray("[All Instances]\nDisplaySplashScreen=0\n") << 0;
        // Counters as left behind by instances that never closed properly. A first instance must
        // start over at 1 and 1, not go on to 5 and 7.
        QTest::newRow("stale counters")
            << int(SIGTERM) << QByteArray("[All Instances]\nInstanceCount=4\nInstanceNbrMax=6\n")
            << 1;
    }
    void firstInstanceRunsAndClosesCleanly() {
        QFETCH(int, signal);
        QFETCH(QByteArray, settings);
        QFETCH(int, splash);
        // The empty settings of the first row mean that no file is made at all.
        if (!settings.isEmpty())
            WriteIni(settings);
        TChild first(m_dir->path(), QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(first.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        // Needs no waiting, since the constructor reports the splash line before the window is
        // shown.
        QVERIFY(first.Has(QStringLiteral("splash=%1").arg(splash)));
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 1);
        QCOMPARE(Counter(QStringLiteral("InstanceNbrMax")), 1);
        QVERIFY(TIniFile(Ini()).ReadInt64(kAll, QStringLiteral("AppFirstInstanceHandle"), 0) !=
                0);

        first.Signal(signal);
        QVERIFY(first.Finished());
        // The signal has to be handled and lead to an ordinary close. A process that simply died
        // of it would show CrashExit and save nothing.
        QCOMPARE(first.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.Process().exitCode(), 0);
        QVERIFY(first.Has(QStringLiteral("closed")));
        QVERIFY(first.Has(QStringLiteral("exit rc=0 windows=1")));

        TIniFile ini(Ini());
        // Closing lowers the count from 1 to 0 but leaves the highest number given out at 1.
        QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceCount"), -99), 0);
        QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceNbrMax"), -99), 1);
        const QStringList keys = ini.ReadSection(QStringLiteral("1"));
        // The window's position and size come first in the section and in this order; the later
        // keys are checked just for being there.
        QCOMPARE(keys.mid(0, 4), QStringList({"Top", "Left", "Height", "Width"}));
        QVERIFY(keys.contains(QStringLiteral("Font-Name")));
        QVERIFY(keys.contains(QStringLiteral("TabOpenOnStartValues")));
        QCOMPARE(ini.ReadInteger(QStringLiteral("1"), QStringLiteral("Width"), 0), 640);
    }

    void refusedSecondStartBringsTheFirstForward() {
        // Started minimized, so that being brought forward shows as a "restored" line.
        TChild first(m_dir->path(), QStringLiteral("first"), true);
        QTRY_VERIFY_WITH_TIMEOUT(first.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        // Taken after the first instance has finished its start-up writes, so a later difference
        // can come only from the second start or its request.
        const QByteArray before = [this] {
            QFile f(Ini());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        TChild second(m_dir->path(), QStringLiteral("second"));
        // No signal is sent: the refused start has to end by itself.
        QVERIFY(second.Finished());
        QCOMPARE(second.Process().exitCode(), 0);
        QVERIFY(second.Has(QStringLiteral("exit rc=0 windows=0")));
        QVERIFY(!second.HasWindow());
        // The request travels from one process to another, so the line may come a little after the
        // second has ended.
        QTRY_VERIFY_WITH_TIMEOUT(first.Has(QStringLiteral("restored")), 10000);
        // The refused start changed nothing in the settings file.
        QFile after(Ini());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);

        first.Signal(SIGTERM);
        QVERIFY(first.Finished());
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 0);
    }

    void refusedStartWithoutAWindowJustEnds() {
        // This test process plays a first instance that never stored a window: it holds the lock
        // in the children's runtime folder and listens where a refused start would knock.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Set for this process too, so that the lock and the server name are those the child will
        // meet in the shared runtime folder.
        qputenv("XDG_RUNTIME_DIR", m_dir->filePath(QStringLiteral("run")).toLocal8Bit());
        QVERIFY(platform::AcquireInstanceLock(qiv::MutexName));
        QLocalServer listener;
        QVERIFY(listener.listen(platform::InstanceServerName(qiv::MutexName)));
        // Put back once the lock is held and the listener is open; the child gets its own value
        // from TChild.
        qputenv("XDG_RUNTIME_DIR", savedRuntime);

        TChild second(m_dir->path(), QStringLiteral("second"));
        QVERIFY(second.Finished());
        QVERIFY(second.Has(QStringLiteral("exit rc=0 windows=0")));
        // A request is connected before the refused process ends; none may be waiting here.
        const bool knocked = listener.waitForNewConnection(0);
        // Released before the check, because a failing QVERIFY leaves the function and would keep
        // the lock held for the later tests.
        platform::ReleaseInstanceLock();
        QVERIFY(!knocked);
    }

    void numbersNeverCollideWhileInstancesRun() {
        WriteIni("[All Instances]\nAllowMultipleInstances=1\n");
        TChild first(m_dir->path(), QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(first.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        TChild second(m_dir->path(), QStringLiteral("second"));
        QTRY_VERIFY_WITH_TIMEOUT(second.Has(QStringLiteral("window nbr=2 first=0")), 20000);

        // The first instance ends while the second goes on: the next start is not a first
        // instance and does not start the counting over.
        first.Signal(SIGTERM);
        QVERIFY(first.Finished());
        TChild third(m_dir->path(), QStringLiteral("third"));
        QTRY_VERIFY_WITH_TIMEOUT(third.Has(QStringLiteral("window nbr=3 first=0")), 20000);
        QCOMPARE(Counter(QStringLiteral("InstanceNbrMax")), 3);

        // Counters lowered behind the instances' backs: the numbers in use are passed over.
        {
            TIniFile ini(Ini());
            // With the counter at 1 the next number would be 2, but 2 and 3 are still running.
            // Both are skipped and the fourth child gets 4.
            ini.WriteInteger(kAll, QStringLiteral("InstanceNbrMax"), 1);
            QVERIFY(ini.UpdateFile());
        }
        TChild fourth(m_dir->path(), QStringLiteral("fourth"));
        QTRY_VERIFY_WITH_TIMEOUT(fourth.Has(QStringLiteral("window nbr=4 first=0")), 20000);
        QCOMPARE(Counter(QStringLiteral("InstanceNbrMax")), 4);

        // Ended one after the other, so that none is left when the fifth starts.
        for (TChild* child : {&second, &third, &fourth}) {
            child->Signal(SIGTERM);
            QVERIFY(child->Finished());
        }
        // With none running, the next start is a first instance again.
        TChild fifth(m_dir->path(), QStringLiteral("fifth"));
        // The counter stood at 4; being first again sets the numbering back to 1.
        QTRY_VERIFY_WITH_TIMEOUT(fifth.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        fifth.Signal(SIGTERM);
        QVERIFY(fifth.Finished());
    }

    void secondAllowedInstanceGetsItsOwnNumber() {
        WriteIni("[All Instances]\nAllowMultipleInstances=1\n");
        TChild first(m_dir->path(), QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(first.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        TChild second(m_dir->path(), QStringLiteral("second"));
        QTRY_VERIFY_WITH_TIMEOUT(second.Has(QStringLiteral("window nbr=2 first=0")), 20000);
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 2);
        QCOMPARE(Counter(QStringLiteral("InstanceNbrMax")), 2);

        second.Signal(SIGTERM);
        QVERIFY(second.Finished());
        QVERIFY(second.Has(QStringLiteral("closed")));
        {
            TIniFile ini(Ini());
            // The count follows the instances still running, while the highest number stays at 2
            // as long as the first one lives.
            QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceCount"), -99), 1);
            QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceNbrMax"), -99), 2);
            QVERIFY(ini.SectionExists(QStringLiteral("2")));
            // A section is written when its instance closes, and the first is still open.
            QVERIFY(!ini.SectionExists(QStringLiteral("1")));
        }

        first.Signal(SIGTERM);
        QVERIFY(first.Finished());
        TIniFile ini(Ini());
        // Both instances have closed, so the count has gone from 2 through 1 to 0.
        QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceCount"), -99), 0);
        // Each instance kept its own section; the first's flush did not drop the second's.
        QVERIFY(ini.SectionExists(QStringLiteral("1")));
        QVERIFY(ini.SectionExists(QStringLiteral("2")));
        QCOMPARE(ini.ReadInteger(kAll, QStringLiteral("InstanceNbrMax"), -99), 2);
    }

    void killedFirstInstanceDoesNotBlockTheNext() {
        TChild crashed(m_dir->path(), QStringLiteral("crashed"));
        QTRY_VERIFY_WITH_TIMEOUT(crashed.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        // SIGKILL cannot be caught, so there is no close, no saving and no lowering of the count.
        crashed.Signal(SIGKILL);
        QVERIFY(crashed.Finished());
        QCOMPARE(crashed.Process().exitStatus(), QProcess::CrashExit);
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 1);  // never lowered

        TChild next(m_dir->path(), QStringLiteral("next"));
        // The dead process no longer holds its place, so this start is a first instance although
        // the file still counts one as running.
        QTRY_VERIFY_WITH_TIMEOUT(next.Has(QStringLiteral("window nbr=1 first=1")), 20000);
        // The count was set afresh: adding to the leftover 1 would give 2.
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 1);
        next.Signal(SIGTERM);
        QVERIFY(next.Finished());
        QCOMPARE(Counter(QStringLiteral("InstanceCount")), 0);
    }

    void failureInAHandlerIsShownNotFatal() {
        // The program's application object turns what escapes a handler into the Error box.
        FakeDialogs dialogs;
        QTimer failing;
        failing.setSingleShot(true);
        // The exception has to escape from a slot called by the event loop, where no caller in
        // this test could catch it.
        connect(&failing, &QTimer::timeout, this,
                [] { throw std::runtime_error("database disk image is malformed"); });
        failing.start(0);
        // Waiting here runs the event loop, which fires the timer. The message arrives in that
        // same loop.
        QTRY_COMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages.first().Caption, QStringLiteral("Error"));
        QCOMPARE(dialogs.Messages.first().Text, QStringLiteral("database disk image is malformed"));
        // And the program goes on.
        bool later = false;
        QTimer::singleShot(0, this, [&later] { later = true; });
        // A second timer still fires, so the event loop has survived the exception.
        QTRY_VERIFY(later);
    }

    void splashWindow() {
        TSplashScreen splash;
        QCOMPARE(splash.size(), QSize(280, 356));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Initializing..."));
        QVERIFY(splash.findChild<QLabel*>(QStringLiteral("Label2")) != nullptr);
        QVERIFY(splash.findChild<QLabel*>(QStringLiteral("Label3")) != nullptr);
        const QPixmap picture = splash.Image1->pixmap();
        QCOMPARE(picture.size(), QSize(256, 256));
        // Painted, not blank.
        const QImage image = picture.toImage();
        // Two points of the same column must differ in colour; a picture filled with one colour
        // would fail.
        QVERIFY(image.pixelColor(128, 20) != image.pixelColor(128, 100));
        // The window has to be visible as soon as the call returns, without a turn of the event
        // loop.
        splash.ShowNow();
        QVERIFY(splash.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of play is allowed, since the centre of an even width or height is rounded to
        // a whole pixel.
        QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(splash.geometry().center().y() - screen.center().y()) <= 1);
    }
};

int main(int argc, char** argv) {
    // Decided before the application object below is made, so a child enters RunQiv without the
    // test's own application. The flag may stand at any position.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], kChildFlag) == 0)
            return RunChild(argc, argv);
    // The program's own application class is used instead of a plain QApplication because
    // failureInAHandlerIsShownNotFatal depends on how it treats exceptions.
    TQivApplication app(argc, argv);
    TestInstances test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instances.moc"
