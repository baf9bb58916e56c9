#include "storage/Maintenance.h"

#include "storage/InventoryDatabase.h"

void ConsolidateInventory(TSQLite3Database* db) {
    if (!db || !db->IsConnected())
        return;
    // DropTablesLike adds its own "%": the pattern then also matches tblTEMP1... and every run's
    // suffix, so work tables left by earlier runs go too.
    DropTablesLike(db, QStringLiteral("tblTEMP%"));
    db->Execute(QStringLiteral("VACUUM"));
}

bool IsConvertibleInventory(const QString& file) {
    return HasSQLiteHeader(file) && IsInventoryVersion(file, QStringLiteral("1"));
}

bool IsCopyableInventory(const QString& file) {
    return HasSQLiteHeader(file) && (IsInventoryVersion(file, QStringLiteral("1")) ||
                                     IsInventoryVersion(file, QStringLiteral("2")));
}
