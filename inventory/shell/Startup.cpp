#include "shell/Startup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <exception>
#include <memory>

#include "controls/BringWindowForward.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/CommonDialogs.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/PageDialog.h"
#include "shell/Settings.h"
#include "shell/SplashScreen.h"
#include "shell/StorageUserBoxes.h"
#include "storage/InventoryDatabase.h"

namespace {

QPointer<QWidget> g_mainWindow;
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// SIGTERM and SIGINT become a normal close of the main window through a self-pipe that the
// event loop watches.
class TTerminationSignals {
public:
    TTerminationSignals() {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_signalPipe[0] = g_signalPipe[1] = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] {
            char buffer[64];
            while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            RequestShutdown();
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        m_installed = ::sigaction(SIGTERM, &action, &m_oldTerm) == 0 &&
                      ::sigaction(SIGINT, &action, &m_oldInt) == 0;
    }
    ~TTerminationSignals() {
        if (m_installed) {
            ::sigaction(SIGTERM, &m_oldTerm, nullptr);
            ::sigaction(SIGINT, &m_oldInt, nullptr);
        }
        m_notifier.reset();
        for (int& fd : g_signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    bool m_installed = false;
};

// The first file argument (options start with '-'), made absolute.
void KeepCommandLineInventory(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(QLatin1Char('-'))) {
            qiv::SetCommandLineInventory(arguments.at(i));
            return;
        }
    }
    qiv::SetCommandLineInventory(QString());
}

int InstanceNbrMax() {
    return SharedIni().ReadInteger(AllInstancesSection, QStringLiteral("InstanceNbrMax"), 0);
}

// Holds the lock of this process's instance number. A number that a running instance holds
// (the counters are advisory: another process's flush may have lowered them) is passed over,
// and the counter follows, so no two running instances ever share a settings section.
void TakeInstanceNumber() {
    constexpr int kTries = 1000;
    for (int nbr = qiv::InstanceNbr; nbr < qiv::InstanceNbr + kTries; ++nbr) {
        if (!platform::AcquireInstanceNumberLock(qiv::MutexName, nbr))
            continue;
        if (nbr != qiv::InstanceNbr) {
            qiv::InstanceNbr = nbr;
            SharedIni().WriteInteger(AllInstancesSection, QStringLiteral("InstanceNbrMax"), nbr);
            SharedIni().UpdateFile();
        }
        return;
    }
    // No lock could be made at all (an unwritable runtime folder): the counters alone decide.
}

void EndOfProgram() {
    platform::StopActivationServer();
    CloseSharedIni();
    ShutdownStorage();
}

}  // namespace

TQivApplication::TQivApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQivApplication::notify(QObject* receiver, QEvent* event) {
    static bool showing = false;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // A handler that keeps failing while the box is up must not stack boxes.
        if (!showing) {
            showing = true;
            ShowError(QString::fromUtf8(e.what()));
            showing = false;
        }
    }
    return false;
}

void RegisterFirstInstanceWindow(QWidget* mainWindow) {
    g_mainWindow = mainWindow;
    if (mainWindow == nullptr || !qiv::IsFirstInstance)
        return;
    const qint64 handle = qint64(mainWindow->winId());
    WriteFirstInstanceHandle(handle != 0 ? handle : 1);
}

void RequestShutdown() {
    // A dialog that has just closed: the code that ran it takes its result first.
    if (TPageDialog::AnyFinishing()) {
        QTimer::singleShot(0, [] { RequestShutdown(); });
        return;
    }
    // A dialog keeps what the user entered where its OK keeps it; one that refuses it stays
    // open, says why, and the program goes on.
    static int turns = 0;
    if (auto* dialog = qobject_cast<TPageDialog*>(QApplication::activeModalWidget())) {
        const QPointer<TPageDialog> alive(dialog);
        dialog->CloseKeepingEdits();
        if (alive && alive->isVisible()) {
            turns = 0;
            return;
        }
        QTimer::singleShot(0, [] { RequestShutdown(); });
        return;
    }
    // An open box belongs to a handler that is still running: answer it (as Escape would) and
    // let that handler finish before its page goes with the window. A box that will not close
    // is given a few turns, then the window closes anyway.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && turns < 50) {
        ++turns;
        modal->close();
        QTimer::singleShot(0, [] { RequestShutdown(); });
        return;
    }
    turns = 0;
    // The window's close keeps what is being typed and saves; when that fails the window
    // stays, and so does the program.
    if (!g_mainWindow || g_mainWindow->close())
        QCoreApplication::quit();
}

