// Files this process holds open, found through /proc/self/fd: stat() and readlink() on the links
// reach the open file without opening it, so no descriptor (and no POSIX lock) is touched.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/Platform.h"

namespace platform {

TFileIdentity FileIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

QString OpenFilePath(const TFileIdentity& identity) {
    if (!identity.Valid())
        return QString();
    const QString fdFolder = QStringLiteral("/proc/self/fd");
    const QStringList fds = QDir(fdFolder).entryList(QDir::Files | QDir::System);
    for (const QString& fd : fds) {
        const QByteArray link = QFile::encodeName(fdFolder + QLatin1Char('/') + fd);
        struct stat st {};
        if (::stat(link.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<quint64>(st.st_dev) != identity.Device ||
            static_cast<quint64>(st.st_ino) != identity.Inode)
            continue;
        // A file with no name left has no place to reopen.
        if (st.st_nlink == 0)
            return QString();
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QString path = QFile::decodeName(QByteArray(target, static_cast<int>(n)));
        if (path.startsWith(QLatin1Char('/')))
            return path;
    }
    return QString();
}

}  // namespace platform
