/*
 * Searches the raw bytes of a program file for its version marker and picks one value from the
 * text behind it. The search goes on past markers that are unterminated, too long or without a
 * version, and the first usable one wins.
 */
#include "UplatchVersion.h"

#include <QFile>

namespace {

constexpr qsizetype kMaxMarkerText = 4096;

// Built at run time so that this program's own file never holds a complete marker text.
QByteArray MarkerTag() {
    QByteArray tag("-VERSION");
    tag += "-INFO:";
    return tag;
}

QString FileVersionIn(const QByteArray& pairs) {
    for (const QByteArray& pair : pairs.split(';')) {
        // Splits at the first '=', so "FileVersion = 3.0.2" gives "3.0.2". The key must match in
        // case.
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq).trimmed() == "FileVersion")
            return QString::fromUtf8(pair.mid(eq + 1)).trimmed();
    }
    return {};
}

}  // namespace

QString ReadFileVersion(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = f.size();
    if (size <= 0)
        return {};
    QByteArray copy;
    const uchar* data = f.map(0, size);
    if (data == nullptr) {
        copy = f.readAll();
        data = reinterpret_cast<const uchar*>(copy.constData());
        if (copy.size() != size)
            return {};
    }
    // This is a view, not a copy: f and copy must stay alive while bytes is in use.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    const QByteArray tag = MarkerTag();
    for (qsizetype at = bytes.indexOf(tag); at >= 0; at = bytes.indexOf(tag, at + 1)) {
        const qsizetype start = at + tag.size();
        const qsizetype end = bytes.indexOf('\0', start);
        // Text of exactly 4096 bytes still passes.
        if (end < 0 || end - start > kMaxMarkerText)
            continue;
        const QString version = FileVersionIn(bytes.mid(start, end - start));
        if (!version.isEmpty())
            return version;
    }
    return {};
}
