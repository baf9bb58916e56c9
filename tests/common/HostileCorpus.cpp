/*
 * Fills a folder with broken, odd and intact inventory files and reports how the program's
 * file-taking entry points cope with them. MakeHostileCorpus derives its variants from one
 * template, so a seed and a count fix the whole set. Each OfferTo function passes its steps to
 * Measure, which puts snapshots and a clock around them and returns an outcome; JudgeOutcome then
 * turns that outcome into a problem text or an empty string. The runs share the global connections
 * MainDB and CheckDB, which Measure closes before its second snapshot. The work folder also
 * carries state, since imports reuse one scratch inventory there.
 */
#include "common/HostileCorpus.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>

#include "reftables/CodeImport.h"
#include "reports/ReportExport.h"
#include "storage/InventoryCopy.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"
#include "storage/Maintenance.h"

namespace {

// Awkward names: quotes, spaces, other scripts, leading dashes, look-alike options.
const char* const kNames[] = {
    "plain",         "it's mine",         "with  spaces ", "Ωμέγα 日本 кошка",
    "-leading dash", "--export-report",   "-rf",           "a'b\"c;DROP TABLE tblITEMS",
    "%s%n%x",        "tab\tand\nnewline",
};

// A path that cannot be opened gives the same empty array as a zero-length file, so callers cannot
// tell a folder or an unreadable file from an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate matters because Altered may rewrite a path that already holds a longer or different
// file.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Takes n draws from the shared generator, so changing a size here or in a caller shifts every
// later random choice for the same seed. With n = 0 the array is empty and nothing is drawn.
QByteArray RandomBytes(QRandomGenerator& rng, int n) {
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i) bytes[i] = char(rng.bounded(256));
    return bytes;
}

// A copy of the template with SQL applied through a plain connection.
void Altered(const QString& path, const QByteArray& base, const QString& sql) {
    // The copy is rewritten from base first, so nothing done to the path earlier survives.
    // sqlite3_exec stops at the first statement that fails, and without an explicit transaction
    // the statements before it stay in effect.
    WriteAll(path, base);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK)
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // sqlite3_open normally hands out a handle even when it fails, so the close runs on both
    // paths; closing a null handle does nothing.
    sqlite3_close(db);
}

QStringList Columns(const QString& file, const QString& table) {
    QStringList columns;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // The table name is pasted into a quoted SQL literal, so it must not contain a single quote.
    const QByteArray sql = ("SELECT name FROM pragma_table_info('" + table + "')").toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement, as after a failed prepare, is
    // harmless.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return columns;
}

// Rebuilds a template copy in the old layout, with item details in a separate tblDETAILS linked by
// ITEM_ID, and sets the version to 1. The second detail row is odd on purpose: SQLite keeps the
// text 'x' in the INTEGER column MODEL_YR because it does not convert to a number, and NOTES holds
// a blob instead of text.
const char* const kVersion1Sql =
    "DROP TABLE tblITEMS;"
    "CREATE TABLE tblITEMS (ID INTEGER PRIMARY KEY NOT NULL UNIQUE, DESCR TEXT NOT NULL "
    "DEFAULT ('X'), CATEGORY_ID INTEGER NOT NULL DEFAULT 1, SUBCATEGORY_ID INTEGER NOT NULL "
    "DEFAULT 1, LOCATION_ID INTEGER NOT NULL DEFAULT 1, OWNER_ID INTEGER NOT NULL DEFAULT 1, "
    "VALESCTYPE_ID INTEGER NOT NULL DEFAULT 1, DISPOSED INTEGER);"
    "CREATE TABLE tblDETAILS (ID INTEGER PRIMARY KEY NOT NULL UNIQUE, ITEM_ID INTEGER NOT NULL,"
    " CONDITION_ID INTEGER NOT NULL DEFAULT 1, DT_ACQUIRED REAL, DT_DISPOSED REAL,"
    " MANUFACTURER TEXT, MODEL TEXT, MODEL_YR INTEGER, SERIAL_NBR TEXT, BARCODE TEXT,"
    " AUTHOR TEXT, COPYRIGHT TEXT, NOTES TEXT);"
    "INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'old lamp'), (2, 'old chair');"
    "INSERT INTO tblDETAILS (ITEM_ID, MODEL_YR, NOTES) VALUES (1, 1990, 'n'), (2, 'x', x'ff');"
    "UPDATE tblSYSCONSTS SET VALUE = '1' WHERE NAME = 'APP_DB_VERSION';";

