/*
 * Reads, copies and replaces files through POSIX calls, so that what was checked is also what gets
 * used. OpenOwnFile() is the gate for reading: it opens first, judges the open descriptor, and its
 * callers read on from that same descriptor. CopyContents() is the block loop shared by reading
 * through and private copying, and serves the hash, the counter and the cancel flag of a
 * TReadWatch. Private copies sit in folders with a common name prefix, by which the removing
 * functions know them. Replacing a file means writing a temporary one and renaming it.
 */
#include "UplatchFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdlib>

#include "UplatchHash.h"

namespace uplfiles {

namespace {

// Both removing functions match on this prefix, so folders made under a former prefix would no
// longer be found after a change.
const QString kPrivatePrefix = QStringLiteral(".uplatch-run-");
// Also the most that is read between two looks at the cancel flag.
constexpr qint64 kCopyBlock = 256 * 1024;

// Closes its descriptor on every path out.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : m_fd(fd) {}
    ~TDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened since.
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    // Closes now; false when the close reports a failed write.
    bool Close() {
        // The member is cleared before closing, so the destructor cannot close the number again,
        // even after a failed close. Having nothing open counts as success.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool OthersMayWrite(const struct stat& st) {
    // Mode 0664 has the group's write bit (0020) and gives true; 0644 gives false.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Opens a file for reading without following a symbolic link; it must be a plain file of this
// user that no one else may write. O_NONBLOCK keeps a planted FIFO from blocking the open.
TFileResult OpenOwnFile(const QString& file, TDescriptor& fd, qint64 expectedSize = -1) {
    const QByteArray name = QFile::encodeName(file);
    const int opened = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        if (errno == ENOENT)
            return TFileResult::Missing;
        // ELOOP is how open() reports, under O_NOFOLLOW, that the last part of the path is a
        // symbolic link.
        return errno == ELOOP ? TFileResult::NotOwnFile : TFileResult::Unreadable;
    }
    // Handed over before the checks, so that the caller's object closes the descriptor when the
    // file is refused.
    fd.Reset(opened);
    struct stat st {};
    if (::fstat(opened, &st) != 0)
        return TFileResult::Unreadable;
    // The facts come from the open descriptor, not the path, so exchanging the file under that
    // name afterwards changes nothing for the reader.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || OthersMayWrite(st))
        return TFileResult::NotOwnFile;
    if (expectedSize >= 0 && st.st_size != expectedSize)
        return TFileResult::OtherSize;
    return TFileResult::Done;
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        // write() may take only a part, hence the loop; a result of zero counts as failure, as
        // retrying it could go on forever.
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads the rest of `from` as `watch` asks, copying it into `to` unless that is -1.
TFileResult CopyContents(int from, int to, const TReadWatch& watch) {
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (;;) {
        if (watch.Cancel && watch.Cancel->load())
            return TFileResult::Cancelled;
        const ssize_t n = ::read(from, block.data(), static_cast<size_t>(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TFileResult::Unreadable;
        if (n == 0)
            return TFileResult::Done;
        if (to >= 0 && !WriteAll(to, block.constData(), n))
            return TFileResult::WriteFailed;
        // Hash and counter follow the write, so they cover only blocks that reached the copy.
        // BytesDone is added to and not reset; its starting value is the caller's business.
        if (watch.Hash)
            watch.Hash->Add(block.constData(), n);
        if (watch.BytesDone)
            *watch.BytesDone += n;
    }
}

}  // namespace

bool IsOwnFolder(const QString& folder) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(folder);
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           !OthersMayWrite(st);
}

bool MakeOwnFolder(const QString& folder) {
    const QFileInfo info(folder);
    // An existing folder is accepted as it is, without a look at owner or mode; IsOwnFolder()
    // answers that.
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // mkdir() fails if another process made the folder in the meantime; the second look turns that
    // into success.
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

TFileResult ReadOwnFile(const QString& file, qint64 maxBytes, QByteArray& contents) {
    contents.clear();
    TDescriptor fd;
    const TFileResult opened = OpenOwnFile(file, fd);
    if (opened != TFileResult::Done)
        return opened;
    QByteArray data(maxBytes, Qt::Uninitialized);
    qint64 got = 0;
    // A longer file is cut at maxBytes and still gives Done. A caller that must notice this can
    // ask for one byte more than it accepts.
    while (got < maxBytes) {
        const ssize_t n = ::read(fd.Get(), data.data() + got, static_cast<size_t>(maxBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TFileResult::Unreadable;
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(got);
    contents = data;
    return TFileResult::Done;
}

TFileResult ReadThroughOwnFile(const QString& file, const TReadWatch& watch) {
    TDescriptor fd;
    const TFileResult opened = OpenOwnFile(file, fd, watch.ExpectedSize);
    return opened != TFileResult::Done ? opened : CopyContents(fd.Get(), -1, watch);
}

TFileResult CopyToPrivateFolder(const QString& file, const QString& parent, QString& copy,
                                const TReadWatch& watch) {
    copy.clear();
    TDescriptor source;
    const TFileResult opened = OpenOwnFile(file, source, watch.ExpectedSize);
    // The source is judged before a folder is made, so a refused file leaves nothing behind.
    if (opened != TFileResult::Done)
        return opened;

    // mkdtemp makes the folder for this user alone (0700) under a name nobody could foresee.
    QByteArray folder = QFile::encodeName(parent + QLatin1Char('/') + kPrivatePrefix) + "XXXXXX";
    // mkdtemp() writes the chosen letters over the X's in place; from here on `folder` holds the
    // real name.
    if (::mkdtemp(folder.data()) == nullptr)
        return TFileResult::WriteFailed;
    const QString target =
        QFile::decodeName(folder) + QLatin1Char('/') + QFileInfo(file).fileName();
    // Mode 0600 gives the copy no execute bit, whatever the source had.
    TDescriptor out(::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    TFileResult result =
        out.Get() < 0 ? TFileResult::WriteFailed : CopyContents(source.Get(), out.Get(), watch);
    // Closed by hand because some write errors show only at close, and the destructor would
    // swallow them.
    if (result == TFileResult::Done && !out.Close())
        result = TFileResult::WriteFailed;
    if (result != TFileResult::Done) {
        // Takes the new folder away too, also when the target could not be created.
        RemovePrivateCopy(target);
        return result;
    }
    copy = target;
    return TFileResult::Done;
}

void RemovePrivateCopy(const QString& copy) {
    // For "/u/.uplatch-run-Ab12Cd/setup.run" the folder's name has the prefix and the folder goes;
    // for "/u/setup.run" it is "u" and nothing is removed.
    const QFileInfo info(copy);
    // Only ever a folder of our own making.
    if (!info.absolutePath().section(QLatin1Char('/'), -1).startsWith(kPrivatePrefix))
        return;
    QDir(info.absolutePath()).removeRecursively();
}

void RemoveLeftoverPrivateFolders(const QString& parent) {
    QDir dir(parent);
    // The names begin with a dot, so without QDir::Hidden none would be listed. NoSymLinks leaves
    // out links that merely carry the prefix.
    const QStringList leftovers =
        dir.entryList({kPrivatePrefix + QLatin1Char('*')},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : leftovers) QDir(dir.filePath(name)).removeRecursively();
}

bool WriteReplacing(const QString& file, const QByteArray& contents) {
    // A temporary file is made with O_EXCL: it never opens what someone placed there.
    QTemporaryFile temp(QFileInfo(file).absolutePath() + QStringLiteral("/.uplatch-XXXXXX.part"));
    // On a failure here or below, the destructor of `temp` deletes the unfinished file.
    if (!temp.open() || temp.write(contents) != contents.size() || !temp.flush())
        return false;
    // rename() works only within one file system, which is why the temporary file is made in the
    // target's own folder.
    if (!RenameReplacing(temp.fileName(), file))
        return false;
    // After the rename the temporary name is no longer ours, so the destructor must not delete
    // whatever bears it.
    temp.setAutoRemove(false);
    return true;
}

bool RenameReplacing(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace uplfiles
