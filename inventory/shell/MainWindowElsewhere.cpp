// The main window and what other programs do to the open inventory: another writer's saves
// (clean records read anew when the window is activated) and the file moved or renamed while
// open (asked about, then reopened at its new place).
#include <QDir>
#include <QEvent>

#include "shell/CommonDialogs.h"
#include "shell/MainWindow.h"
#include "shell/MovedInventory.h"
#include "shell/PageTabs.h"
#include "shell/RecentFilesMenu.h"
#include "storage/ChangesElsewhere.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryPlace.h"

void TMainWindow::changeEvent(QEvent* event) {
    TTabbedPageHost::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_closing)
        return;
    // After the activation is through: a box asked inside it would take the activation away.
    QMetaObject::invokeMethod(
        this, [this] { CheckChangesElsewhere(); }, Qt::QueuedConnection);
}

void TMainWindow::CheckChangesElsewhere() {
    static bool checking = false;
    if (checking || m_closing || !MainDB()->IsConnected())
        return;
    checking = true;
    const bool inPlace = EnsureInventoryInPlace();
    checking = false;
    if (inPlace && RefreshCleanRecords())
        RepaintAllGrids();
}

bool TMainWindow::ReopenMovedInventory(const QString& file) {
    const QString shown = QDir::toNativeSeparators(file);
    QString error;
    // What SQLite holds in the WAL under the old name goes into the file itself first: at the
    // new place nobody would find it.
    if (!CheckpointOpenInventory(&error)) {
        ShowError(QStringLiteral("The inventory could not be reopened at\r\n") + shown +
                  QStringLiteral("\r\n\r\n") + error);
        return false;
    }
    // Closed before the file is checked and opened at its new place: as the last connection
    // to it, this one takes the emptied WAL and its index away from the old name.
    CloseConnection(MainDB());
    // The same file: the pages, their rows and unsaved edits stay; only the connection moves.
    bool opened = false;
    try {
        opened = OpenInventory(MainDB(), file);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!opened) {
        ShowError(QStringLiteral("The inventory could not be reopened at\r\n") + shown +
                  (error.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + error));
        return false;
    }
    m_currentInventory = file;
    m_lastInventory = file;
    SetCurrentInventory(file);
    mrulist1->AddItem(file);
    QString dbFolder, docsFolder, imagesFolder;
    PrepareCompanionFolders(file, dbFolder, docsFolder, imagesFolder);
    UpdateFormCaption();
    return true;
}