// Item 1 has notes, a date, a value and a document, while item 2 has empty notes and a null date,
// so readers meet both filled and unfilled fields.
const char* const kRowsSql =
    "INSERT INTO tblITEMS (ID, DESCR, NOTES, DT_ACQUIRED) VALUES (1, 'Lamp', 'bright', "
    "2451544.5), (2, 'Chair', '', NULL);"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2451544.5, 12.5);"
    "INSERT INTO tblDOCUMENTS (ID, ITEM_ID) VALUES (1, 1);";

}  // namespace

// Kind and name run on separate cycles, 24 kinds against 10 names, so a kind meets different names
// as the count grows. File 25, for instance, is kind 25 % 24 = 1 (garbage) and takes name 25 % 10
// = 5, giving "--export-report 25.db3". A count of at least 24 covers every kind.
QList<THostileFile> MakeHostileCorpus(const QString& folder, int count, quint32 seed) {
    QDir().mkpath(folder);
    QRandomGenerator rng(seed);
    // The intact inventory every other kind starts from, with a few rows.
    const QString templ = QDir(folder).filePath(QStringLiteral(".template"));
    {
        // The inner block ends the database object's life before the template is read back as
        // plain bytes.
        TSQLite3Database db;
        CreateInventory(&db, templ);
        db.Execute(QString::fromLatin1(kRowsSql));
    }
    // Kept in memory so that each variant starts from identical bytes; the template itself is
    // removed and does not end up among the offered files.
    const QByteArray base = ReadAll(templ);
    QFile::remove(templ);
    const QStringList tables = InventoryTableNames();

    QList<THostileFile> corpus;
    for (int i = 0; i < count; ++i) {
        THostileFile f;
        const QString name = QString::fromUtf8(kNames[i % int(std::size(kNames))]);
        // The index keeps paths unique although names repeat every ten files. arg() works on the
        // suffix alone, so the percent signs in a name like "%s%n%x" stay untouched.
        f.Path = QDir(folder).filePath(name + QStringLiteral(" %1.db3").arg(i));
        const int kind = i % 24;
        // Drawn for every file, even for kinds that ignore it. Moving the draw into the cases that
        // use it would change the corpus a seed produces.
        const QString table = tables.at(int(rng.bounded(tables.size())));
        switch (kind) {
            case 0:
                f.Kind = QStringLiteral("zero-length");
                // SQLite opens a zero-length file as a valid empty database, so a refusal has to
                // come from looking for the inventory's contents, not from the open failing.
                WriteAll(f.Path, QByteArray());
                break;
            case 1:
                f.Kind = QStringLiteral("garbage");
                // Between 1 and 70000 bytes, so this kind never overlaps with the zero-length one.
                WriteAll(f.Path, RandomBytes(rng, 1 + int(rng.bounded(70000))));
                break;
            case 2:
                f.Kind = QStringLiteral("header and garbage");
                // The explicit length 16 keeps the NUL that ends SQLite's file signature; without
                // it the array would stop after 15 characters and the header would not match.
                WriteAll(f.Path, QByteArray("SQLite format 3\0", 16) +
                                     RandomBytes(rng, int(rng.bounded(9000))));
                break;
            case 3:
            case 4: {
                // n runs from 0 to one less than the full size, so at least the last byte is
                // missing. Two case labels share this branch, which gives truncation two files in
                // every 24.
                const int n = int(rng.bounded(base.size()));
                f.Kind = QStringLiteral("truncated at %1").arg(n);
                WriteAll(f.Path, base.left(n));
                break;
            }
            case 5: {
                QByteArray bytes = base;
                // Damage starts at offset 16, leaving the signature intact so that the file still
                // passes for SQLite. Draws may hit the same offset twice or repeat the old value,
                // so the number is an upper limit on the bytes that really differ.
                const int flips = 1 + int(rng.bounded(12));
                for (int k = 0; k < flips; ++k)
                    bytes[16 + int(rng.bounded(bytes.size() - 16))] = char(rng.bounded(256));
                f.Kind = QStringLiteral("%1 bytes damaged").arg(flips);
                WriteAll(f.Path, bytes);
                break;
            }
            case 6: {
                static const char* const names[] = {"XYZ", "qiv", "", "QIV ", "Q'IV", "КИВ"};
                // The bound must match the length of the array above; the same holds for the
                // versions and sql arrays in the next two cases.
                const QString value = QString::fromUtf8(names[rng.bounded(6)]);
                f.Kind = QStringLiteral("APP_NAME '%1'").arg(value);
                // Quotes are doubled for the SQL literal: Q'IV is written as 'Q''IV' and stored as
                // Q'IV.
                Altered(f.Path, base,
                        QStringLiteral("UPDATE tblSYSCONSTS SET VALUE = '%1' WHERE NAME = "
                                       "'APP_NAME'")
                            .arg(QString(value).replace('\'', QStringLiteral("''"))));
                break;
            }
            case 7: {
                // Near misses of a version number, such as " 2" and "2.0", stand beside plain
                // nonsense. "1" claims the old version while the tables keep the current layout.
                // None contains a quote, so they go into the SQL unescaped.
                static const char* const versions[] = {
                    "3", "0", "-1", "abc", "", " 2", "2.0", "99999999999999999999", "1", "0x2"};
                const QString value = QString::fromLatin1(versions[rng.bounded(10)]);
                f.Kind = QStringLiteral("version '%1'").arg(value);
                Altered(f.Path, base,
                        QStringLiteral("UPDATE tblSYSCONSTS SET VALUE = '%1' WHERE NAME = "
                                       "'APP_DB_VERSION'")
                            .arg(value));
                break;
            }
            case 8: {
                static const char* const sql[] = {
                    "DELETE FROM tblSYSCONSTS WHERE NAME = 'APP_DB_VERSION'",
                    "DELETE FROM tblSYSCONSTS WHERE NAME = 'APP_NAME'",
                    "UPDATE tblSYSCONSTS SET VALUE = NULL WHERE NAME = 'APP_DB_VERSION'",
                    "UPDATE tblSYSCONSTS SET VALUE = x'0032' WHERE NAME = 'APP_DB_VERSION'",
                    "DROP TABLE tblSYSCONSTS",
                    "INSERT INTO tblSYSCONSTS (NAME, VALUE) VALUES ('APP_NAME', 'XYZ')"};
                const int k = int(rng.bounded(6));
                f.Kind = QStringLiteral("sysconsts: ") + QString::fromLatin1(sql[k]);
                Altered(f.Path, base, QString::fromLatin1(sql[k]));
                break;
            }
            case 9:
                f.Kind = QStringLiteral("missing table ") + table;
                Altered(f.Path, base, QStringLiteral("DROP TABLE ") + table);
                break;
            case 10: {
                // Written once just so that Columns can read the table's layout; Altered writes
                // the base again before changing it.
                WriteAll(f.Path, base);
                QStringList columns = Columns(f.Path, table);
                const QString gone = columns.takeAt(int(rng.bounded(columns.size())));
                f.Kind = QStringLiteral("missing column %1.%2").arg(table, gone);
                // CREATE TABLE AS SELECT copies names and rows but no keys, defaults or NOT NULL
                // rules, so the rebuilt table lacks those as well as the chosen column.
                Altered(f.Path, base,
                        QStringLiteral("CREATE TABLE tmpX AS SELECT %1 FROM %2; DROP TABLE %2; "
                                       "ALTER TABLE tmpX RENAME TO %2;")
                            .arg(columns.join(QLatin1Char(',')), table));
                break;
            }
            case 11:
                f.Kind = QStringLiteral("extra columns in ") + table;
                Altered(f.Path, base,
                        QStringLiteral("ALTER TABLE %1 ADD COLUMN EXTRA1 TEXT DEFAULT 'x';"
                                       "ALTER TABLE %1 ADD COLUMN ID2 BLOB;")
                            .arg(table));
                // Counts as intact because every expected table and column is still there.
                f.Intact = true;
                break;
            case 12: {
                const int mb = 1 + int(rng.bounded(6));
                f.Kind = QStringLiteral("huge text (%1 MB) in ").arg(mb) + table;
                // SQLite's printf repeats the character as often as the precision says, so mb = 3
                // gives texts of 3000000 characters. Only item 1 is changed, but every category
                // row is.
                Altered(f.Path, base,
                        QStringLiteral("UPDATE tblITEMS SET DESCR = printf('%.*c', %1, 'w'), "
                                       "NOTES = printf('%.*c', %1, 'n') WHERE ID = 1;"
                                       "UPDATE tblCATEGORIES SET DESCR = printf('%.*c', %1, 'c');")
                            .arg(mb * 1000000));
                f.Intact = true;
                break;
            }
            case 13:
                f.Kind = QStringLiteral("non-UTF-8 text");
                // A cast from blob to text keeps the bytes without checking their encoding. The
                // APP_NAME and APP_DB_VERSION rows are spared so that the file is still recognised
                // and the bad text is met further on.
                Altered(
                    f.Path, base,
                    QStringLiteral("UPDATE tblITEMS SET DESCR = CAST(x'fffe8041c3' AS TEXT), "
                                   "NOTES = CAST(x'0041eda080' AS TEXT);"
                                   "UPDATE tblCATEGORIES SET DESCR = CAST(x'c0afe080' AS TEXT);"
                                   "UPDATE tblSYSCONSTS SET VALUE = CAST(x'ff' AS TEXT) WHERE NAME "
                                   "NOT IN ('APP_NAME', 'APP_DB_VERSION');"));
                f.Intact = true;
                break;
            case 14:
                f.Kind = QStringLiteral("wrong types");
                // SQLite column types are only preferences, so text that is no number is stored as
                // it is. The inserted ID is the largest an integer key can hold, leaving no higher
                // one for a next row.
                Altered(f.Path, base,
                        QStringLiteral("UPDATE tblITEMS SET CATEGORY_ID = 'abc', DT_ACQUIRED = "
                                       "'yesterday', MODEL_YR = x'01', DT_DISPOSED = 1e308;"
                                       "UPDATE tblVALUES SET VALUE = 'lots', VAL_DT = -1e300;"
                                       "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID) VALUES "
                                       "(9223372036854775807, 'max', -5);"));
                f.Intact = true;
                break;
            case 15:
                f.Kind = QStringLiteral("folder named .db3");
                f.Folder = true;
                // The inner folder makes mkpath create both levels, so the directory posing as an
                // inventory is not empty.
                QDir().mkpath(f.Path + QStringLiteral("/inner"));
                break;
            case 16:
                f.Kind = QStringLiteral("unreadable");
                WriteAll(f.Path, base);
                // An empty permission set removes all access for ordinary users; a process running
                // as root can usually still read the file.
                QFile::setPermissions(f.Path, QFileDevice::Permissions());
                break;
            case 17:
                f.Kind = QStringLiteral("read-only");
                WriteAll(f.Path, base);
                QFile::setPermissions(f.Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                f.Intact = true;
                break;
            case 18:
                f.Kind = QStringLiteral("locked by a write transaction");
                WriteAll(f.Path, base);
                // The file itself is an ordinary copy. The flag asks the caller to hold the write
                // transaction while offering it, as nothing here takes a lock.
                f.Lock = true;
                break;
            case 19:
                f.Kind = QStringLiteral("version 1");
                Altered(f.Path, base, QString::fromLatin1(kVersion1Sql));
                break;
            case 20:
                f.Kind = QStringLiteral("version 1 without ") + table;
                Altered(f.Path, base,
                        QString::fromLatin1(kVersion1Sql) + QStringLiteral("DROP TABLE ") +
                            (rng.bounded(2) ? QStringLiteral("tblDETAILS") : table));
                break;
            case 21:
                f.Kind = QStringLiteral("intact");
                WriteAll(f.Path, base);
                f.Intact = true;
                break;
            case 22:
                f.Kind = QStringLiteral("WAL journal mode");
                // WAL mode is recorded in the database file and outlives this connection, so later
                // openers work with -wal and -shm companions too.
                Altered(f.Path, base, QStringLiteral("PRAGMA journal_mode=WAL"));
                f.Intact = true;
                break;
            // Reached only by kind 23. The base holds items 1 and 2, so a value for item 777
            // belongs to no item.
            default: {
                f.Kind = QStringLiteral("item rows refer to nothing");
                Altered(f.Path, base,
                        QStringLiteral("DELETE FROM tblCATEGORIES; DELETE FROM tblOWNERS;"
                                       "INSERT INTO tblVALUES (ITEM_ID, VALUE) VALUES (777, "
                                       "1); UPDATE tblITEMS SET VALESCTYPE_ID = 999;"));
                f.Intact = true;
                break;
            }
        }
        corpus << f;
    }
    return corpus;
}

// The listing includes the file's own name, so its removal or renaming shows up in Beside even
// when the digest cannot tell.
TFileSnapshot SnapshotOf(const QString& path) {
    TFileSnapshot s;
    s.Digest = QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256);
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    for (const QString& entry : info.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System)) {
        // A prefix match also catches neighbours: for "plain 10.db3" it lists "plain 100.db3" too.
        // That does no harm while they stay put, because only the lists before and after are
        // compared.
        if (!entry.startsWith(stem))
            continue;
        // A WAL file's shared-memory index and empty log are SQLite's own companions: a
        // read-only reader leaves them when it cannot remove them.
        const QString path = info.dir().filePath(entry);
        // A -wal file with content stays in the list, since it can hold changes that have not
        // reached the main file.
        if (entry == info.fileName() + QLatin1String("-shm") ||
            (entry == info.fileName() + QLatin1String("-wal") && QFileInfo(path).size() == 0))
            continue;
        s.Beside << entry;
    }
    return s;
}

