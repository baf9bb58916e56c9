/*
 * Lets the storage layer report errors, ask questions and show waiting through one static object,
 * which outlives the call because SetStorageUser receives its address.
 */
#include "shell/StorageUserBoxes.h"

#include <memory>
#include <vector>

#include "controls/CursorGuard.h"
#include "shell/CommonDialogs.h"
#include "storage/StorageUser.h"

namespace {

class TShellStorageUser final : public TStorageUser {
public:
    void ShowError(const QString& text) override { ::ShowError(text); }
    bool Confirm(const QString& text) override { return AskConfirm(text, mrYes) == mrYes; }
    void BeginDatabaseWait() override {
        m_waits.push_back(std::make_unique<TCursorGuard>(TBusyCursor::DatabaseWait));
    }
    void EndDatabaseWait() override {
        if (!m_waits.empty())
            m_waits.pop_back();
    }

private:
    // One guard per open wait, so waits can nest; each end drops the newest, and an end without a
    // begin does nothing.
    std::vector<std::unique_ptr<TCursorGuard>> m_waits;
};

}  // namespace

void InstallStorageUser() {
    static TShellStorageUser user;
    SetStorageUser(&user);
}
