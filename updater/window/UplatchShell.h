#pragma once
// What the update checker asks of the desktop: message boxes, web pages and starting an
// installer. Each goes through a handler that tests can replace.
#include <QPointer>
#include <QString>
#include <functional>

#include "UplatchDesktop.h"

class QWidget;

namespace uplshell {

using TBoxKind = ::TBoxKind;
// Shows a modal box with the fixed title "Error" or "Information".
void ShowBox(QWidget* parent, TBoxKind kind, const QString& text);
void SetBoxHandler(std::function<void(TBoxKind, const QString&)> handler);

// Opens an http or https address in the browser; anything else is refused (false).
bool OpenWebAddress(const QString& address);
void SetWebHandler(std::function<bool(const QString&)> handler);

enum class TInstallerKind { Program, Document };
// An ELF file or a "#!" script is started as a program; anything else (.deb, .rpm, ...) goes
// to the desktop's handler for its type.
TInstallerKind InstallerKind(const QString& file);
// Makes the file executable for its owner and starts it as its kind asks. False when it could
// not be started.
bool StartInstaller(const QString& file);
void SetInstallerHandler(std::function<bool(const QString&, TInstallerKind)> handler);

// "\r\n" line breaks of the program's texts as Qt shows them.
QString DisplayText(const QString& text);

// The desktop of a run: these functions, with the window as the boxes' parent.
class TShellDesktop final : public TUplatchDesktop {
public:
    explicit TShellDesktop(QWidget* window) : m_window(window) {}
    void ShowBox(TBoxKind kind, const QString& text) override {
        uplshell::ShowBox(m_window, kind, text);
    }
    bool OpenWebAddress(const QString& address) override {
        return uplshell::OpenWebAddress(address);
    }
    bool StartInstaller(const QString& file) override { return uplshell::StartInstaller(file); }

private:
    QPointer<QWidget> m_window;
};

}  // namespace uplshell
