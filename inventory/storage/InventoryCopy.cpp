#include "storage/InventoryCopy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include "platform/Platform.h"
#include "storage/InventoryDatabase.h"

namespace {

constexpr int kBusyRetries = 200;  // x 25 ms: a writer elsewhere gets five seconds to finish

// A name beside path that nothing uses yet.
QString FreeNameBeside(const QString& path) {
    for (;;) {
        const QString candidate = path + QStringLiteral(".qivcopy-") +
                                  QString::number(QRandomGenerator::global()->generate(), 16) +
                                  QStringLiteral(".tmp");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void RemoveDatabaseFile(const QString& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// An SQLite connection closed on every way out.
class TConnection final {
public:
    ~TConnection() { sqlite3_close(m_db); }
    // Opens an existing file read-write (read-only when that is all it allows), or creates one.
    int Open(const QString& file, bool create) {
        const QByteArray name = QFile::encodeName(file);
        int rc =
            sqlite3_open_v2(name.constData(), &m_db,
                            SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
        if (rc != SQLITE_OK && !create) {
            sqlite3_close(m_db);
            m_db = nullptr;
            rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        }
        return rc;
    }
    int Close() {
        const int rc = sqlite3_close(m_db);
        if (rc == SQLITE_OK)
            m_db = nullptr;
        return rc;
    }
    sqlite3* Handle() const { return m_db; }
    QString Error() const {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }

private:
    sqlite3* m_db = nullptr;
};

// The source database written into target (a new file) in one backup step.
QString SnapshotDatabase(const QString& source, const QString& target) {
    TConnection from;
    if (from.Open(source, false) != SQLITE_OK)
        return from.Error();
    TConnection to;
    if (to.Open(target, true) != SQLITE_OK)
        return to.Error();
    sqlite3_backup* backup = sqlite3_backup_init(to.Handle(), "main", from.Handle(), "main");
    if (!backup)
        return to.Error();
    // All pages in one step: the whole copy is read within one read transaction.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(25);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return finished != SQLITE_OK ? to.Error() : QString::fromUtf8(sqlite3_errstr(rc));
    if (to.Close() != SQLITE_OK)
        return to.Error();
    return QString();
}

// The plain files of a folder (no hidden files, no subfolders), as the program copies them.
QStringList PlainFiles(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QString CouldNotCopy(const QString& file) {
    return QDir::toNativeSeparators(file) + QStringLiteral("\r\n") +
           QStringLiteral("could not be copied.");
}

// One companion folder: staged beside the destination folder, then moved in.
struct TFolderCopy {
    QString Source;
    QString Target;
    QString Staging;  // empty until created

    QString Stage() {
        const QFileInfo target(Target);
        if (target.exists() && !target.isDir())
            return QDir::toNativeSeparators(Target) + QStringLiteral("\r\n") +
                   QStringLiteral("is not a folder.");
        Staging = FreeNameBeside(Target);
        if (!QDir().mkpath(Staging)) {
            const QString failed = Staging;
            Staging.clear();
            return CouldNotCopy(failed);
        }
        for (const QString& name : PlainFiles(Source)) {
            const QString from = Source + QLatin1Char('/') + name;
            // A folder of that name in the target would refuse the file when it is moved in.
            const QFileInfo there(Target + QLatin1Char('/') + name);
            if ((there.exists() && !there.isFile()) ||
                !QFile::copy(from, Staging + QLatin1Char('/') + name))
                return CouldNotCopy(from);
        }
        return QString();
    }

    // Replaces the target's plain files with the staged ones.
    QString Commit() {
        if (!QDir().mkpath(Target))
            return CouldNotCopy(Target);
        for (const QString& name : PlainFiles(Target))
            QFile::remove(Target + QLatin1Char('/') + name);
        for (const QString& name : PlainFiles(Staging)) {
            const QString from = Staging + QLatin1Char('/') + name;
            if (!platform::ReplaceFile(from, Target + QLatin1Char('/') + name))
                return CouldNotCopy(Source + QLatin1Char('/') + name);
        }
        return QString();
    }

    void Discard() {
        if (!Staging.isEmpty())
            QDir(Staging).removeRecursively();
        Staging.clear();
    }
};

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
    if (same(source, destination))
        return TCopyDestinationProblem::SameAsSource;
    QString dbFolder, sourceDocs, sourceImages, destDocs, destImages;
    CompanionFolders(source, dbFolder, sourceDocs, sourceImages);
    CompanionFolders(destination, dbFolder, destDocs, destImages);
    const QString open = CurrentInventoryFile();
    if (!open.isEmpty() && (same(open, destination) || same(CurrentDocsFolder(), destDocs) ||
                            same(CurrentImagesFolder(), destImages)))
        return TCopyDestinationProblem::OpenInventory;
    if (same(sourceDocs, destDocs) || same(sourceImages, destImages))
        return TCopyDestinationProblem::SharesFolders;
    return TCopyDestinationProblem::None;
}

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
        case TCopyDestinationProblem::SharesFolders:
            return QStringLiteral(
                       "The new inventory would share its associated folders with the "
                       "inventory to be copied.") +
                   chooseAnother;
    }
    return QString();
}

QString CopyInventoryFiles(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return QDir::toNativeSeparators(source) + QStringLiteral("\r\n") +
               QStringLiteral("not found!");
    const TCopyDestinationProblem problem = CheckCopyDestination(source, destination);
    if (problem != TCopyDestinationProblem::None)
        return CopyDestinationProblemText(problem);

    QString dbFolder;
    TFolderCopy docs, images;
    CompanionFolders(source, dbFolder, docs.Source, images.Source);
    CompanionFolders(destination, dbFolder, docs.Target, images.Target);

    const QString snapshot = FreeNameBeside(destination);
    struct TCleanUp {
        QString Snapshot;
        TFolderCopy* Folders[2];
        ~TCleanUp() {
            RemoveDatabaseFile(Snapshot);
            for (TFolderCopy* folder : Folders) folder->Discard();
        }
    } cleanUp{snapshot, {&docs, &images}};

    QString error = SnapshotDatabase(source, snapshot);
    if (error.isEmpty())
        error = docs.Stage();
    if (error.isEmpty())
        error = images.Stage();
    if (!error.isEmpty())
        return error;

    QString reason;
    if (!platform::ReplaceFile(snapshot, destination, &reason))
        return QDir::toNativeSeparators(destination) + QStringLiteral("\r\n") + reason;
    // Journals left beside the old file by a crash belong to it, not to the copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(destination + QLatin1String(suffix));
    error = docs.Commit();
    if (error.isEmpty())
        error = images.Commit();
    return error;
}
