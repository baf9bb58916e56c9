/*
 * Holds the storage state that one run of the program shares: two lazily created connections, the
 * paths of the open inventory, eight code lists and the suffix of the work tables. The other
 * functions are small helpers that take a connection as a parameter and keep nothing themselves.
 * Counting, loading, dropping and synchronising quietly do nothing without a connection, while the
 * schema and constant lookups raise ESQLite3Error. InitStorage comes first and ShutdownStorage
 * last, since the latter frees the connections and empties the shared state before SQLite itself
 * is shut down.
 */
#include "storage/InventoryDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <memory>

#include "storage/InventoryPlace.h"
#include "storage/InventoryScripts.h"
#include "storage/RecordTypes.h"

namespace {

// Both objects are owned here: MainDB and CheckDB create them on first use and ShutdownStorage
// deletes them, so callers must not delete the pointers they get.
TSQLite3Database* g_mainDB = nullptr;
TSQLite3Database* g_checkDB = nullptr;

// These four change together, through SetCurrentInventory and ClearCurrentInventory. The folders
// are empty when no path can be built from the file name.
QString g_inventoryFile;
QString g_dbFolder;
QString g_docsFolder;
QString g_imagesFolder;

// Empty means not fixed yet; RunSuffix fills it on first use.
QString g_runSuffix;

// Julian date of 30 December 1899, 00:00, day 0 of the program's dates.
constexpr double JulianOfDayZero = 2415018.5;

// For callers that cannot work without a connection: a null pointer ends in the same exception
// type as an SQLite failure, so one catch handles both. IsConnected is the tolerant counterpart.
TSQLite3Database& Connected(TSQLite3Database* db) {
    if (!db)
        throw ESQLite3Error(QStringLiteral("SQLite3 error: database is not connected."));
    db->CheckConnected();
    return *db;
}

bool IsConnected(TSQLite3Database* db) {
    return db && db->IsConnected();
}

// A result of 0 can mean an empty table or no connection; callers that must tell them apart have
// to check the connection first.
qint64 CountRows(TSQLite3Database* db, const QString& sql) {
    if (!IsConnected(db))
        return 0;
    std::unique_ptr<TSQLite3Statement> statement(db->Prepare(sql));
    return statement->Step() == SQLITE_ROW ? statement->ColumnInt64(0) : 0;
}

// Without a connection the lists keep what they hold; a read empties the list first, so that
// one that fails never leaves another inventory's codes.
void LoadList(TSQLite3Database* db, TCodeList& list, const QString& table) {
    if (!IsConnected(db))
        return;
    list.Load(*db, table);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void InitStorage() {
    sqlite3_initialize();
    MainDB();
}

// The order matters: the work tables can only be dropped while the main connection is open, and
// SQLite requires every connection to be closed before sqlite3_shutdown.
void ShutdownStorage() {
    if (IsConnected(g_mainDB)) {
        // Program end has no one left to tell: a failed drop must not stop the shutdown.
        try {
            // DropTablesLike appends another %, so with the suffix z946684800 the pattern is
            // tblTEMP%z946684800%. The inner % matches the optional digit, which catches both
            // tblTEMPz946684800 and tblTEMP3z946684800 but no table with a different suffix.
            DropTablesLike(g_mainDB, QStringLiteral("tblTEMP%") + RunSuffix());
        } catch (const ESQLite3Error&) {
        }
    }
    delete g_checkDB;
    g_checkDB = nullptr;
    delete g_mainDB;
    g_mainDB = nullptr;
    // The result is used without a null test, so each name from CodeTableNames must have a branch
    // in RefListForTable.
    for (const QString& table : CodeTableNames()) RefListForTable(table)->Clear();
    ClearRecordCaches();
    ClearCurrentInventory();
    sqlite3_shutdown();
}

TSQLite3Database* MainDB() {
    if (!g_mainDB)
        g_mainDB = new TSQLite3Database;
    return g_mainDB;
}

TSQLite3Database* CheckDB() {
    if (!g_checkDB)
        g_checkDB = new TSQLite3Database;
    return g_checkDB;
}

// Only the connection is closed; the object stays allocated and can be opened again.
void CloseConnection(TSQLite3Database* db) {
    if (IsConnected(db))
        db->Close();
}

// ---------------------------------------------------------------------------------------------
QString CurrentInventoryFile() {
    return g_inventoryFile;
}
QString CurrentDBFolder() {
    return g_dbFolder;
}
QString CurrentDocsFolder() {
    return g_docsFolder;
}
QString CurrentImagesFolder() {
    return g_imagesFolder;
}

void SetCurrentInventory(const QString& file) {
    g_inventoryFile = file;
    NoteInventoryIdentity(file);
    // On false CompanionFolders has not touched its output parameters, so without the clearing the
    // folders of the previous inventory would stay in force.
    if (!CompanionFolders(file, g_dbFolder, g_docsFolder, g_imagesFolder)) {
        g_dbFolder.clear();
        g_docsFolder.clear();
        g_imagesFolder.clear();
    }
}

void ClearCurrentInventory() {
    g_inventoryFile.clear();
    ForgetInventoryIdentity();
    g_dbFolder.clear();
    g_docsFolder.clear();
    g_imagesFolder.clear();
}

// ---------------------------------------------------------------------------------------------
bool TableExists(TSQLite3Database* db, const QString& table) {
    // The = comparison is case-sensitive, so the name must be spelled as the schema has it.
    std::unique_ptr<TSQLite3Statement> statement(Connected(db).Prepare(QStringLiteral(
        "SELECT COUNT() FROM sqlite_master WHERE TYPE = 'table' AND tbl_name = ?;")));
    statement->BindText(1, table);
    return statement->Step() == SQLITE_ROW && statement->ColumnInt64(0) == 1;
}

// A missing row and an empty value both come back as an empty string. A missing tblSYSCONSTS
// raises an error instead, so test with TableExists first when the file may lack it.
QString ReadSysConst(TSQLite3Database* db, const QString& name) {
    std::unique_ptr<TSQLite3Statement> statement(
        Connected(db).Prepare(QStringLiteral("SELECT VALUE FROM tblSYSCONSTS WHERE NAME = ?;")));
    statement->BindText(1, name.toUpper());
    return statement->Step() == SQLITE_ROW ? statement->ColumnText(0) : QString();
}

qint64 CountItems(TSQLite3Database* db) {
    return CountRows(db, QStringLiteral("SELECT Count(*) From tblITEMS"));
}

qint64 CountImages(TSQLite3Database* db) {
    return CountRows(db, QStringLiteral("SELECT Count(*) From tblIMAGES"));
}

qint64 CountDocuments(TSQLite3Database* db) {
    return CountRows(db, QStringLiteral("SELECT Count(*) From tblDOCUMENTS"));
}

// ---------------------------------------------------------------------------------------------
bool CompanionFolders(const QString& file, QString& dbFolder, QString& docsFolder,
                      QString& imagesFolder) {
    const QFileInfo info(file);
    if (file.trimmed().isEmpty() || info.fileName().isEmpty())
        return false;
    // A relative path is resolved against the current directory, so the folders stay right if that
    // directory changes later.
    const QString folder = QDir::cleanPath(info.absolutePath());
    // Only the last extension goes: Home.2024.db3 -> Home.2024Docs.
    const QString stem = folder + QLatin1Char('/') + info.completeBaseName();
    dbFolder = QDir::toNativeSeparators(folder);
    docsFolder = QDir::toNativeSeparators(stem + QStringLiteral("Docs"));
    imagesFolder = QDir::toNativeSeparators(stem + QStringLiteral("Images"));
    return true;
}

bool PrepareCompanionFolders(const QString& file, QString& dbFolder, QString& docsFolder,
                             QString& imagesFolder) {
    if (!CompanionFolders(file, dbFolder, docsFolder, imagesFolder))
        return false;
    bool ok = true;
    // A failure does not end the loop, so the other folder is still created. A plain file with the
    // folder's name fails isDir and then mkpath, which gives false.
    for (const QString& folder : {docsFolder, imagesFolder}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder))
            ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
TCodeList& CategoriesList() {
    // Built on the first call and kept until the program ends, so references to a list stay valid;
    // reloading and shutdown change only its contents. The seven functions below work the same
    // way.
    static TCodeList list;
    return list;
}
TCodeList& ConditionsList() {
    static TCodeList list;
    return list;
}
TCodeList& DocTypesList() {
    static TCodeList list;
    return list;
}
TCodeList& LocationsList() {
    static TCodeList list;
    return list;
}
TCodeList& OwnersList() {
    static TCodeList list;
    return list;
}
TCodeList& SubCategoriesList() {
    static TCodeList list;
    return list;
}
TCodeList& ValEscTypesList() {
    static TCodeList list;
    return list;
}
TCodeList& ValTypesList() {
    static TCodeList list;
    return list;
}

// Names are compared case-sensitively. The pointer refers to a static list and must not be
// deleted.
TCodeList* RefListForTable(const QString& table) {
    if (table == QLatin1String("tblCATEGORIES"))
        return &CategoriesList();
    if (table == QLatin1String("tblCONDITION"))
        return &ConditionsList();
    if (table == QLatin1String("tblDOCTYPES"))
        return &DocTypesList();
    if (table == QLatin1String("tblLOCATIONS"))
        return &LocationsList();
    if (table == QLatin1String("tblOWNERS"))
        return &OwnersList();
    if (table == QLatin1String("tblSUBCATEGORIES"))
        return &SubCategoriesList();
    if (table == QLatin1String("tblVALESCTYPES"))
        return &ValEscTypesList();
    if (table == QLatin1String("tblVALTYPES"))
        return &ValTypesList();
    return nullptr;
}

// Clearing and loading are separate passes: if the fourth load throws, the first three lists hold
// the new codes and the later ones stay empty.
void LoadReferenceLists(TSQLite3Database* db) {
    // All eight go first, so that a failing list leaves none of the previous codes behind.
    if (IsConnected(db))
        for (TCodeList* list :
             {&CategoriesList(), &ConditionsList(), &DocTypesList(), &LocationsList(),
              &OwnersList(), &SubCategoriesList(), &ValEscTypesList(), &ValTypesList()})
            list->Clear();
    LoadCategories(db);
    LoadConditions(db);
    LoadDocTypes(db);
    LoadLocations(db);
    LoadOwners(db);
    LoadSubCategories(db);
    LoadValEscTypes(db);
    LoadValTypes(db);
}

// The table name here and in the loaders below must pair with the same list as in RefListForTable.
void LoadCategories(TSQLite3Database* db) {
    LoadList(db, CategoriesList(), QStringLiteral("tblCATEGORIES"));
}
void LoadConditions(TSQLite3Database* db) {
    LoadList(db, ConditionsList(), QStringLiteral("tblCONDITION"));
}
void LoadDocTypes(TSQLite3Database* db) {
    LoadList(db, DocTypesList(), QStringLiteral("tblDOCTYPES"));
}
void LoadLocations(TSQLite3Database* db) {
    LoadList(db, LocationsList(), QStringLiteral("tblLOCATIONS"));
}
void LoadOwners(TSQLite3Database* db) {
    LoadList(db, OwnersList(), QStringLiteral("tblOWNERS"));
}
void LoadSubCategories(TSQLite3Database* db) {
    LoadList(db, SubCategoriesList(), QStringLiteral("tblSUBCATEGORIES"));
}
void LoadValEscTypes(TSQLite3Database* db) {
    LoadList(db, ValEscTypesList(), QStringLiteral("tblVALESCTYPES"));
}
void LoadValTypes(TSQLite3Database* db) {
    LoadList(db, ValTypesList(), QStringLiteral("tblVALTYPES"));
}

// ---------------------------------------------------------------------------------------------
void DropTablesLike(TSQLite3Database* db, const QString& prefix) {
    if (!IsConnected(db))
        return;
    // Names are collected first and the statement is destroyed at the end of the block, because
    // SQLite refuses to drop a table while a SELECT on the same connection is still running.
    QStringList tables;
    {
        std::unique_ptr<TSQLite3Statement> statement(db->Prepare(QStringLiteral(
            "SELECT tbl_Name FROM sqlite_master WHERE tbl_name LIKE ? AND type = 'table';")));
        // The prefix is itself a LIKE pattern: % and _ in it act as wildcards, and ASCII case is
        // ignored.
        statement->BindText(1, prefix + QStringLiteral("%"));
        while (statement->Step() == SQLITE_ROW) tables << statement->ColumnText(0);
    }
    // Names come back from the file: quoted as identifiers, never spliced in raw.
    for (QString table : tables) {
        // Doubling the quote keeps it inside the identifier: a"b is dropped as "a""b".
        table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        db->Execute(QStringLiteral("DROP TABLE IF EXISTS \"") + table + QStringLiteral("\";"));
    }
}

TCategorySync SynchronizeCategories(TSQLite3Database* db) {
    TCategorySync added;
    if (!IsConnected(db))
        return added;
    // Rows counted around the script: it only inserts, so the growth is what it added.
    const auto rows = [db](const char* table) {
        std::unique_ptr<TSQLite3Statement> count(
            db->Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)));
        return count->Step() == SQLITE_ROW ? count->ColumnInt64(0) : qint64(0);
    };
    const qint64 categories = rows("tblCATEGORIES");
    const qint64 subCategories = rows("tblSUBCATEGORIES");
    db->Execute(SynchronizeCategoriesScript());
    // With 10 rows before the script and 13 after it, 3 is reported.
    added.CategoriesAdded = rows("tblCATEGORIES") - categories;
    added.SubCategoriesAdded = rows("tblSUBCATEGORIES") - subCategories;
    return added;
}

