// Creating, validating, opening and converting inventory files.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <memory>

#include "platform/Platform.h"
#include "storage/CheckSession.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"
#include "storage/OpenDatabaseFiles.h"
#include "storage/StorageUser.h"

namespace {

const QString SysConstsTable = QStringLiteral("tblSYSCONSTS");

const QString ConversionQuestion = QStringLiteral(
    "This is an older version of QIV's database.\r\n\r\nIt can be converted to the current "
    "version.\r\n\r\nNOTE:\r\nYou may want to make a back-up copy before doing the "
    "conversion.\r\nIf so, click Cancel and use the Menu items \"Tools > Copy / Back-Up "
    "Inventory\" before doing the converion.\r\n\r\nDo you want to do the conversion / update?");

bool HasInventoryName(TSQLite3Database* db) {
    return TableExists(db, SysConstsTable) &&
           ReadSysConst(db, QStringLiteral("APP_NAME")) == InventoryAppName.toUpper();
}

// Runs script on db inside one transaction: on any failure everything is rolled back and the
// error passes on, so a file is never left half-changed.
void ExecuteAllOrNothing(TSQLite3Database* db, const QString& script) {
    db->Execute(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        db->Execute(script);
        db->Execute(QStringLiteral("COMMIT;"));
    } catch (const ESQLite3Error&) {
        // Some errors end the transaction by themselves; then there is nothing to roll back.
        if (!sqlite3_get_autocommit(db->Handle())) {
            try {
                db->Execute(QStringLiteral("ROLLBACK;"));
            } catch (const ESQLite3Error&) {
            }
        }
        throw;
    }
}

// The tables a file of this version must have that it lacks (a version 1 file still has its
// details table, which the conversion reads). One look at the schema for all of them.
QStringList MissingTables(TSQLite3Database* db, qint64 version) {
    QStringList required = InventoryTableNames();
    if (version == 1)
        required << QStringLiteral("tblDETAILS");
    std::unique_ptr<TSQLite3Statement> statement(
        db->Prepare(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE TYPE = 'table';")));
    QHash<QString, int> present;
    while (statement->Step() == SQLITE_ROW) ++present[statement->ColumnText(0)];
    QStringList missing;
    for (const QString& table : required)
        if (present.value(table) != 1)
            missing << table;
    return missing;
}

QStringList ColumnNames(TSQLite3Database* db, const QString& table) {
    std::unique_ptr<TSQLite3Statement> statement(
        db->Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")));
    statement->BindText(1, table);
    QStringList names;
    while (statement->Step() == SQLITE_ROW) names << statement->ColumnText(0).toUpper();
    return names;
}

// The columns of each table as this program creates them; worked out once a run from the
// creation script.
const QHash<QString, QStringList>& CreatedColumns() {
    static const QHash<QString, QStringList> columns = [] {
        TSQLite3Database model;
        model.Open(QStringLiteral(":memory:"));
        model.Execute(InventoryCreationScript(InventoryAppName, InventoryDBVersion));
        QHash<QString, QStringList> byTable;
        for (const QString& table : InventoryTableNames())
            byTable.insert(table, ColumnNames(&model, table));
        return byTable;
    }();
    return columns;
}

// The columns of a version 2 file's tables that it lacks, as "table.COLUMN" (extra columns are
// fine). The pages would fail on them one by one after the file was already switched to WAL.
QStringList MissingColumns(TSQLite3Database* db) {
    const QHash<QString, QStringList>& created = CreatedColumns();
    QStringList missing;
    for (const QString& table : InventoryTableNames()) {
        const QStringList present = ColumnNames(db, table);
        for (const QString& column : created.value(table))
            if (!present.contains(column))
                missing << table + QLatin1Char('.') + column;
    }
    return missing;
}

// What opening a file checks before anything is written, read through one check connection.
struct TFileCheck {
    bool Inventory = false;
    QString VersionText;
    bool VersionIsNumber = false;
    qint64 Version = 0;
    // A number, and not below 1 unless it is "1" itself.
    bool VersionValid = false;
    QStringList MissingTables;
    QStringList MissingColumns;
    TForeignObjects Foreign;
};

// The tables are looked at only for a version that is a number and not below 1, and the
// columns only for a version 2 file that has all its tables, as the open reports them.
TFileCheck CheckFile(const QString& file) {
    TFileCheck result;
    if (!HasSQLiteHeader(file))
        return result;
    TCheckSession check(file);
    result.Inventory = HasInventoryName(check.DB());
    if (!result.Inventory)
        return result;
    result.Foreign = ForeignSchemaObjects(check.DB());
    result.VersionText = ReadSysConst(check.DB(), QStringLiteral("APP_DB_VERSION"));
    result.Version = result.VersionText.toLongLong(&result.VersionIsNumber);
    result.VersionValid =
        result.VersionIsNumber && (result.Version > 1 || result.VersionText == QLatin1String("1"));
    if (!result.VersionValid)
        return result;
    result.MissingTables = MissingTables(check.DB(), result.Version);
    if (result.MissingTables.isEmpty() && result.Version != 1)
        result.MissingColumns = MissingColumns(check.DB());
    return result;
}

bool IsWholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
bool HasSQLiteHeader(const QString& file) {
    // A file SQLite has open here is a database, and reading it ourselves would drop SQLite's
    // locks on it when our descriptor closes.
    if (IsOpenDatabaseMainFile(file))
        return true;
    if (IsOpenDatabaseFile(file))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(16) == header;
}

bool IsInventoryFile(const QString& file) {
    if (!QFileInfo(file).isFile() || !HasSQLiteHeader(file))
        return false;
    TCheckSession check(file);
    return HasInventoryName(check.DB());
}

QString ReadInventoryVersion(const QString& file) {
    // Opening a missing file would create it.
    if (!QFileInfo(file).isFile())
        return QString();
    TCheckSession check(file);
    if (!TableExists(check.DB(), SysConstsTable))
        return QString();
    return ReadSysConst(check.DB(), QStringLiteral("APP_DB_VERSION"));
}

bool IsInventoryVersion(const QString& file, const QString& versionText) {
    if (!QFileInfo(file).isFile() || !HasSQLiteHeader(file))
        return false;
    TCheckSession check(file);
    return HasInventoryName(check.DB()) &&
           ReadSysConst(check.DB(), QStringLiteral("APP_DB_VERSION")) == versionText;
}

TInventoryFileVerdict InventoryFileVerdict(const QString& file) {
    TInventoryFileVerdict verdict;
    const QFileInfo info(file);
    // Only the file's metadata is looked at before SQLite reads it (access(), not open()).
    if (!info.exists())
        verdict.Refusal = TInventoryRefusal::Missing;
    else if (info.isDir())
        verdict.Refusal = TInventoryRefusal::Folder;
    else if (!info.isFile())
        verdict.Refusal = TInventoryRefusal::NotInventory;
    else if (!info.isReadable())
        verdict.Refusal = TInventoryRefusal::Unreadable;
    if (verdict.Refusal != TInventoryRefusal::None)
        return verdict;
    try {
        if (!IsInventoryFile(file))
            verdict.Refusal = TInventoryRefusal::NotInventory;
    } catch (const ESQLite3Error& e) {
        // A damaged file behind a good header, or one another program keeps locked.
        verdict.Refusal = TInventoryRefusal::Unreadable;
        verdict.Reason = e.Message();
    }
    return verdict;
}

QString InventoryRefusalText(const QString& file, const TInventoryFileVerdict& verdict) {
    const QString path = QDir::toNativeSeparators(file);
    switch (verdict.Refusal) {
        case TInventoryRefusal::None:
            return QString();
        case TInventoryRefusal::Missing:
            return QStringLiteral("The file %1 does not exist.").arg(path);
        case TInventoryRefusal::Folder:
            return QStringLiteral("The folder %1 is not a %2 inventory.")
                .arg(path, InventoryAppName);
        case TInventoryRefusal::Unreadable:
            return verdict.Reason.isEmpty()
                       ? QStringLiteral("The file %1 cannot be read.").arg(path)
                       : QStringLiteral("The file %1 cannot be read:\r\n%2")
                             .arg(path, verdict.Reason);
        case TInventoryRefusal::NotInventory:
            break;
    }
    return QStringLiteral("The file %1 is not a %2 inventory.").arg(path, InventoryAppName);
}

void EnsureInventoryIndexes(TSQLite3Database* db) {
    if (!db || !db->IsConnected())
        return;
    for (const QString& statement : InventoryIndexStatements()) {
        try {
            db->Execute(statement);
        } catch (const ESQLite3Error&) {
            // A read-only file or a table missing: the file opens all the same, only slower.
        }
    }
}

// ---------------------------------------------------------------------------------------------
bool CreateInventory(TSQLite3Database* db, const QString& file, const QString& versionText) {
    // The version is written into the script unquoted: only a plain number may go there.
    if (!db || !IsWholeNumber(versionText))
        return false;
    try {
        db->Open(file);
        ExecuteAllOrNothing(db, InventoryCreationScript(InventoryAppName, versionText));
    } catch (const ESQLite3Error&) {
        // Leave no connection on a file that is not a usable inventory.
        db->Close();
        throw;
    }
    EnsureInventoryIndexes(db);
    return true;
}

bool CreateInventory(const QString& file, const QString& versionText) {
    return CreateInventory(MainDB(), file, versionText);
}

bool CheckInventoryForOpening(const QString& file) {
    if (!QFileInfo(file).isFile())
        return false;
    const TFileCheck checked = CheckFile(file);
    if (!checked.Inventory)
        return false;

    if (!checked.VersionIsNumber)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(checked.VersionText));
    const qint64 version = checked.Version;
    // Nothing runs on a file whose schema carries objects of someone else's: not even the
    // conversion. The main window offers a cleaned copy before it comes to this.
    if (!checked.Foreign.isEmpty()) {
        StorageUser().ShowError(ForeignObjectsNotice(file, checked.Foreign) +
                                QStringLiteral("\r\n\r\nThe file was not opened."));
        return false;
    }
    if (!checked.VersionValid) {
        StorageUser().ShowError(QDir::toNativeSeparators(file) + QStringLiteral("\r\n") +
                                QStringLiteral("is not a valid ") + InventoryAppName +
                                QStringLiteral(" database!"));
        return false;
    }
    // Everything is checked before anything is written: a refused file stays as it was.
    const QStringList& missing = checked.MissingTables;
    if (!missing.isEmpty()) {
        StorageUser().ShowError(QDir::toNativeSeparators(file) + QStringLiteral("\r\n") +
                                QStringLiteral("is not a complete ") + InventoryAppName +
                                QStringLiteral(" inventory.\r\n\r\nMissing tables: ") +
                                missing.join(QStringLiteral(", ")));
        return false;
    }
    if (version != 1) {
        const QStringList& lacking = checked.MissingColumns;
        if (!lacking.isEmpty()) {
            StorageUser().ShowError(QDir::toNativeSeparators(file) + QStringLiteral("\r\n") +
                                    QStringLiteral("is not a complete ") + InventoryAppName +
                                    QStringLiteral(" inventory.\r\n\r\nMissing columns: ") +
                                    lacking.join(QStringLiteral(", ")));
            return false;
        }
    }
    if (version == 1) {
        if (!StorageUser().Confirm(ConversionQuestion))
            return false;
        if (!ConvertInventory(file))
            return false;
    }
    return true;
}

bool OpenInventory(TSQLite3Database* db, const QString& file) {
    if (!db || !CheckInventoryForOpening(file))
        return false;
    CloseConnection(db);
    try {
        db->Open(file);
        try {
            // WAL shares its index through memory that a network file system cannot share
            // between machines: there the rollback journal keeps the file whole.
            db->Execute(platform::IsOnNetworkFileSystem(file)
                            ? QStringLiteral("PRAGMA journal_mode=DELETE")
                            : QStringLiteral("PRAGMA journal_mode=WAL"));
        } catch (const ESQLite3Error&) {
            // A file that cannot be written still opens, in the journal mode it has.
            if (sqlite3_db_readonly(db->Handle(), "main") != 1)
                throw;
        }
    } catch (const ESQLite3Error&) {
        db->Close();
        throw;
    }
    EnsureInventoryIndexes(db);
    return true;
}

bool OpenInventory(const QString& file) {
    return OpenInventory(MainDB(), file);
}

// ---------------------------------------------------------------------------------------------
bool ConvertInventory(const QString& file) {
    if (!IsInventoryVersion(file, QStringLiteral("1")))
        return false;
    TCheckSession check(file, TCheckSession::ReadWrite);
    if (check.DB()->IsConnected()) {
        TStorageWait wait;
        ExecuteAllOrNothing(check.DB(), InventoryConversionScript());
    }
    return true;
}
