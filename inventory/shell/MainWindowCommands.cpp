// The main window's commands of the Tools and Help menus: the maintenance tools that tell what
// they did, the update checker, the web and e-mail links and the dialogs run by command.
#include <exception>

#include "controls/CursorGuard.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/MainWindow.h"
#include "shell/PageRegistry.h"
#include "shell/Settings.h"
#include "shell/SupportEmail.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryDatabase.h"
#include "storage/Maintenance.h"

// The sizes live outside the try block because they are reported after it. The cursor guard lives
// inside, so it is gone before a box opens, on the error path too: unwinding destroys it before
// the handler runs.
void TMainWindow::actToolsDBVacuumExecute() {
    TConsolidation sizes;
    try {
        TCursorGuard wait(TBusyCursor::SqlWait);
        sizes = ConsolidateInventory(MainDB());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // A filled Foreign list means the inventory was left as it was, so this must return before the
    // sizes are reported as a result.
    if (!sizes.Foreign.isEmpty()) {
        ShowError(ForeignObjectsNotice(CurrentInventoryFile(), sizes.Foreign) +
                  QStringLiteral("\r\n\r\nThe inventory was not consolidated: that would keep "
                                 "them in the file. Open it again to be offered a cleaned copy."));
        return;
    }
    ShowInformation(QStringLiteral("Consolidated: ") + ByteSizeText(sizes.Before) +
                    QStringLiteral(" before, ") + ByteSizeText(sizes.After) +
                    QStringLiteral(" after."));
}

void TMainWindow::actToolsSynchronizeCategoriesExecute() {
    if (AskConfirm(QStringLiteral("Do you want to synchronize the \r\nCategory and Sub-Category "
                                  "lists?"),
                   mrYes) != mrYes)
        return;
    TCategorySync added;
    try {
        TCursorGuard wait(TBusyCursor::SqlWait);
        // The order matters: the lists are loaded after the synchronization so that they can pick
        // up the codes it added. A reload that throws also ends in the handler below, and then the
        // counts are not shown.
        added = SynchronizeCategories(MainDB());
        LoadCategories(MainDB());
        LoadSubCategories(MainDB());
        LoadReferenceLists(MainDB());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Words a count for the message: 0 gives "no codes", 1 gives "1 code", 3 gives "3 codes".
    const auto codes = [](qint64 count) {
        return count == 0   ? QStringLiteral("no codes")
               : count == 1 ? QStringLiteral("1 code")
                            : QString::number(count) + QStringLiteral(" codes");
    };
    // Only two zeros get the short message. With 2 and 0 the text reads "2 codes added to the
    // categories, no codes added to the sub-categories."
    if (added.CategoriesAdded == 0 && added.SubCategoriesAdded == 0)
        ShowInformation(QStringLiteral(
            "Synchronized: no codes were added (both lists already hold the same codes)."));
    else
        ShowInformation(QStringLiteral("Synchronized: ") + codes(added.CategoriesAdded) +
                        QStringLiteral(" added to the categories, ") +
                        codes(added.SubCategoriesAdded) +
                        QStringLiteral(" added to the sub-categories."));
}

void TMainWindow::actHelpUplatchExecute() {
    const QString program = qiv::UplatchProgram();
    // A check the program started on its own stays quiet when the checker is not installed.
    const bool automatic = m_automaticUpdateCheck;
    // The flag covers a single run: it is copied first, then cleared, so a later start from the
    // menu reports its failure again.
    m_automaticUpdateCheck = false;
    // Started as the program it is: the shell's open verb never runs a file.
    if (!platform::StartProgram(program) && !automatic)
        ShowError(program + QStringLiteral("\r\n") + QStringLiteral("could not be started."));
    // Reached after a failed start as well, so the day is recorded whether or not the checker ran.
    QivPrefs.UpdateCheckLast = qiv::TodayDayNumber();
}

void TMainWindow::actHelpWebHomeExecute() {
    platform::ShellOpen(QivPrefs.AppWebLink);
}

void TMainWindow::actHelpEmailSupportExecute() {
    platform::ShellOpen(SupportMailtoAddress());
}

void TMainWindow::ShowPreferences() {
    RunCommand(qivcmd::Preferences);
}
void TMainWindow::ShowReferenceTables() {
    RunCommand(qivcmd::ReferenceTables);
}
void TMainWindow::ShowImportRefValues() {
    RunCommand(qivcmd::ImportRefValues);
}
void TMainWindow::ShowCopyInventory() {
    RunCommand(qivcmd::CopyInventory);
}
void TMainWindow::ShowConvertInventory() {
    RunCommand(qivcmd::ConvertInventory);
}
void TMainWindow::ShowAbout() {
    // True means the command was carried out; otherwise the plain box below stands in for the
    // dialog.
    if (RunCommand(qivcmd::About))
        return;
    ShowInformation(qiv::ProductName + QString(QChar(0x2122)) +
                    QStringLiteral("\r\n\r\nVersion: ") + qiv::FileVersion +
                    QStringLiteral("\r\n\r\n") + QivPrefs.AppContactBlock);
}