namespace {

// Runs one entry point with the clock and the snapshots around it.
// pageCatches: the entry point runs from a button or menu command, where the program's exception
// handler shows what escapes in the Error box (the command line has no such handler).
THostileOutcome Measure(const QString& operation, const QString& file,
                        const std::function<void(THostileOutcome&)>& run, bool pageCatches = true) {
    THostileOutcome out;
    out.Operation = operation;
    // Taken before the clock starts, so hashing a large file does not count towards the time.
    const TFileSnapshot before = SnapshotOf(file);
    QElapsedTimer clock;
    clock.start();
    try {
        run(out);
    } catch (const std::exception& e) {
        // Where a handler exists, the exception is just a refusal whose text the user reads.
        // Accepted is reset because run may have set it before throwing.
        out.Escaped = !pageCatches;
        out.Accepted = false;
        out.Message = QString::fromUtf8(e.what());
    }
    // Both must be closed before the second snapshot: SQLite clears up its log when the last
    // connection goes, and a log still in use would look like a change. The closing is part of the
    // measured time.
    CloseConnection(MainDB());
    CloseConnection(CheckDB());
    out.Millis = clock.elapsed();
    const TFileSnapshot after = SnapshotOf(file);
    out.Changed = !(after == before);
    if (out.Changed)
        out.ChangedWhat = (after.Digest == before.Digest ? QStringLiteral("same content")
                                                         : QStringLiteral("new content")) +
                          QStringLiteral(", beside it [") + before.Beside.join(QLatin1Char('|')) +
                          QStringLiteral("] -> [") + after.Beside.join(QLatin1Char('|')) +
                          QLatin1Char(']');
    return out;
}

// Created on first use and then kept, so an import starts with whatever earlier imports left in
// it. OfferToImport calls this outside Measure, which keeps the creation out of the timing.
QString ScratchInventory(const QString& work) {
    const QString scratch = QDir(work).filePath(QStringLiteral("scratch.db3"));
    if (!QFileInfo::exists(scratch)) {
        TSQLite3Database db;
        CreateInventory(&db, scratch);
    }
    return scratch;
}

}  // namespace

