#include "shell/MovedInventory.h"

#include <QDir>

#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryPlace.h"

namespace {

std::function<bool(const QString&)>& Reopener() {
    static std::function<bool(const QString&)> reopen;
    return reopen;
}

bool g_asking = false;

struct TAsking {
    TAsking() { g_asking = true; }
    ~TAsking() { g_asking = false; }
};

}  // namespace

void SetMovedInventoryReopener(std::function<bool(const QString&)> reopen) {
    Reopener() = std::move(reopen);
}

bool EnsureInventoryInPlace() {
    // A save started while the box below is up (a quiet save of a page) waits for its answer.
    if (g_asking)
        return false;
    const TInventoryPlace place = CurrentInventoryPlace();
    if (place.State == TInventoryPlace::InPlace)
        return true;
    const QString old = QDir::toNativeSeparators(CurrentInventoryFile());
    const TAsking asking;
    bool reopened = false;
    if (place.State == TInventoryPlace::Gone || !Reopener()) {
        ShowError(QStringLiteral("The inventory file\r\n") + old +
                  QStringLiteral("\r\nwas deleted or moved out of reach while it was open. "
                                 "Nothing was saved."));
    } else if (platform::OtherProcessLocksFile(platform::FileIdentity(place.NewPath))) {
        // Another program that opened the file under its old name keeps its WAL there; opened
        // here under the new name, the same file would get a second WAL and be damaged.
        ShowError(QStringLiteral("The inventory file\r\n") + old +
                  QStringLiteral("\r\nwas moved or renamed while it was open. It is now\r\n") +
                  QDir::toNativeSeparators(place.NewPath) +
                  QStringLiteral("\r\n\r\nAnother program still has it open, so it is not "
                                 "reopened there. Close it in the other program, then save "
                                 "again. Nothing was saved."));
    } else if (AskConfirm(QStringLiteral("The inventory file\r\n") + old +
                              QStringLiteral("\r\nwas moved or renamed while it was open. It is "
                                             "now\r\n") +
                              QDir::toNativeSeparators(place.NewPath) +
                              QStringLiteral("\r\n\r\nReopen it there? Nothing is saved until "
                                             "it is reopened."),
                          mrYes) == mrYes) {
        reopened = Reopener()(place.NewPath);
    }
    return reopened;
}
