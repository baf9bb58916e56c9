#include "common/TestHelpers.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/SharedState.h"
#include "shell/Settings.h"
#include "shell/StorageUserBoxes.h"
#include "storage/InventoryDatabase.h"

TQivTestEnv::TQivTestEnv() {
    CloseSharedIni();
    qputenv("QIV_INI", SettingsFile().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Dir.path().toLocal8Bit());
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
