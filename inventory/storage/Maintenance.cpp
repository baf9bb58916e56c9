#include "storage/Maintenance.h"

#include <sqlite3.h>

#include <QFileInfo>

#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

quint64 InventorySizeOnDisk(TSQLite3Database* db) {
    if (!db || !db->IsConnected())
        return 0;
    const char* name = sqlite3_db_filename(db->Handle(), "main");
    if (!name || !*name)
        return 0;
    const QString file = QString::fromUtf8(name);
    // Sizes only: nothing here opens the inventory's files.
    return quint64(QFileInfo(file).size()) +
           quint64(QFileInfo(file + QStringLiteral("-wal")).size());
}

TConsolidation ConsolidateInventory(TSQLite3Database* db) {
    TConsolidation sizes;
    if (!db || !db->IsConnected())
        return sizes;
    sizes.Before = InventorySizeOnDisk(db);
    sizes.Foreign = ForeignSchemaObjects(db);
    if (!sizes.Foreign.isEmpty())
        return sizes;
    // DropTablesLike adds its own "%": the pattern then also matches tblTEMP1... and every run's
    // suffix, so work tables left by earlier runs go too.
    DropTablesLike(db, QStringLiteral("tblTEMP%"));
    db->Execute(QStringLiteral("VACUUM"));
    // In WAL mode the vacuumed pages sit in the log until a checkpoint: move them into the file
    // and empty the log, so the space is given back now. A reader elsewhere may keep part of the
    // log; the checkpoint then does what it can and the sizes say so.
    db->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    sizes.After = InventorySizeOnDisk(db);
    return sizes;
}

bool IsConvertibleInventory(const QString& file) {
    return HasSQLiteHeader(file) && IsInventoryVersion(file, QStringLiteral("1"));
}

bool IsCopyableInventory(const QString& file) {
    return HasSQLiteHeader(file) && (IsInventoryVersion(file, QStringLiteral("1")) ||
                                     IsInventoryVersion(file, QStringLiteral("2")));
}
