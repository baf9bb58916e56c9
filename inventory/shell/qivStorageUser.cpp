/*
 * Lets storage code reach the user through the shell: its errors and questions become dialog
 * boxes, and its database waits become a busy cursor.
 */
#include "shell/qivStorageUser.h"

#include <memory>
#include <vector>

#include "controls/korsCursor.h"
#include "shell/CommonDlgs.h"
#include "storage/qivStorageUser.h"

namespace {

class TShellStorageUser final : public TStorageUser {
public:
    void ShowError(const QString& text) override { ::ShowError(text); }
    bool Confirm(const QString& text) override { return AskConfirm(text, mrYes) == mrYes; }
    void BeginDatabaseWait() override {
        m_waits.push_back(std::make_unique<TCursorGuard>(TBusyCursor::DatabaseWait));
    }
    // Waits may nest: an End releases the newest guard, and an End without a Begin does nothing.
    void EndDatabaseWait() override {
        if (!m_waits.empty())
            m_waits.pop_back();
    }

private:
    std::vector<std::unique_ptr<TCursorGuard>> m_waits;
};

}  // namespace

void InstallStorageUser() {
    static TShellStorageUser user;
    SetStorageUser(&user);
}
