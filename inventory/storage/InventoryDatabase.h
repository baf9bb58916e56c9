#pragma once
// The inventory database: program-wide connections and state, creating, validating, opening and
// converting inventory files, companion folders, reference lists, work tables and dates.
//
// Connections are passed as pointers; operations described as "if connected" treat a null or
// closed connection as nothing to do. SQLite failures raise ESQLite3Error.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

#include "platform/EConvertError.h"
#include "storage/CodeList.h"
#include "storage/SQLite3Database.h"

// The version of the inventory files this program creates and opens as they are.
inline const QString InventoryDBVersion = QStringLiteral("2");
// The program name an inventory file carries (APP_NAME, compared upper-cased).
inline const QString InventoryAppName = QStringLiteral("QIV");

// ---- Program start and end ------------------------------------------------------------------
// Initialises SQLite and creates the main connection (not connected).
void InitStorage();
// Drops this run's work tables if the main connection is connected, closes and frees every
// connection, empties the reference lists and record caches, shuts SQLite down.
void ShutdownStorage();

// ---- Connections and the open inventory -----------------------------------------------------
// The main connection: connected to at most one inventory; created on first use if needed.
TSQLite3Database* MainDB();
// The connection that inspects candidate files; closed again after every check.
TSQLite3Database* CheckDB();
// Closes db if it is connected (null is fine).
void CloseConnection(TSQLite3Database* db);

// The inventory the main window has open (empty when none) and its folders (no trailing
// separator): the file's folder, <path without extension>Docs and <path without extension>Images.
QString CurrentInventoryFile();
QString CurrentDBFolder();
QString CurrentDocsFolder();
QString CurrentImagesFolder();
// Records file as the open inventory and computes its folders (creates nothing).
void SetCurrentInventory(const QString& file);
void ClearCurrentInventory();

// ---- Creating, validating, opening, converting ----------------------------------------------
// Opens (creating if absent) file on db and runs the creation script in one transaction: the
// inventory tables are dropped and recreated empty with their default rows; other tables stay.
// versionText must be a whole number ("2"); returns false for anything else. The lookup indexes
// are added afterwards. On an SQLite failure db is closed and the error passes on.
bool CreateInventory(TSQLite3Database* db, const QString& file,
                     const QString& versionText = InventoryDBVersion);
bool CreateInventory(const QString& file, const QString& versionText = InventoryDBVersion);

// Validates file (silently false for a missing or foreign file; the Error box naming them for
// missing inventory tables; the Error box for a version 0 or below other than 1; the Confirm
// question and the conversion for version 1; EConvertError for a version that is not a number),
// then opens it on db in WAL journal mode (a rollback journal on a network file system) and adds
// the lookup indexes where the file can be written. The checks read through a read-only
// connection. Nothing is written into a file before it passed every check.
bool OpenInventory(TSQLite3Database* db, const QString& file);
bool OpenInventory(const QString& file);
// The checks, messages, conversion question and conversion of OpenInventory without opening the
// file on any connection: true when OpenInventory would now accept it. The main window runs it
// before it closes the open inventory, so a refused file leaves that one open.
bool CheckInventoryForOpening(const QString& file);

// Why a file the user named cannot be an inventory, told before anything is closed or written.
// Nothing but SQLite opens the file: the open inventory is answered from SQLite's own record
// and read, like any other candidate, through the read-only check connection.
enum class TInventoryRefusal { None, Missing, Folder, Unreadable, NotInventory };
struct TInventoryFileVerdict {
    TInventoryRefusal Refusal = TInventoryRefusal::None;
    QString Reason;  // SQLite's words when the check connection could not read the file
};
TInventoryFileVerdict InventoryFileVerdict(const QString& file);
// The Error box text for a refusal ("The file <path> does not exist.", ... "is not a QIV
// inventory."); empty for None.
QString InventoryRefusalText(const QString& file, const TInventoryFileVerdict& verdict);

