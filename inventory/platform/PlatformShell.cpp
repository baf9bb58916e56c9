// The shell's open verb: documents, web pages and mail addresses go to the desktop's handlers and
// are never run; starting a program is a separate, explicit call for programs this one ships.
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Platform.h"

namespace platform {

namespace {

// The opener's type query answers at once; a hung one must not hold the window for long.
constexpr int kOpenerQueryMs = 3000;

std::function<bool(const QString&)> g_shellOpenHandler;
std::function<bool(const QString&)> g_startProgramHandler;

bool DefaultShellOpen(const QString& target) {
    if (target.isEmpty())
        return false;
    const QFileInfo info(target);
    if (info.exists()) {
        // Files named by an inventory are data: a program among them is never started.
        if (IsProgramFile(info.absoluteFilePath()))
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    // Tolerant parsing: a composed mailto: body holds spaces and ready-made %0D%0A breaks.
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().size() < 2 || url.isLocalFile())
        return false;
    return QDesktopServices::openUrl(url);
}

bool DefaultStartProgram(const QString& program) {
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
}

}  // namespace

// The system runs a file with the execute permission that starts with an ELF header or "#!".
// The permission alone says little (files from a FAT stick all carry it) and such a file still
// only goes to the handler for its type. Launchers and Windows programs are told by their names
// alone: the desktop runs a .desktop file, and Wine or a launcher runs the others, whatever
// their permission.
bool IsProgramFile(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    static const QStringList launchedByName = {QStringLiteral("desktop"), QStringLiteral("exe"),
                                               QStringLiteral("bat"),     QStringLiteral("cmd"),
                                               QStringLiteral("com"),     QStringLiteral("msi"),
                                               QStringLiteral("lnk")};
    if (launchedByName.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    if (!info.isExecutable())
        return false;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head == QByteArrayLiteral(
                       "\x7f"
                       "ELF") ||
           head.startsWith("#!");
}

bool ShellOpen(const QString& target) {
    if (g_shellOpenHandler)
        return g_shellOpenHandler(target);
    return DefaultShellOpen(target);
}

void SetShellOpenHandler(std::function<bool(const QString&)> handler) {
    g_shellOpenHandler = std::move(handler);
}

bool DesktopOpenerFor(const QString& mimeType) {
    // Qt hands files to xdg-open, the desktops' common opener: without it nothing opens.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    if (mimeType.isEmpty())
        return true;
    // The opener's own answer for the type; when it cannot be asked, the opener decides.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(kOpenerQueryMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(kOpenerQueryMs);
        return true;
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

TShellOpenResult ShellOpenFile(const QString& file) {
    if (g_shellOpenHandler)
        return g_shellOpenHandler(file) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
    const QFileInfo info(file);
    if (!info.isFile() || IsProgramFile(info.absoluteFilePath()))
        return TShellOpenResult::Failed;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (!DesktopOpenerFor(type.isDefault() ? QString() : type.name()))
        return TShellOpenResult::NoProgram;
    return DefaultShellOpen(file) ? TShellOpenResult::Opened : TShellOpenResult::Failed;
}

bool StartProgram(const QString& program) {
    if (g_startProgramHandler)
        return g_startProgramHandler(program);
    return DefaultStartProgram(program);
}

void SetStartProgramHandler(std::function<bool(const QString&)> handler) {
    g_startProgramHandler = std::move(handler);
}

}  // namespace platform
