// A file handed over by a second start of the program (a double-click in the file manager, or
// "QIV file.db3" while QIV runs): the running window opens it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "shell/MainWindow.h"

namespace {

// How often a file handed over while a dialog is open looks whether the dialog has gone.
constexpr int kDialogWaitMs = 200;

bool SameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() &&
           (platform::SameFile(a, b) ||
            QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath());
}

}  // namespace

void TMainWindow::OpenHandedInventory(const QString& file) {
    if (file.isEmpty() || m_closing)
        return;
    // The user is busy in a dialog (or a box): the file waits until it has closed; only the
    // latest file handed over is kept.
    const bool waiting = !m_handedInventory.isEmpty();
    m_handedInventory = file;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        if (!waiting)
            QTimer::singleShot(kDialogWaitMs, this, [this] {
                const QString pending = m_handedInventory;
                m_handedInventory.clear();
                OpenHandedInventory(pending);
            });
        return;
    }
    m_handedInventory.clear();
    // Already open here: coming forward was all it asked for.
    if (SameFile(file, m_currentInventory))
        return;
    if (!UnsavedChangesSettled(file))
        return;
    OpenInventoryFile(file);
}

bool TMainWindow::UnsavedChangesSettled(const QString& file) {
    QList<TPage*> unsaved;
    for (TPage* page : ChildForms())
        if (!page->NoUnsavedChanges)
            unsaved << page;
    if (unsaved.isEmpty())
        return true;
    const int answer = AskVerify(
        QStringLiteral("Open \"%1\"?\r\n\r\nThe open inventory has unsaved changes. Save them "
                       "first?")
            .arg(QDir::toNativeSeparators(file)),
        mrYes);
    if (answer == mrYes) {
        for (TPage* page : unsaved) {
            try {
                page->FormDataSave();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
            // A save that failed has said why; the open inventory stays with its changes.
            if (!page->NoUnsavedChanges)
                return false;
        }
        return true;
    }
    if (answer != mrNo)
        return false;
    // Dropped as asked: closing the tabs must not save them after all.
    for (TPage* page : unsaved) page->NoUnsavedChanges = true;
    return true;
}