THostileOutcome OfferToOpen(const QString& file, const std::function<bool(const QString&)>& open,
                            const std::function<QString()>& lastMessage) {
    return Measure(QStringLiteral("Open"), file, [&](THostileOutcome& o) {
        o.Accepted = open(file);
        // Asked for only after open has returned, so that it covers boxes shown during this
        // attempt.
        o.Message = lastMessage();
    });
}

THostileOutcome OfferToCopy(const QString& file, const QString& work) {
    const QString target = QDir(work).filePath(QStringLiteral("copy of it.db3"));
    return Measure(QStringLiteral("Copy"), file, [&](THostileOutcome& o) {
        // As the copy page: the chosen file is checked, then copied.
        if (!IsCopyableInventory(file)) {
            o.Message = QStringLiteral("This file is NOT a QIV DB file.");
            return;
        }
        const TInventoryCopyResult copy = CopyInventoryFiles(file, target);
        o.Accepted = copy.Ok();
        if (!o.Accepted)
            o.Message = copy.File + QStringLiteral(": ") + copy.Detail;
        // The copy is checked as well as the result code. A message on an accepted outcome is the
        // signal JudgeOutcome reports as a problem.
        if (o.Accepted && !IsCopyableInventory(target))
            o.Message = QStringLiteral("the copy is not an inventory");
    });
}

