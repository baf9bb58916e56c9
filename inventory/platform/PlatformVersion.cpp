// Version strings carried inside the executable, and executable bitness from the file headers.
#include <QFile>
#include <QtEndian>
#include <cstring>

#include "ProgramVersion.h"
#include "platform/Platform.h"

namespace platform {

namespace {

// "used" keeps it in the binary even where the compiler sees no reader: the update checker finds
// it by scanning the file.
__attribute__((used)) const char kVersionMarker[] =
    "QIV-VERSION-INFO:"
    "Comments=Inventory keeper for possessions, collections and equipment;"
    "CompanyName=Qivara Software;"
    "FileDescription=QIV Inventory;"
    "FileVersion=" QIV_FILE_VERSION
    ";"
    "InternalName=QIV;"
    "LegalCopyright=Copyright (C) Qivara Software;"
    "LegalTrademarks=;"
    "OriginalFilename=QIV;"
    "ProductName=QIV;"
    "ProductVersion=" QIV_PRODUCT_VERSION ";";

// Built at run time so that the reader's own search text never forms a second marker.
QByteArray MarkerPrefixBytes() {
    QByteArray prefix("QIV-VERSION");
    prefix += "-INFO:";
    return prefix;
}

// Most bytes allowed between the prefix and its closing NUL: 4096 pass, 4097 are skipped.
constexpr qsizetype kMaxMarkerText = 4096;

}  // namespace

QString VersionMarkerPrefix() {
    return QString::fromLatin1(MarkerPrefixBytes());
}

// Splits at semicolons, then at the first equals sign: "A=b=c;B=;" gives A the value "b=c" and B
// an empty one. A value therefore cannot hold a semicolon, and a repeated key keeps its last
// value.
QMap<QString, QString> ParseVersionInfo(const QByteArray& text) {
    QMap<QString, QString> values;
    for (const QByteArray& pair : text.split(';')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        values.insert(QString::fromUtf8(pair.left(eq)), QString::fromUtf8(pair.mid(eq + 1)));
    }
    return values;
}

// An empty path answers from the marker compiled into this program; other paths are scanned as raw
// bytes, whatever the file format. The map is empty when the file cannot be opened, has no content
// or holds no usable marker.
QMap<QString, QString> ReadVersionInfo(const QString& file) {
    const QByteArray prefix = MarkerPrefixBytes();
    if (file.isEmpty())
        return ParseVersionInfo(QByteArray(kVersionMarker).mid(prefix.size()));

    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = f.size();
    if (size <= 0)
        return {};
    const uchar* data = f.map(0, size);
    // Has to outlive the scan when mapping fails: the view below copies nothing and points into
    // this buffer.
    QByteArray copy;
    if (data == nullptr) {
        copy = f.readAll();
        data = reinterpret_cast<const uchar*>(copy.constData());
    }
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    // The bare prefix may turn up elsewhere in the file, so a match with no NUL, too long a text
    // or no FileVersion is passed over and the search resumes one byte further on.
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
        const qsizetype start = at + prefix.size();
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0 || end - start > kMaxMarkerText)
            continue;
        QMap<QString, QString> values = ParseVersionInfo(bytes.mid(start, end - start));
        if (values.contains(QStringLiteral("FileVersion")))
            return values;
    }
    return {};
}

QString VersionValue(const QString& file, const QString& key) {
    return ReadVersionInfo(file).value(key);
}

TExeBitness ExeBitness(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return TExeBitness::Unknown;
    const QByteArray head = f.read(64);
    // The literal is split because \x7fELF would take the E as another hex digit. Byte 4 is the
    // ELF class, 1 for 32-bit and 2 for 64-bit.
    if (head.size() >= 5 && head.startsWith("\x7f"
                                            "ELF")) {
        switch (head.at(4)) {
            case 1:
                return TExeBitness::Bits32;
            case 2:
                return TExeBitness::Bits64;
            default:
                return TExeBitness::Unknown;
        }
    }
    if (head.size() < 64 || !head.startsWith("MZ"))
        return TExeBitness::Unknown;
    // The four bytes at 0x3C end exactly at 64, the length checked above.
    const quint32 peOffset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // PE signature, 20-byte file header, then the optional header's magic number.
    if (!f.seek(peOffset))
        return TExeBitness::Unknown;
    const QByteArray pe = f.read(26);
    // 26 bytes are 4 + 20 + 2, which puts the magic number at offset 24. The signature's length is
    // given because its own NULs would cut it short.
    if (pe.size() < 26 || !pe.startsWith(QByteArray("PE\0\0", 4)))
        return TExeBitness::Unknown;
    switch (qFromLittleEndian<quint16>(pe.constData() + 24)) {
        case 0x10B:
            return TExeBitness::Bits32;
        case 0x20B:
            return TExeBitness::Bits64;
        default:
            return TExeBitness::Unknown;
    }
}

QString ExeBitnessText(const QString& file) {
    switch (ExeBitness(file)) {
        case TExeBitness::Bits32:
            return QStringLiteral(" [32 Bit]");
        case TExeBitness::Bits64:
            return QStringLiteral(" [64 Bit]");
        case TExeBitness::Unknown:
            break;
    }
    return QStringLiteral(" [Unknown Bitness]");
}

}  // namespace platform
