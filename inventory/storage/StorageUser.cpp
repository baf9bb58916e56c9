/*
 * Keeps one program-wide user pointer and hands out a built-in silent user while it is null, so
 * callers need no null check.
 */
#include "storage/StorageUser.h"

namespace {

class TNoUser final : public TStorageUser {
public:
    void ShowError(const QString&) override {}
    bool Confirm(const QString&) override { return false; }
    void BeginDatabaseWait() override {}
    void EndDatabaseWait() override {}
};

TNoUser g_noUser;
TStorageUser* g_user = nullptr;

}  // namespace

void SetStorageUser(TStorageUser* user) {
    g_user = user;
}

TStorageUser& StorageUser() {
    return g_user ? *g_user : g_noUser;
}