int RunQiv(int& argc, char** argv, std::function<QWidget*()> createMainWindow) {
    TQivApplication app(argc, argv);
    QApplication::setApplicationName(qiv::ProductName);
    // The installed desktop entry names the program and gives its icon in the task bar (Wayland
    // finds it by this name); no display name is set, which Qt would append to every caption.
    QGuiApplication::setDesktopFileName(qiv::DesktopId);
    QApplication::setWindowIcon(qiv::AppIcon());
    QApplication::setApplicationVersion(
        platform::VersionValue(QString(), QStringLiteral("FileVersion")));
    qiv::InitAppPaths();
    // Phone photos (HEIC/HEIF) read wherever a picture is read: thumbnails, copies, schedules.
    platform::RegisterHeifPictureFormat();
    InitStorage();
    InstallStorageUser();
    KeepCommandLineInventory(QApplication::arguments());

    ReadMultipleInstances();
    ReadSplashSetting();

    // The first instance is the one that starts while no instance runs: the first one may have
    // ended while later ones go on, and their numbers must not be handed out again.
    qiv::IsFirstInstance = platform::AcquireInstanceLock(qiv::MutexName);
    if (qiv::IsFirstInstance && platform::OtherInstancesRunning(qiv::MutexName)) {
        qiv::IsFirstInstance = false;
        platform::ReleaseInstanceLock();
    }
    if (qiv::IsFirstInstance) {
        qiv::InstanceNbr = 0;
        InstanceCounting(+1);
        qiv::InstanceNbr = InstanceNbrMax();
        platform::StartActivationServer(qiv::MutexName, [](const QString& file) {
            BringWindowForward(g_mainWindow);
            // Opened once this request has been answered: the open may ask the user.
            if (auto* main = qobject_cast<TMainWindow*>(g_mainWindow.data());
                main && !file.isEmpty())
                QMetaObject::invokeMethod(
                    main, [main, file] { main->OpenHandedInventory(file); }, Qt::QueuedConnection);
        });
    } else if (QivPrefs.AllowMultipleInstances) {
        InstanceCounting(+1);
        qiv::InstanceNbr = InstanceNbrMax();
    } else {
        // The file this start was given goes to the running window, which opens it.
        if (ReadFirstInstanceHandle() != 0)
            platform::RequestActivation(qiv::MutexName, qiv::CommandLineInventory());
        EndOfProgram();
        return 0;
    }
    TakeInstanceNumber();

    TTerminationSignals signalsToClose;
    // The desktop session ends: the window closes as the user would close it (what is typed is
    // kept, the pages save); when it stays, the session is asked to wait.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (g_mainWindow && !g_mainWindow->close() && mayAsk)
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
    int result = 0;
    {
        std::unique_ptr<TSplashScreen> splash;
        if (QivPrefs.DisplaySplashScreen) {
            splash = std::make_unique<TSplashScreen>();
            splash->ShowNow();
        }
        QPointer<QWidget> window = createMainWindow ? createMainWindow() : nullptr;
        if (window && !g_mainWindow)
            g_mainWindow = window;
        if (splash) {
            splash->hide();
            splash.reset();
        }
        if (window) {
            if (!window->isVisible())
                window->show();
            result = app.exec();
        }
        delete window.data();
    }
    g_mainWindow = nullptr;
    EndOfProgram();
    return result;
}
