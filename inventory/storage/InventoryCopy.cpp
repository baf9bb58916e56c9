/*
 * Copies an inventory, meaning its database and its two companion folders, to a new place.
 * CopyInventoryFiles checks the destination, then writes a database snapshot and both folders
 * under temporary names beside their targets. Once all three are complete it moves the database
 * into place and then the folders' files. A failure in the preparation thus leaves an existing
 * destination inventory as it was. Each step reports through the shared TInventoryCopyResult, and
 * a clean-up object removes the temporary names on every return.
 */
#include "storage/InventoryCopy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/Platform.h"
#include "storage/CompanionFolderCheck.h"
#include "storage/CopyLeftovers.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"

namespace {

constexpr int kBusyRetries = 200;  // x 25 ms: a writer elsewhere gets five seconds to finish

// A name beside path that nothing uses yet.
QString FreeNameBeside(const QString& path) {
    // Adds a random number in hex, as in inv.db.qivcopy-1a2b3c.tmp, and tries again while the name
    // is taken. The name is not reserved, so the caller must create the file or folder itself.
    // Staying beside path keeps the later move within the same parent folder.
    for (;;) {
        const QString candidate = path + QStringLiteral(".qivcopy-") +
                                  QString::number(QRandomGenerator::global()->generate(), 16) +
                                  QStringLiteral(".tmp");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The empty suffix stands for the database file itself, the others for the side files SQLite may
// have made. Files that do not exist are passed over.
void RemoveDatabaseFile(const QString& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// An SQLite connection closed on every way out.
class TConnection final {
public:
    // sqlite3_close accepts null, so this also suits a connection that was never opened or is
    // already closed.
    ~TConnection() { sqlite3_close(m_db); }
    // Opens an existing file read-write (read-only when that is all it allows), or creates one.
    int Open(const QString& file, bool create) {
        const QByteArray name = QFile::encodeName(file);
        int rc =
            sqlite3_open_v2(name.constData(), &m_db,
                            SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
        if (rc != SQLITE_OK && !create) {
            // SQLite can hand back a handle even when opening fails, so it is closed before the
            // variable is used for the second attempt.
            sqlite3_close(m_db);
            m_db = nullptr;
            rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        }
        ApplyUntrustedFileDefences(m_db);
        return rc;
    }
    // On failure the handle is kept, so Error() can still give the reason and the destructor can
    // try again. After success it is null, and the destructor has nothing left to close.
    int Close() {
        const int rc = sqlite3_close(m_db);
        if (rc == SQLITE_OK)
            m_db = nullptr;
        return rc;
    }
    sqlite3* Handle() const { return m_db; }
    QString Error() const {
        // A null handle after opening means SQLite could not even allocate the connection, so
        // there is none to ask for a message.
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }

private:
    sqlite3* m_db = nullptr;
};

// What the copy needs, for telling a full disk from other write failures.
struct TCopyNeeds {
    quint64 Bytes = 0;
};

// Why a new file could not be written as file (the copy itself, or a file beside it).
void WhyNotWritten(const QString& file, const QString& detail, const TCopyNeeds& needs,
                   TInventoryCopyResult& result) {
    // Works out the cause after the event, from the most basic condition upwards: the folder
    // exists, a file can be created in it, and the volume has room. NotWritten remains when none
    // of these explains the failure. File and Detail are filled in first, so they are set
    // whichever cause is found.
    result.File = file;
    result.Detail = detail;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        result.Failure = TCopyFailure::FolderMissing;
        return;
    }
    // Creating a real file tests what permission flags may not show. Qt replaces the XXXXXX with
    // random characters and deletes the file when probe goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.qivprobe-XXXXXX"));
    if (!probe.open()) {
        result.Failure = TCopyFailure::FolderNotWritable;
        return;
    }
    probe.close();
    const QStorageInfo volume(folder);
    // bytesAvailable can be -1, which would turn into a huge number as quint64, so it is raised to
    // 0 first. With 20 MB free and 50 MB needed, the result is DiskFull.
    if (volume.isValid() && quint64(qMax<qint64>(0, volume.bytesAvailable())) < needs.Bytes) {
        result.Failure = TCopyFailure::DiskFull;
        return;
    }
    result.Failure = TCopyFailure::NotWritten;
}

// The source database written into target (a new file beside destination) in one backup step,
// and the rows it holds counted there. False with result filled on a failure.
bool SnapshotDatabase(const QString& source, const QString& target, const QString& destination,
                      const TCopyNeeds& needs, TForeignObjectsInCopy foreign,
                      TInventoryCopyResult& result) {
    // Opening does not yet read the file's contents, so a file that is not a database usually gets
    // past this point and is caught by the backup step below.
    TConnection from;
    if (from.Open(source, false) != SQLITE_OK) {
        result.File = source;
        result.Detail = from.Error();
        result.Failure = QFileInfo(source).isReadable() ? TCopyFailure::SourceNotInventory
                                                        : TCopyFailure::SourceUnreadable;
        return false;
    }
    TConnection to;
    if (to.Open(target, true) != SQLITE_OK) {
        WhyNotWritten(destination, to.Error(), needs, result);
        return false;
    }
    // SQLite records a failure to start the backup in the destination connection, hence
    // to.Error().
    sqlite3_backup* backup = sqlite3_backup_init(to.Handle(), "main", from.Handle(), "main");
    if (!backup) {
        WhyNotWritten(destination, to.Error(), needs, result);
        return false;
    }
    // All pages in one step: the whole copy is read within one read transaction.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
        // Passing -1 copies all remaining pages, and success is SQLITE_DONE, not SQLITE_OK. Busy
        // and locked are worth another try; other codes end the loop. If all attempts are used up,
        // rc still holds the busy code and is reported as SourceBusy below.
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(25);
    }
    // Finish must run whatever rc says, as it releases the backup and its hold on both
    // connections.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A busy or locked step does not count as an error for finish, which then returns OK and
        // leaves no message in the connection. In that case the text is made from rc itself.
        const QString text =
            finished != SQLITE_OK ? to.Error() : QString::fromUtf8(sqlite3_errstr(rc));
        const auto failed = [&](const QString& file, TCopyFailure failure) {
            result.File = file;
            result.Detail = text;
            result.Failure = failure;
        };
        // The low byte is the primary result code. The extended code 517, a kind of busy, gives
        // 517 & 255 = 5, which is SQLITE_BUSY.
        switch (rc & 0xff) {
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
                failed(source, TCopyFailure::SourceNotInventory);
                break;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                failed(source, TCopyFailure::SourceBusy);
                break;
            case SQLITE_FULL:
                failed(destination, TCopyFailure::DiskFull);
                break;
            default:
                WhyNotWritten(destination, text, needs, result);
        }
        return false;
    }
    // The drops run on the snapshot, so the source keeps its objects. This comes before the
    // snapshot is moved into place, so a copy that could not be cleaned does not reach the
    // destination.
    if (foreign == TForeignObjectsInCopy::LeaveOut) {
        QString why;
        try {
            why = DropForeignObjects(to.Handle());
        } catch (const ESQLite3Error& e) {
            // The schema reader throws while failed drops return text; both end up in why, so
            // there is one failure path.
            why = e.Message();
        }
        if (!why.isEmpty()) {
            result.File = source;
            result.Detail = why;
            result.Failure = TCopyFailure::NotCleaned;
            return false;
        }
    }
    {
        sqlite3_stmt* count = nullptr;
        // Counting in the snapshot gives the numbers of what was actually copied, even if the
        // source has changed since. It also serves as the test for an inventory: a missing table
        // makes the prepare fail.
        const char* sql =
            "SELECT (SELECT COUNT(*) FROM tblITEMS), (SELECT COUNT(*) FROM tblIMAGES), "
            "(SELECT COUNT(*) FROM tblDOCUMENTS)";
        if (sqlite3_prepare_v2(to.Handle(), sql, -1, &count, nullptr) != SQLITE_OK ||
            sqlite3_step(count) != SQLITE_ROW) {
            // An SQLite file without the inventory's tables.
            result.File = source;
            // The message is read before the statement is finalized, while it still describes this
            // failure.
            result.Detail = to.Error();
            result.Failure = TCopyFailure::SourceNotInventory;
            sqlite3_finalize(count);
            return false;
        }
        result.Items = sqlite3_column_int64(count, 0);
        result.Images = sqlite3_column_int64(count, 1);
        result.Documents = sqlite3_column_int64(count, 2);
        sqlite3_finalize(count);
    }
    // Closed here and not by the destructor, so that an error is noticed and the file is no longer
    // open when the caller moves it. The count statement had to be finalized first, because
    // sqlite3_close refuses while one is pending.
    if (to.Close() != SQLITE_OK) {
        WhyNotWritten(destination, to.Error(), needs, result);
        return false;
    }
    return true;
}

// The plain files of a folder (no hidden files, no subfolders), as the program copies them.
QStringList PlainFiles(const QString& folder) {
    // The empty name is caught first, because QDir takes an empty path as the current directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Uses the same list as the copying, so hidden files and subfolders are not counted. A missing
// folder adds 0.
quint64 PlainFilesSize(const QString& folder) {
    quint64 bytes = 0;
    for (const QString& name : PlainFiles(folder))
        bytes += quint64(QFileInfo(folder + QLatin1Char('/') + name).size());
    return bytes;
}

// One companion folder: staged beside the destination folder, then moved in.
struct TFolderCopy {
    QString Source;
    QString Target;
    QString Staging;  // empty until created

    // Prepares the whole folder without changing anything in Target, so conflicts and copy errors
    // show up before the destination's files are replaced.
    bool Stage(const TCopyNeeds& needs, TInventoryCopyResult& result) {
        const QFileInfo target(Target);
        // A plain file with the folder's name would block the move later, so it is refused now.
        if (target.exists() && !target.isDir()) {
            result.File = Target;
            result.Failure = TCopyFailure::NotAFolder;
            return false;
        }
        Staging = FreeNameBeside(Target);
        if (!QDir().mkpath(Staging)) {
            // An empty Staging tells Discard that there is no folder to remove.
            Staging.clear();
            WhyNotWritten(Target, QString(), needs, result);
            return false;
        }
        for (const QString& name : PlainFiles(Source)) {
            const QString from = Source + QLatin1Char('/') + name;
            // A folder of that name in the target would refuse the file when it is moved in.
            const QFileInfo there(Target + QLatin1Char('/') + name);
            // A QFile object is used in place of the static copy function, so that errorString can
            // give the reason afterwards.
            QFile file(from);
            if (there.exists() && !there.isFile()) {
                result.File = from;
                result.Detail =
                    QDir::toNativeSeparators(there.filePath()) + QStringLiteral(" is a folder");
                result.Failure = TCopyFailure::FileNotCopied;
                return false;
            }
            if (!file.copy(Staging + QLatin1Char('/') + name)) {
                // WhyNotWritten looks for the cause on the target side. Only a full disk is kept
                // from its answer; other causes become FileNotCopied, and File then names the
                // source file, which the user knows, and not the temporary one.
                WhyNotWritten(Staging + QLatin1Char('/') + name, file.errorString(), needs, result);
                if (result.Failure != TCopyFailure::DiskFull)
                    result.Failure = TCopyFailure::FileNotCopied;
                result.File = from;
                return false;
            }
            // Counted while staging, for documents and images alike, so the result holds one total
            // for both folders.
            ++result.AttachedFiles;
        }
        return true;
    }

    // Replaces the target's plain files with the staged ones.
    bool Commit(TInventoryCopyResult& result) {
        // mkpath also succeeds when the folder already exists, so new and existing targets take
        // the same path.
        if (!QDir().mkpath(Target)) {
            result.File = Target;
            result.Failure = TCopyFailure::FolderNotWritable;
            return false;
        }
        // Files of the inventory being overwritten go first; otherwise those without a namesake in
        // the copy would remain. Hidden files and subfolders are not in the list and stay.
        for (const QString& name : PlainFiles(Target))
            QFile::remove(Target + QLatin1Char('/') + name);
        for (const QString& name : PlainFiles(Staging)) {
            const QString from = Staging + QLatin1Char('/') + name;
            QString reason;
            if (!platform::ReplaceFile(from, Target + QLatin1Char('/') + name, &reason)) {
                // Reports the source file's path, since the staging folder is removed before the
                // user could look at it.
                result.File = Source + QLatin1Char('/') + name;
                result.Detail = reason;
                result.Failure = TCopyFailure::FileNotCopied;
                return false;
            }
        }
        return true;
    }

    // Clearing the name makes a second call harmless. After a successful Commit it removes the
    // staging folder that the files were moved out of.
    void Discard() {
        if (!Staging.isEmpty())
            QDir(Staging).removeRecursively();
        Staging.clear();
    }
};

// The platform check comes first. The comparison of cleaned absolute paths helps where a path does
// not exist yet: /d/x/../inv and /d/inv are equal. Two empty paths do not match by text.
bool SameFolder(const QString& a, const QString& b) {
    return platform::SameFile(a, b) ||
           (!a.isEmpty() && QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
                                QDir::cleanPath(QFileInfo(b).absoluteFilePath()));
}

}  // namespace

TCopyDestinationProblem CheckCopyDestination(const QString& source, const QString& destination) {
    const auto same = [](const QString& a, const QString& b) {
        return SameFolder(a, b);  // files compare the same way as folders
    };
    // The order decides which message the user gets, as one destination can fail several checks.
    // The plainest reason, copying the inventory over itself, comes first.
    if (same(source, destination))
        return TCopyDestinationProblem::SameAsSource;
    QString dbFolder, sourceDocs, sourceImages, destDocs, destImages;
    CompanionFolders(source, dbFolder, sourceDocs, sourceImages);
    // dbFolder is only there to receive a value; this call overwrites the first one, and the
    // checks use the four companion folders.
    CompanionFolders(destination, dbFolder, destDocs, destImages);
    const QString open = CurrentInventoryFile();
    // The companion folders are compared as well, because a different database name could still
    // lead to the open inventory's files. With no inventory open, the whole test is skipped.
    if (!open.isEmpty() && (same(open, destination) || same(CurrentDocsFolder(), destDocs) ||
                            same(CurrentImagesFolder(), destImages)))
        return TCopyDestinationProblem::OpenInventory;
    if (same(sourceDocs, destDocs) || same(sourceImages, destImages))
        return TCopyDestinationProblem::SharesFolders;
    // The copy replaces every file of those folders: never another inventory's.
    if (!CompanionFolderRefusal(destDocs).isEmpty() ||
        !CompanionFolderRefusal(destImages).isEmpty())
        return TCopyDestinationProblem::FoldersNotOwn;
    return TCopyDestinationProblem::None;
}

// None leaves the switch and gives an empty string, so a caller can treat empty text as no
// problem.
QString CopyDestinationProblemText(TCopyDestinationProblem problem) {
    const QString chooseAnother =
        QStringLiteral("\r\nPlease select a different Name & / or  Location.");
    switch (problem) {
        case TCopyDestinationProblem::None:
            break;
        case TCopyDestinationProblem::SameAsSource:
            return QStringLiteral("It is NOT possible to copy the inventory over itself.") +
                   chooseAnother;
        case TCopyDestinationProblem::OpenInventory:
            return QStringLiteral("It is NOT possible to copy over the inventory that is open.") +
                   chooseAnother;
        case TCopyDestinationProblem::FoldersNotOwn:
            return QStringLiteral(
                       "The new inventory's associated folders are links, or the folders of "
                       "another inventory: their files would be replaced.") +
                   chooseAnother;
        case TCopyDestinationProblem::SharesFolders:
            return QStringLiteral(
                       "The new inventory would share its associated folders with the "
                       "inventory to be copied.") +
                   chooseAnother;
    }
    return QString();
}

TInventoryCopyResult CopyInventoryFiles(const QString& source, const QString& destination,
                                        TForeignObjectsInCopy foreign) {
    TInventoryCopyResult result;
    if (!QFileInfo(source).isFile()) {
        result.File = source;
        result.Failure = TCopyFailure::SourceMissing;
        return result;
    }
    // The check must pass before anything is deleted or written, as the steps after it remove
    // leftovers and later replace files. Problem holds the exact reason, while Failure says only
    // that the destination was refused.
    result.Problem = CheckCopyDestination(source, destination);
    if (result.Problem != TCopyDestinationProblem::None) {
        result.File = destination;
        result.Failure = TCopyFailure::DestinationRefused;
        return result;
    }

    // What an earlier copy here left when it was cut off goes first.
    RemoveInventoryCopyLeftovers(QFileInfo(destination).absolutePath());
    QString dbFolder;
    TFolderCopy docs, images;
    CompanionFolders(source, dbFolder, docs.Source, images.Source);
    CompanionFolders(destination, dbFolder, docs.Target, images.Target);
    TCopyNeeds needs;
    // A 4 MB database with 10 MB of documents and 6 MB of images needs 20 MB. The figure does not
    // stop the copy; WhyNotWritten uses it to recognise a full disk after a write has failed.
    needs.Bytes = quint64(QFileInfo(source).size()) + PlainFilesSize(docs.Source) +
                  PlainFilesSize(images.Source);

    const QString snapshot = FreeNameBeside(destination);
    // Runs on every return, successful ones included. It is declared after docs and images, so it
    // is destroyed before them and its pointers are still valid. After a successful move the
    // snapshot's name no longer exists, and removing it does nothing.
    struct TCleanUp {
        QString Snapshot;
        TFolderCopy* Folders[2];
        ~TCleanUp() {
            RemoveDatabaseFile(Snapshot);
            for (TFolderCopy* folder : Folders) folder->Discard();
        }
    } cleanUp{snapshot, {&docs, &images}};

    // The first failure stops the chain with result already filled in. Nothing has been moved to
    // the destination at this point, so returning only requires the temporary names to be removed.
    if (!SnapshotDatabase(source, snapshot, destination, needs, foreign, result) ||
        !docs.Stage(needs, result) || !images.Stage(needs, result))
        return result;

    QString reason;
    // The destination inventory is replaced from here on. Later failures are reported in result
    // but not undone, which is why all the copying was done beforehand.
    if (!platform::ReplaceFile(snapshot, destination, &reason)) {
        WhyNotWritten(destination, reason, needs, result);
        return result;
    }
    // Journals left beside the old file by a crash belong to it, not to the copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(destination + QLatin1String(suffix));
    // Images are moved in only if the documents went well, so result keeps the first failure.
    if (docs.Commit(result))
        images.Commit(result);
    return result;
}

QString CleanedCopyName(const QString& file) {
    const QFileInfo info(file);
    // completeBaseName cuts at the last dot, so my.home.db gives the stem my.home and the suffix
    // .db. A file without a suffix gets no trailing dot.
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // For /d/home.db the names tried are "/d/home (cleaned).db", then "/d/home (cleaned 2).db" and
    // so on; the first carries no number.
    for (int n = 1;; ++n) {
        const QString candidate = stem + QStringLiteral(" (cleaned") +
                                  (n == 1 ? QString() : QLatin1Char(' ') + QString::number(n)) +
                                  QLatin1Char(')') + suffix;
        QString dbFolder, docs, images;
        CompanionFolders(candidate, dbFolder, docs, images);
        // The companion folders must be unused as well, since a copy under this name would replace
        // the files in them. The name is only found, not reserved.
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(docs) && !QFileInfo::exists(images))
            return candidate;
    }
}
