/*
 * Packs the arguments into one request, passes it to the dialog backend and returns the backend's
 * result unchanged. The confirm box is the same call with its caption and buttons fixed.
 */
#include "controls/CustomMessageBox.h"

#include <QApplication>
#include <QWidget>

int CustomMsgDlg(const QString& caption, const QString& message, TMsgDlgType type,
                 const QList<int>& buttons, int defaultResult, int helpContext) {
    Q_UNUSED(helpContext);
    TMessageRequest request;
    request.Caption = caption;
    request.Text = message;
    request.Type = type;
    request.Buttons = buttons;
    request.DefaultResult = defaultResult;
    QWidget* mainWindow = DialogParentWindow();
    // Without a main window, the application's font is used.
    request.Font = mainWindow ? mainWindow->font() : QApplication::font();
    return DialogBackend().MessageBox(request);
}

int ConfirmDlg(const QString& message) {
    return CustomMsgDlg(QStringLiteral("Confirm"), message, mtConfirmation, {mrYes, mrNo}, mrYes,
                        0);
}
