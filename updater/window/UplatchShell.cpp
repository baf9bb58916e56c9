/*
 * Shows message boxes, opens web addresses and starts installers. Each of these uses a handler if
 * one has been set and the real desktop otherwise; an empty handler restores the desktop. The
 * handlers are shared by the whole process. The address check and the change of file permissions
 * come before the handler, so they apply in both cases.
 */
#include "UplatchShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "UplatchInfoFile.h"

namespace uplshell {

namespace {

std::function<void(TBoxKind, const QString&)> g_boxHandler;
std::function<bool(const QString&)> g_webHandler;
std::function<bool(const QString&, TInstallerKind)> g_installerHandler;

}  // namespace

QString DisplayText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

void ShowBox(QWidget* parent, TBoxKind kind, const QString& text) {
    if (g_boxHandler) {
        g_boxHandler(kind, text);
        return;
    }
    if (kind == TBoxKind::Error)
        QMessageBox::critical(parent, QStringLiteral("Error"), DisplayText(text));
    else
        QMessageBox::information(parent, QStringLiteral("Information"), DisplayText(text));
}

void SetBoxHandler(std::function<void(TBoxKind, const QString&)> handler) {
    g_boxHandler = std::move(handler);
}

bool OpenWebAddress(const QString& address) {
    if (!IsWebAddress(address))
        return false;
    if (g_webHandler)
        return g_webHandler(address);
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void SetWebHandler(std::function<bool(const QString&)> handler) {
    g_webHandler = std::move(handler);
}

// Judges by the first bytes, not by the name. A file that cannot be opened, or is too short to
// match, counts as a document.
TInstallerKind InstallerKind(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return TInstallerKind::Document;
    const QByteArray head = f.read(4);
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // escape.
    if (head == QByteArrayLiteral("\x7f"
                                  "ELF") ||
        head.startsWith("#!"))
        return TInstallerKind::Program;
    return TInstallerKind::Document;
}

bool StartInstaller(const QString& file) {
    const QFileInfo info(file);
    const TInstallerKind kind = InstallerKind(file);
    // The execute bits are added to the existing permissions; if that fails, nothing is started.
    if (kind == TInstallerKind::Program &&
        !QFile::setPermissions(
            file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser))
        return false;
    if (g_installerHandler)
        return g_installerHandler(info.absoluteFilePath(), kind);
    // The installer runs detached in its own folder, so true means only that it started, not that
    // it succeeded.
    if (kind == TInstallerKind::Program)
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void SetInstallerHandler(std::function<bool(const QString&, TInstallerKind)> handler) {
    g_installerHandler = std::move(handler);
}

}  // namespace uplshell
