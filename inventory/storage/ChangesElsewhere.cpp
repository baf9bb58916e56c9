/*
 * Detects commits made through other connections and drops the clean cached records they may have
 * outdated. Asking uses the answer up: a second call with no new commit in between returns false,
 * so a caller must act on a true at once.
 */
#include "storage/ChangesElsewhere.h"

#include <sqlite3.h>

#include "storage/InventoryDatabase.h"
#include "storage/RecordCache.h"

namespace {

struct TSeenVersion {
    quint64 Connection = 0;  // the connection's generation
    qint64 Version = -1;
};

// Only the last connection asked about is remembered, so alternating between two generations
// reports a change each time.
TSeenVersion g_seen;

}  // namespace

bool TakeChangesElsewhere(TSQLite3Database* db) {
    if (!db || !db->IsConnected())
        return false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db->Handle(), "PRAGMA data_version;", -1, &s, nullptr) != SQLITE_OK)
        return false;
    qint64 version = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (version < 0)
        return false;
    const bool changed = g_seen.Connection != db->Generation() || g_seen.Version != version;
    g_seen = {db->Generation(), version};
    return changed;
}

bool RefreshCleanRecords() {
    if (!TakeChangesElsewhere(MainDB()))
        return false;
    TRecordCacheBase::DropUnpinnedEverywhere();
    return true;
}
