/*
 * Tells whether a file renamed or replaced while open has left its path, by comparing the identity
 * noted at open with the one the path names now.
 */
#include "storage/InventoryPlace.h"

#include <sqlite3.h>

#include "platform/Platform.h"
#include "storage/InventoryDatabase.h"
#include "storage/PreparedStatement.h"

namespace {

platform::TFileIdentity g_opened;

}  // namespace

void NoteInventoryIdentity(const QString& file) {
    g_opened = platform::FileIdentity(file);
}

void ForgetInventoryIdentity() {
    g_opened = {};
}

TInventoryPlace CurrentInventoryPlace() {
    const QString file = CurrentInventoryFile();
    if (file.isEmpty() || !g_opened.Valid())
        return {};
    // Equal identities settle it without the reverse lookup of a path from the identity.
    if (platform::FileIdentity(file) == g_opened)
        return {};
    const QString now = platform::OpenFilePath(g_opened);
    if (now.isEmpty())
        return {TInventoryPlace::Gone, QString()};
    return {TInventoryPlace::Moved, now};
}

bool CheckpointOpenInventory(QString* error) {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return true;
    // TRUNCATE cuts the WAL file to zero bytes once its content is in the inventory file.
    if (sqlite3_wal_checkpoint_v2(db->Handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = LastErrorMessage(db);
    return false;
}