// The file starts with the 16-byte SQLite header. A file SQLite holds open in this process is
// answered without opening it (its main file is a database, its journals are not).
bool HasSQLiteHeader(const QString& file);
// Header, tblSYSCONSTS, and APP_NAME equal (case-sensitively) to the upper-cased product name.
bool IsInventoryFile(const QString& file);
// APP_DB_VERSION of file; empty when the file or tblSYSCONSTS is missing.
QString ReadInventoryVersion(const QString& file);
// IsInventoryFile and APP_DB_VERSION equal to versionText.
bool IsInventoryVersion(const QString& file, const QString& versionText);
// Converts a version 1 inventory to version 2 in place, all or nothing: the script runs in one
// transaction that is rolled back on any failure, and the ESQLite3Error passes on. False when
// file is not a version 1 inventory.
bool ConvertInventory(const QString& file);
// CREATE INDEX IF NOT EXISTS for the lookup indexes; failures (a read-only file, a table
// missing) are ignored: the file just stays slower.
void EnsureInventoryIndexes(TSQLite3Database* db);

// ---- Queries ---------------------------------------------------------------------------------
bool TableExists(TSQLite3Database* db, const QString& table);
// The VALUE of the tblSYSCONSTS row named name (upper-cased); empty when there is none.
QString ReadSysConst(TSQLite3Database* db, const QString& name);
// Row counts; 0 when db is not connected.
qint64 CountItems(TSQLite3Database* db);
qint64 CountImages(TSQLite3Database* db);
qint64 CountDocuments(TSQLite3Database* db);

// ---- Companion folders -----------------------------------------------------------------------
// Computes the folders of file (see CurrentDBFolder); false when file names no file.
bool CompanionFolders(const QString& file, QString& dbFolder, QString& docsFolder,
                      QString& imagesFolder);
// The same, creating the documents and images folders that do not exist; false when a path
// cannot be built or a folder cannot be created.
bool PrepareCompanionFolders(const QString& file, QString& dbFolder, QString& docsFolder,
                             QString& imagesFolder);

// ---- Reference lists -------------------------------------------------------------------------
TCodeList& CategoriesList();     // tblCATEGORIES
TCodeList& ConditionsList();     // tblCONDITION
TCodeList& DocTypesList();       // tblDOCTYPES
TCodeList& LocationsList();      // tblLOCATIONS
TCodeList& OwnersList();         // tblOWNERS
TCodeList& SubCategoriesList();  // tblSUBCATEGORIES
TCodeList& ValEscTypesList();    // tblVALESCTYPES
TCodeList& ValTypesList();       // tblVALTYPES
// The list of a code table, or nullptr for any other name.
TCodeList* RefListForTable(const QString& table);

// Reload from db; nothing when db is null or not connected.
void LoadReferenceLists(TSQLite3Database* db);  // all eight, in the order above
void LoadCategories(TSQLite3Database* db);
void LoadConditions(TSQLite3Database* db);
void LoadDocTypes(TSQLite3Database* db);
void LoadLocations(TSQLite3Database* db);
void LoadOwners(TSQLite3Database* db);
void LoadSubCategories(TSQLite3Database* db);
void LoadValEscTypes(TSQLite3Database* db);
void LoadValTypes(TSQLite3Database* db);

// ---- Maintenance -----------------------------------------------------------------------------
// If connected: drops every table whose name is LIKE prefix + "%".
void DropTablesLike(TSQLite3Database* db, const QString& prefix);
// The codes a synchronisation added to each list.
struct TCategorySync {
    qint64 CategoriesAdded = 0;
    qint64 SubCategoriesAdded = 0;
};
// If connected: adds the category codes missing among the sub-categories there, then the reverse.
TCategorySync SynchronizeCategories(TSQLite3Database* db);

// ---- Run suffix and work tables --------------------------------------------------------------
// "z" + seconds from 1 January 1970 to localTime read as UTC.
QString RunSuffixAt(const QDateTime& localTime);
// Fixes the run suffix at this moment (the main window's creation).
void InitRunSuffix();
// The suffix of this run; fixed on first use when InitRunSuffix was not called.
QString RunSuffix();
// n = 0: "tblTEMP" + suffix; n = 1..4: "tblTEMP" + n + suffix.
QString WorkTableName(int n);
QStringList WorkTableNames();

// ---- Dates -----------------------------------------------------------------------------------
// Day counts from 30 December 1899 (fraction = time of day) <-> Julian dates on SQLite's
// julianday() scale: 1 January 2000 00:00 = 2451544.5.
double DateTimeToJulian(double dateTime);
double JulianToDateTime(double julian);
// Binds a date as its Julian date; 0 (not set) binds NULL.
void BindDate(TSQLite3Statement* statement, int index, double dateTime);
// Reads a Julian date column; NULL reads as 0 (not set).
double ColumnDate(TSQLite3Statement* statement, int column);
