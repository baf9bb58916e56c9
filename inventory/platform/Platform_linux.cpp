// Linux side of the platform layer: the instance lock and the system facts.
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>
#include <cmath>

#include "platform/Platform.h"

namespace platform {

namespace {

int g_lockFd = -1;
int g_numberLockFd = -1;

// Opens (creating it) and locks a lock file without waiting; the descriptor, or -1.
int LockFileNow(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    // Close-on-exec: programs started from here (the update checker) must not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Unlock(int& fd) {
    if (fd < 0)
        return;
    // The file stays: removing it could let two processes lock different files of one name.
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

// Reads a small text file from /proc or /sys; empty when it cannot be read.
QByteArray ReadSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

// The value of "Key: value" in /proc/meminfo, in bytes; 0 when absent.
quint64 MemInfoBytes(const QByteArray& key) {
    const QByteArray text = ReadSmallFile(QStringLiteral("/proc/meminfo"));
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            return 0;
        return parts.value(1) == "kB" ? value * 1024 : value;
    }
    return 0;
}

QString OsPrettyName() {
    const QByteArray text = ReadSmallFile(QStringLiteral("/etc/os-release"));
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("PRETTY_NAME="))
            continue;
        QByteArray value = line.mid(12).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}

}  // namespace

QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return QDir::cleanPath(QDir::tempPath());
}

// In the shared temp folder the user id keeps the users apart; the runtime folder is private.
static QString InstanceFileBase(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = RuntimeFolder();
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return folder + QLatin1Char('/') + name;
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(getuid());
}

QString InstanceLockFile(const QString& name) {
    return InstanceFileBase(name) + QStringLiteral(".lock");
}

QString InstanceServerName(const QString& name) {
    return InstanceFileBase(name) + QStringLiteral(".sock");
}

bool AcquireInstanceLock(const QString& name) {
    if (g_lockFd >= 0)
        return true;
    g_lockFd = LockFileNow(InstanceLockFile(name));
    return g_lockFd >= 0;
}

bool HoldsInstanceLock() {
    return g_lockFd >= 0;
}

void ReleaseInstanceLock() {
    Unlock(g_lockFd);
}

QString InstanceNumberLockFile(const QString& name, int number) {
    return InstanceFileBase(name) + QStringLiteral(".nbr%1.lock").arg(number);
}

bool AcquireInstanceNumberLock(const QString& name, int number) {
    const int fd = LockFileNow(InstanceNumberLockFile(name, number));
    if (fd < 0)
        return false;
    Unlock(g_numberLockFd);
    g_numberLockFd = fd;
    return true;
}

void ReleaseInstanceNumberLock() {
    Unlock(g_numberLockFd);
}

bool OtherInstancesRunning(const QString& name) {
    const QFileInfo pattern(InstanceNumberLockFile(name, 0));
    const QString prefix = pattern.fileName().section(QStringLiteral(".nbr"), 0, 0);
    const QDir folder = pattern.dir();
    const QStringList files = folder.entryList({prefix + QStringLiteral(".nbr*.lock")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        int fd = LockFileNow(folder.filePath(file));
        if (fd < 0) {
            // Held by a running instance; our own lock is a different open file, so it counts
            // too: callers ask before they take a number.
            return true;
        }
        Unlock(fd);
    }
    return false;
}

QString SystemVersionLabel() {
    return QStringLiteral("OS Version:");
}

QString SystemVersionText() {
    QString kernel;
    struct utsname info {};
    if (::uname(&info) == 0)
        kernel = QString::fromLocal8Bit(info.release);
    const QString os = OsPrettyName();
    if (os.isEmpty())
        return kernel;
    if (kernel.isEmpty())
        return os;
    return os + QStringLiteral(", kernel ") + kernel;
}

quint64 TotalPhysicalMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) == 0)
        return quint64(info.totalram) * info.mem_unit;
    return MemInfoBytes("MemTotal");
}

quint64 AvailablePhysicalMemory() {
    // MemAvailable counts reclaimable caches, as the Windows figure does; older kernels lack it.
    if (const quint64 available = MemInfoBytes("MemAvailable"))
        return available;
    struct sysinfo info {};
    if (::sysinfo(&info) == 0)
        return (quint64(info.freeram) + info.bufferram) * info.mem_unit;
    return 0;
}

int CPUSpeedMHz() {
    return CPUSpeedMHzFrom(
        ReadSmallFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")),
        ReadSmallFile(QStringLiteral("/proc/cpuinfo")));
}

int CPUSpeedMHzFrom(const QByteArray& maxFreqKHz, const QByteArray& cpuinfo) {
    // The rated clock when cpufreq offers it (kHz), else the figure /proc/cpuinfo reports.
    bool ok = false;
    const qlonglong khz = maxFreqKHz.trimmed().toLongLong(&ok);
    if (ok && khz > 0)
        return int(khz / 1000);
    for (const QByteArray& line : cpuinfo.split('\n')) {
        if (!line.startsWith("cpu MHz"))
            continue;
        const int colon = line.indexOf(':');
        const double mhz = line.mid(colon + 1).trimmed().toDouble(&ok);
        if (colon > 0 && ok && mhz > 0)
            return int(std::lround(mhz));
    }
    return 0;
}

bool Is64BitSystem() {
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch.contains(QLatin1String("64")) || arch == QLatin1String("s390x");
}

QString SQLiteLibraryFile() {
    Dl_info info{};
    const auto address = reinterpret_cast<void*>(&sqlite3_libversion);
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const QString file = QFile::decodeName(info.dli_fname);
    const QFileInfo fi(file);
    return fi.exists() ? fi.canonicalFilePath() : file;
}

}  // namespace platform
