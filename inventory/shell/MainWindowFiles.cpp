// The main window and the File menu's inventories: a file checked before the open one closes,
// opened, closed, chosen from the recent files, or made new (with the starter set offered).
#include <QDate>
#include <QFileInfo>

#include "controls/CursorGuard.h"
#include "controls/DrawingSuspended.h"
#include "shell/AppIdentity.h"
#include "shell/CleanedCopyOffer.h"
#include "shell/CommonDialogs.h"
#include "shell/MainWindow.h"
#include "shell/RecentFilesMenu.h"
#include "storage/InventoryDatabase.h"
#include "storage/StarterSet.h"

namespace {

const QString kInventoryFilter = QStringLiteral("Database file (*.db3)|*.db3") +
                                 QStringLiteral("|") + QStringLiteral("All files(*.*)|*.*");

}  // namespace

bool TMainWindow::FileRefused(QString& file) {
    const TInventoryFileVerdict verdict = InventoryFileVerdict(file);
    if (verdict.Refusal == TInventoryRefusal::None)
        // Both show their own messages; the first may put a cleaned copy in the file's place.
        return !OfferCleanedCopy(file) || !CheckInventoryForOpening(file);
    ShowError(InventoryRefusalText(file, verdict));
    return true;
}

bool TMainWindow::OpenInventoryFile(const QString& chosen) {
    // Checked before the open inventory closes: a refused file leaves the window as it was.
    QString file = chosen;
    if (FileRefused(file))
        return false;
    CloseInventory();
    bool opened = false;
    {
        TDrawingSuspended frozen(this);
        TCursorGuard busy;
        opened = OpenInventory(MainDB(), file);
        if (opened)
            InventoryOpened(file);
    }
    RefreshAfterOpen();
    return opened;
}

void TMainWindow::CloseInventory() {
    CloseAllTabs();
    CloseConnection(MainDB());
    ClearCurrentInventory();
    m_currentInventory.clear();
    m_lastInventory.clear();
    UpdateFormCaption();
    UpdateMenu();
    EnableControls();
}

void TMainWindow::MruFileClick(const QString& chosen) {
    QString file = chosen;
    const TInventoryFileVerdict verdict = InventoryFileVerdict(file);
    if (verdict.Refusal == TInventoryRefusal::Missing) {
        // A file moved or deleted since: the entry would only fail again.
        if (AskConfirm(InventoryRefusalText(file, verdict) +
                           QStringLiteral("\r\n\r\nRemove it from the recent files list?"),
                       mrNo) == mrYes)
            mrulist1->RemoveItem(file);
        return;
    }
    if (FileRefused(file))
        return;
    TDrawingSuspended frozen(this);
    CloseInventory();
    if (!OpenInventory(MainDB(), file))
        return;
    InventoryOpened(file);  // moves the file to the top of the list and activates the first tab
    UpdateFormCaption();
    UpdateActiveChildForm();
    UpdateMenu();
    if (TPage* page = ActiveChildForm())
        page->EnableControls();
}

namespace {

QString StarterSetQuestion() {
    QStringList types;
    for (const TStarterEscalation& type : StarterEscalations()) types << type.Descr;
    return QStringLiteral(
               "Add the starter set to the new inventory?\r\n\r\nCommon rooms, "
               "categories, conditions, document types, valuation types (PURCHASE, "
               "APPRAISAL, REPLACEMENT, ...) and escalation types with a rate for "
               "every year from %1 on: ")
               .arg(kStarterFirstRateYear) +
           types.join(QStringLiteral(", ")) +
           QStringLiteral(".\r\n\r\nEach can be changed or deleted later.");
}

}  // namespace

void TMainWindow::actFileNewDBExecute() {
    QString file = m_lastInventory;
    {
        TCursorGuard busy;
        if (!AskSaveFile(
                QStringLiteral("Create a New ") + qiv::ProductName + QStringLiteral(" Inventory"),
                kInventoryFilter, file))
            return;
        if (QFileInfo::exists(file) &&
            AskConfirm(QStringLiteral("This file already exists.\r\nContinuing will overwrite it "
                                      "and delete all of its data.\r\n\r\nContinue?"),
                       mrNo) != mrYes)
            return;
    }
    bool created = false;
    {
        TCursorGuard wait(TBusyCursor::DatabaseWait);
        CloseInventory();
        created = CreateInventory(MainDB(), file, QStringLiteral("2"));
    }
    // One question, before the reference lists are read: the codes a first item needs.
    if (created && AskConfirm(StarterSetQuestion(), mrYes) == mrYes) {
        TCursorGuard wait(TBusyCursor::DatabaseWait);
        const TWriteResult added = AddStarterSet(MainDB(), QDate::currentDate().year());
        if (!added.Done())
            ShowError(QStringLiteral("The starter set could not be added; the inventory has "
                                     "none of it:\r\n\r\n") +
                      added.Reason);
    }
    {
        TCursorGuard wait(TBusyCursor::DatabaseWait);
        InventoryOpened(file);
    }
    UpdateFormCaption();
    UpdateActiveChildForm();
}

void TMainWindow::actFileOpenDBExecute() {
    QString file = m_currentInventory;
    bool chosen = false;
    {
        TCursorGuard busy;
        chosen = AskOpenFile(
            QStringLiteral("Open an Existing ") + qiv::ProductName + QStringLiteral(" Inventory"),
            kInventoryFilter, file);
    }
    if (chosen) {
        OpenInventoryFile(file);
        return;
    }
    RefreshAfterOpen();
}