THostileOutcome OfferToImport(const QString& file, const QString& work) {
    const QString scratch = ScratchInventory(work);
    return Measure(QStringLiteral("Import"), file, [&](THostileOutcome& o) {
        if (!OpenInventory(MainDB(), scratch))
            throw std::runtime_error("the scratch inventory does not open");
        // As the import page: the file must be an inventory of this version.
        bool inventory = false;
        // A check that throws leaves inventory false and so ends in the same refusal as a check
        // that says no.
        try {
            inventory = IsInventoryFile(file) && IsInventoryVersion(file, InventoryDBVersion);
        } catch (const std::exception&) {
        }
        if (!inventory) {
            o.Message = QStringLiteral("This file is NOT a QIV Inventory file.");
            return;
        }
        TImportChoice all;
        all.fill(true);
        // Caught here rather than in Measure so that the integrity check below also runs after a
        // failed import.
        try {
            TCodeImport import(MainDB(), file);
            import.CodesInUseLost(all);
            import.Copy(MakeImportSQL(all));
            o.Accepted = true;
        } catch (const std::exception& e) {
            o.Message = QString::fromUtf8(e.what());
        }
        // Whatever happened, the open inventory is whole.
        std::unique_ptr<TSQLite3Statement> check(
            MainDB()->Prepare(QStringLiteral("PRAGMA integrity_check")));
        if (check->Step() != SQLITE_ROW || check->ColumnText(0) != QLatin1String("ok"))
            o.Message += QStringLiteral(" [the open inventory is damaged]");
    });
}

