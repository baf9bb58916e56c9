// Telling network file systems from local ones by the type statfs reports.
#include <sys/vfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Platform.h"

namespace platform {

namespace {

std::function<bool(const QString&)> g_networkProbe;

// The f_type values of the kernel's network and FUSE file systems (linux/magic.h and the
// file systems' own headers). FUSE covers sshfs, rclone and user-space SMB/NFS clients alike.
constexpr qint64 NetworkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
    0x01021997,  // 9P
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x73757245,  // Coda
    0x564C,      // NCP
};

bool DefaultProbe(const QString& path) {
    // A file not created yet lies where its nearest existing folder lies.
    QString existing = QFileInfo(path).absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        existing = parent;
    }
    struct statfs facts {};
    if (::statfs(QFile::encodeName(existing).constData(), &facts) != 0)
        return false;
    return IsNetworkFileSystemType(static_cast<qint64>(facts.f_type));
}

}  // namespace

bool IsNetworkFileSystemType(qint64 type) {
    // f_type is a signed word on some architectures: CIFS' magic then reads negative.
    const qint64 magic = type & 0xFFFFFFFF;
    for (qint64 known : NetworkTypes)
        if (magic == known)
            return true;
    return false;
}

bool IsOnNetworkFileSystem(const QString& path) {
    if (path.isEmpty())
        return false;
    return g_networkProbe ? g_networkProbe(path) : DefaultProbe(path);
}

void SetNetworkFileSystemProbe(std::function<bool(const QString&)> probe) {
    g_networkProbe = std::move(probe);
}

}  // namespace platform
