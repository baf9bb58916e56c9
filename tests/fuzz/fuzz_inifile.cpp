// The settings file reader: any bytes as QIV.ini. Reading must not crash, and what it read must
// come back the same after one write and read.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "shell/IniFile.h"

namespace {

QString TempFile(const char* tag) {
    return QStringLiteral("/tmp/qiv-fuzz-%1-%2.ini").arg(QLatin1String(tag)).arg(getpid());
}

void Write(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString first = TempFile("a");
    Write(first, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const TIniFile ini(first);
    for (const QString& section : ini.ReadSections())
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadInt64(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    // Written out and read again, the same text.
    const QByteArray text = ini.ToText();
    const QString second = TempFile("b");
    Write(second, text);
    const TIniFile again(second);
    if (again.ToText() != text)
        std::abort();
    return 0;
}
