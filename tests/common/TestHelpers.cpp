/*
 * Puts a test's whole program state into one temporary folder, and runs the built program as a
 * child process. The constructor sets the environment variables first, because the paths, storage
 * and preferences set up after them are meant to land in that folder. The shell handlers capture
 * the object, so it must live as long as the test can open or start something. The destructor
 * clears them before it closes the database and settings.
 */
#include "common/TestHelpers.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "shell/StorageUserBoxes.h"
#include "storage/InventoryDatabase.h"

TQivTestEnv::TQivTestEnv() {
    CloseSharedIni();
    qputenv("QIV_INI", SettingsFile().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Dir.path().toLocal8Bit());
    // The help window's working copy of the books and its search index live in the cache: each
    // test its own, never the user's nor another test's running beside it.
    qputenv("XDG_CACHE_HOME", (Dir.path() + QStringLiteral("/cache")).toLocal8Bit());
    qiv::InitAppPaths();
    qiv::InstanceNbr = 1;
    qiv::IsFirstInstance = true;
    qiv::SetCommandLineInventory(QString());
    QivPrefs = TQivPrefs();
    QivPrefs.UpdateCheckAuto = false;  // no update checker started by a test unless it asks
    CurrentItemID = 0;
    ItemsFilterCondition.clear();
    InitStorage();
    InstallStorageUser();
    platform::SetShellOpenHandler([this](const QString& target) {
        ShellOpened << target;
        return true;
    });
    platform::SetStartProgramHandler([this](const QString& program) {
        ProgramsStarted << program;
        return true;
    });
}

TQivTestEnv::~TQivTestEnv() {
    platform::SetShellOpenHandler(nullptr);
    platform::SetStartProgramHandler(nullptr);
    CloseConnection(MainDB());
    ClearCurrentInventory();
    CloseSharedIni();
}

QByteArray PictureBytes(int w, int h, const char* format, const QColor& colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void WriteTextFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

TQivRun RunQivWithoutDisplay(const QStringList& args, const QString& ini,
                             const QProcessEnvironment& extra, const QString& workingFolder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Dropped from the copied environment so that the child finds no display; extra is inserted
    // later and can therefore set them, or QIV_INI, again.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QIV_INI"), ini);
    for (const QString& name : extra.keys()) env.insert(name, extra.value(name));
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(QIV_BIN_DIR) + QStringLiteral("/QIV"), args);
    // Also false when the program could not be started. After kill the second wait lets the
    // process end before p is destroyed, and the empty result keeps Code at -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // An exit code means something only after a normal exit; a crash gives -1 but keeps the
    // output.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
