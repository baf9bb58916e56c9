#pragma once
// Message boxes of the edit controls' module, shown through the dialog backend.
#include <QList>
#include <QString>

#include "controls/DialogBackend.h"

// A message box with the main window's font, the given buttons (modal results in the order
// shown) and the button whose result is defaultResult as the default. Returns the modal result.
// The help context is kept for callers' sake; the boxes carry no help button.
int CustomMsgDlg(const QString& caption, const QString& message, TMsgDlgType type,
                 const QList<int>& buttons, int defaultResult, int helpContext = 0);

// "Confirm" box with Yes and No, Yes being the default. Returns mrYes or mrNo (or mrCancel when
// the box was closed without an answer).
int ConfirmDlg(const QString& message);