// Works in two stages: the check on the original runs under Measure, then the conversion works on
// a copy. Millis and Changed therefore describe the check alone.
THostileOutcome OfferToConvert(const QString& file, const QString& work) {
    THostileOutcome out = Measure(QStringLiteral("Convert"), file, [&](THostileOutcome& o) {
        // As the convert page: only a version 1 inventory is taken.
        if (!IsConvertibleInventory(file))
            o.Message = QStringLiteral("This file is NOT a QIV DB version 1 file.");
        else
            o.Accepted = true;
    });
    if (!out.Accepted || out.Escaped)
        return out;
    // The user agrees: convert a copy; all or nothing.
    const QString copy = QDir(work).filePath(QStringLiteral("converted.db3"));
    // QFile::copy does not overwrite an existing file, and SQLite could apply a journal left from
    // the previous run to the new copy.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    QFile::copy(file, copy);
    // The copy inherits the source's permissions, so one made from a read-only file could not be
    // converted without this.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = ReadAll(copy);
    try {
        ConvertInventory(copy);
        if (!IsInventoryVersion(copy, InventoryDBVersion))
            out.Message = QStringLiteral("the converted copy is not of version 2");
    } catch (const std::exception& e) {
        // Failing is allowed as long as the bytes are unchanged: the outcome then stays accepted
        // without a message, which JudgeOutcome lets pass.
        if (ReadAll(copy) != before)
            out.Message = QStringLiteral("a failed conversion changed the file: ") +
                          QString::fromUtf8(e.what());
    }
    // Measure closed the connections before the conversion began, so CheckDB is closed again for
    // the work done since.
    CloseConnection(CheckDB());
    return out;
}

