// Files this process holds open, found through /proc/self/fd: stat() and readlink() on the links
// reach the open file without opening it, so no descriptor (and no POSIX lock) is touched.
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

bool OtherProcessLocksFile(const TFileIdentity& identity) {
    if (!identity.Valid())
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // "1: POSIX  ADVISORY  READ 2213 fe:00:10953826 128 128": the holder's PID, then the file as
    // major:minor (hex):inode.
    const QString file =
        QStringLiteral("%1:%2:%3")
            .arg(major(static_cast<dev_t>(identity.Device)), 2, 16, QLatin1Char('0'))
            .arg(minor(static_cast<dev_t>(identity.Device)), 2, 16, QLatin1Char('0'))
            .arg(identity.Inode);
    const QString self = QString::number(::getpid());
    // Read whole: a file of /proc has no size, so atEnd() would hold at once.
    const QStringList lines =
        QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A lock waited for ("->" before the type) shifts the fields by one.
        const int at = fields.indexOf(file);
        if (at < 1)
            continue;
        if (fields.at(at - 1) != self)
            return true;
    }
    return false;
}

}  // namespace platform
