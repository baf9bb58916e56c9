// Linux side of the platform layer: the distribution, kernel and processor named from the files
// the system keeps about itself.
#include <sys/utsname.h>

#include <QFile>

#include "platform/Platform.h"

namespace platform {

namespace {

QByteArray ReadTextFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

// The value of KEY=value in os-release text, unquoted; empty when absent.
QString OsReleaseValue(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(key + '='))
            continue;
        QByteArray value = line.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value).trimmed();
    }
    return {};
}

}  // namespace

QString OsReleaseName(const QByteArray& osRelease) {
    const QString pretty = OsReleaseValue(osRelease, "PRETTY_NAME");
    if (!pretty.isEmpty())
        return pretty;
    const QString name = OsReleaseValue(osRelease, "NAME");
    QString version = OsReleaseValue(osRelease, "VERSION");
    if (version.isEmpty())
        version = OsReleaseValue(osRelease, "VERSION_ID");
    if (name.isEmpty())
        return version;
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

QString CpuModelName(const QByteArray& cpuInfo) {
    // x86 names the model per processor; ARM and others name the board or the core instead.
    for (const char* key : {"model name", "Hardware", "cpu model", "cpu", "Processor"}) {
        for (const QByteArray& line : cpuInfo.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon <= 0 || line.left(colon).trimmed() != key)
                continue;
            const QString value = QString::fromUtf8(line.mid(colon + 1)).simplified();
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

QString OSNameText() {
    QByteArray text = ReadTextFile(QStringLiteral("/etc/os-release"));
    if (text.isEmpty())
        text = ReadTextFile(QStringLiteral("/usr/lib/os-release"));
    return OsReleaseName(text);
}

QString KernelVersionText() {
    struct utsname info {};
    if (::uname(&info) != 0)
        return {};
    return QString::fromLocal8Bit(info.sysname) + QLatin1Char(' ') +
           QString::fromLocal8Bit(info.release);
}

QString CPUModelText() {
    return CpuModelName(ReadTextFile(QStringLiteral("/proc/cpuinfo")));
}

}  // namespace platform