// ---------------------------------------------------------------------------------------------
QString RunSuffixAt(const QDateTime& localTime) {
    // The local clock reading is relabelled as UTC, not converted: 1 January 2000 00:00 gives
    // z946684800 in every time zone.
    const QDateTime asUtc(localTime.date(), localTime.time(), QTimeZone::utc());
    return QStringLiteral("z") + QString::number(asUtc.toSecsSinceEpoch());
}

// Call this before the first work table is named: a later call changes the suffix, and
// ShutdownStorage would no longer find the tables created under the earlier one.
void InitRunSuffix() {
    g_runSuffix = RunSuffixAt(QDateTime::currentDateTime());
}

QString RunSuffix() {
    if (g_runSuffix.isEmpty())
        InitRunSuffix();
    return g_runSuffix;
}

QString WorkTableName(int n) {
    // With the suffix z946684800, 0 gives tblTEMPz946684800 and 3 gives tblTEMP3z946684800; the z
    // keeps the table number apart from the seconds.
    return QStringLiteral("tblTEMP") + (n > 0 ? QString::number(n) : QString()) + RunSuffix();
}

QStringList WorkTableNames() {
    QStringList names;
    for (int n = 0; n <= 4; ++n) names << WorkTableName(n);
    return names;
}

// ---------------------------------------------------------------------------------------------
double DateTimeToJulian(double dateTime) {
    // 1 January 2000 is day 36526, and 36526 + 2415018.5 = 2451544.5. The half is there because
    // Julian days begin at noon.
    return dateTime + JulianOfDayZero;
}

double JulianToDateTime(double julian) {
    return julian - JulianOfDayZero;
}

void BindDate(TSQLite3Statement* statement, int index, double dateTime) {
    // Since 0 stands for "not set", midnight of 30 December 1899 cannot be stored as a date.
    if (dateTime == 0)
        statement->BindNull(index);
    else
        statement->BindDouble(index, DateTimeToJulian(dateTime));
}

double ColumnDate(TSQLite3Statement* statement, int column) {
    // NULL has to be caught first: SQLite reads it as 0.0, which the conversion would turn into
    // -2415018.5 instead of "not set".
    if (statement->ColumnIsNull(column))
        return 0;
    return JulianToDateTime(statement->ColumnDouble(column));
}
