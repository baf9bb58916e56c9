#pragma once
// A page that answers the numbered messages every page understands.
#include "shell/Page.h"

class TPageMessage;

class TMessagePage : public TPage {
    Q_OBJECT

public:
    using TPage::TPage;

    // Pages extend this for their own numbers and pass the rest on.
    virtual void QivMessage(TPageMessage& message);

protected:
    bool event(QEvent* event) override;
};

// Posts to the main window and lets the application process pending messages.
void PostToMainWindow(int msg, quintptr wParam = 0, qintptr lParam = 0);
// Enables or shows the main window's command with this tag (messages 2188 and 2189).
void EnableCommand(int tag, bool enabled);
void ShowCommand(int tag, bool visible);
