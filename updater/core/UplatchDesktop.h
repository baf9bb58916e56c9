#pragma once
// What a run of the update checker asks of the desktop: message boxes, web pages and starting
// an installer. The window's layer provides it; tests record the requests.
#include <QString>

enum class TBoxKind { Error, Information };

class TUplatchDesktop {
public:
    virtual ~TUplatchDesktop() = default;
    virtual void ShowBox(TBoxKind kind, const QString& text) = 0;
    // Opens an http or https address in the browser; false when refused or not opened.
    virtual bool OpenWebAddress(const QString& address) = 0;
    // Starts an installer (a program, or a package handed to its opener); false when nothing
    // took it.
    virtual bool StartInstaller(const QString& file) = 0;
};
