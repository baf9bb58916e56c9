/*
 * Keeps a process-wide set of open SQLite handles and tells whether a path leads to a file of one
 * of them. NoteDatabaseOpened and NoteDatabaseClosed maintain the set under one mutex. The queries
 * go through MatchesOpenDatabase, which asks SQLite for the main file name of each handle and has
 * IsFileOf compare the path with it and, unless only the main file matters, with its companions.
 */
#include "storage/OpenDatabaseFiles.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include "platform/Platform.h"

namespace {

QMutex& RegistryMutex() {
    static QMutex mutex;
    return mutex;
}

QSet<sqlite3*>& OpenHandles() {
    static QSet<sqlite3*> handles;
    return handles;
}

const char* const CompanionSuffixes[] = {"", "-wal", "-shm", "-journal"};

// The resolved names match even when a companion does not exist yet; SameFile adds hard links,
// whose names differ. The main file's entry must stay first in CompanionSuffixes, as mainFileOnly
// ends the loop after one round.
bool IsFileOf(const QString& path, const QString& databaseFile, bool mainFileOnly) {
    const QString name = platform::ResolvedPath(path);
    for (const char* suffix : CompanionSuffixes) {
        const QString candidate = databaseFile + QLatin1String(suffix);
        if (name == platform::ResolvedPath(candidate) || platform::SameFile(path, candidate))
            return true;
        if (mainFileOnly)
            break;
    }
    return false;
}

bool MatchesOpenDatabase(const QString& path, bool mainFileOnly) {
    if (path.isEmpty())
        return false;
    // Names are copied under the lock and compared after its release, so file system calls do not
    // hold up opening and closing.
    QStringList files;
    {
        const QMutexLocker lock(&RegistryMutex());
        for (sqlite3* handle : OpenHandles()) {
            // Empty for in-memory and temporary databases.
            const char* name = sqlite3_db_filename(handle, "main");
            if (name && *name)
                files << QFile::decodeName(name);
        }
    }
    for (const QString& file : files)
        if (IsFileOf(path, file, mainFileOnly))
            return true;
    return false;
}

}  // namespace

void NoteDatabaseOpened(sqlite3* handle) {
    if (!handle)
        return;
    const QMutexLocker lock(&RegistryMutex());
    OpenHandles().insert(handle);
}

// Must run before the handle is freed: MatchesOpenDatabase passes the handles in the set to
// sqlite3_db_filename.
void NoteDatabaseClosed(sqlite3* handle) {
    const QMutexLocker lock(&RegistryMutex());
    OpenHandles().remove(handle);
}

bool IsOpenDatabaseFile(const QString& path) {
    return MatchesOpenDatabase(path, false);
}

bool IsOpenDatabaseMainFile(const QString& path) {
    return MatchesOpenDatabase(path, true);
}

QString OpenDatabaseFileRefusal(const QString& path) {
    if (!IsOpenDatabaseFile(path))
        return QString();
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n") +
           QStringLiteral(
               "is a database file that QIV has open. It cannot be read or written as "
               "an ordinary file.");
}