THostileOutcome OfferToExport(const QString& file, const QString& work) {
    const QString output = QDir(work).filePath(QStringLiteral("out.pdf"));
    return Measure(
        QStringLiteral("Export"), file,
        [&](THostileOutcome& o) {
            // Removes the PDF of an earlier run, which would otherwise satisfy the size check
            // below.
            QFile::remove(output);
            QString errors;
            const int rc = ExportReport(
                {QStringLiteral("QIV"), QStringLiteral("--export-report"),
                 QStringLiteral("frmReport030A"), QStringLiteral("--output"), output, file},
                errors);
            o.Accepted = rc == 0;
            o.Message = errors.trimmed();
            // The size of a missing file is 0, so this covers both an absent and an empty PDF.
            if (o.Accepted && QFileInfo(output).size() == 0)
                o.Message = QStringLiteral("no PDF written");
        },
        false);
}

// The first problem found wins, so an escaped exception is reported ahead of any change or delay.
// The file argument is not consulted: refusing an Intact file passes as long as a reason was
// given.
QString JudgeOutcome(const THostileFile& /*file*/, const THostileOutcome& o) {
    if (o.Escaped)
        return QStringLiteral("exception left %1: %2").arg(o.Operation, o.Message);
    // Open turns a file that is no inventory at all away without a box, as the main window
    // always has (a mistaken pick in the file dialog).
    if (!o.Accepted && o.Message.isEmpty() && o.Operation != QLatin1String("Open"))
        return QStringLiteral("%1 refused it without a word").arg(o.Operation);
    if (o.Accepted && !o.Message.isEmpty())
        return QStringLiteral("%1 took it but: %2").arg(o.Operation, o.Message);
    // A file Open took is the user's open inventory: it is switched to the WAL journal and
    // gets its lookup indexes. Everything else leaves the file as it was.
    if (o.Changed && !(o.Operation == QLatin1String("Open") && o.Accepted))
        return QStringLiteral("%1 changed the file: %2").arg(o.Operation, o.ChangedWhat);
    // Exactly 15000 ms still passes; 15001 is reported.
    if (o.Millis > 15000)
        return QStringLiteral("%1 took %2 ms").arg(o.Operation).arg(o.Millis);
    return QString();
}
