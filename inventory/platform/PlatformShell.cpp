// The shell's open verb: documents, web pages and mail addresses go to the desktop's handlers,
// programs are started detached.
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/Platform.h"

namespace platform {

namespace {

std::function<bool(const QString&)> g_shellOpenHandler;

// Only real programs are started: a document copied from a stick often carries the execute bit,
// and running it instead of opening it would be wrong and unsafe.
bool IsProgram(const QFileInfo& info) {
    if (!info.isFile() || !info.isExecutable())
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

bool DefaultShellOpen(const QString& target) {
    if (target.isEmpty())
        return false;
    const QFileInfo info(target);
    if (info.exists()) {
        if (IsProgram(info))
            return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    // Tolerant parsing: a composed mailto: body holds spaces and ready-made %0D%0A breaks.
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().size() < 2)
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace

bool ShellOpen(const QString& target) {
    if (g_shellOpenHandler)
        return g_shellOpenHandler(target);
    return DefaultShellOpen(target);
}

void SetShellOpenHandler(std::function<bool(const QString&)> handler) {
    g_shellOpenHandler = std::move(handler);
}

}  // namespace platform
