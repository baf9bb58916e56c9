/*
 * Judges update information by its serial number and last day, and remembers the highest serial
 * for each address in a text file. FreshnessFactsOf() takes the facts from the header, and
 * JudgeFreshness() weighs them against a date and a serial handed in by the caller, without
 * touching a file. TSerialStore reads its file anew on each call and holds only the path.
 */
#include "UplatchFreshness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "UplatchFiles.h"
#include "UplatchInfoFile.h"

namespace {

constexpr qint64 kMaxStoreBytes = 64 * 1024;

// One line per address: "<serial> <address>".
QList<QPair<quint64, QString>> ReadStore(const QString& file) {
    QList<QPair<quint64, QString>> entries;
    QFile f(file);
    // A store that is missing or cannot be opened counts as empty, so Highest() gives 0 and no
    // serial is taken for a replay.
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromUtf8(f.read(kMaxStoreBytes)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        bool ok = false;
        // "42 addr" gives serial 42 and address "addr". Lines without a blank or a number are
        // skipped, and so vanish at the next rewrite.
        const quint64 serial = line.left(blank).toULongLong(&ok);
        if (blank > 0 && ok)
            entries.append({serial, line.mid(blank + 1).trimmed()});
    }
    return entries;
}

}  // namespace

TFreshnessFacts FreshnessFactsOf(const TInfoFile& info) {
    TFreshnessFacts facts;
    // A missing or malformed number leaves HasSerial false, and a bad date is invalid; both end as
    // Incomplete.
    facts.Serial = info.HeaderValue(QStringLiteral("Serial")).toULongLong(&facts.HasSerial);
    facts.Expires = QDate::fromString(info.HeaderValue(QStringLiteral("Expires")), Qt::ISODate);
    return facts;
}

TFreshness JudgeFreshness(const TFreshnessFacts& facts, const QDate& todayUtc,
                          quint64 highestSeen) {
    if (!facts.HasSerial || !facts.Expires.isValid())
        return TFreshness::Incomplete;
    // The last day itself still counts: with Expires on the 10th, the 10th passes and the 11th
    // does not.
    if (todayUtc > facts.Expires)
        return TFreshness::Expired;
    // The same serial again is the same publication, fetched once more.
    if (facts.Serial < highestSeen)
        return TFreshness::Replayed;
    return TFreshness::Fresh;
}

QString TSerialStore::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Uplatch/serials");
}

quint64 TSerialStore::Highest(const QString& address) const {
    quint64 highest = 0;
    for (const auto& entry : ReadStore(m_file))
        if (entry.second == address)
            highest = qMax(highest, entry.first);
    return highest;
}

bool TSerialStore::Record(const QString& address, quint64 serial) const {
    QList<QPair<quint64, QString>> entries = ReadStore(m_file);
    QByteArray text;
    bool found = false;
    for (auto& entry : entries) {
        if (entry.second == address) {
            // Nothing is written when the kept serial is as high or higher, so the store never
            // goes back.
            if (entry.first >= serial)
                return true;
            entry.first = serial;
            found = true;
        }
        text += QByteArray::number(entry.first) + ' ' + entry.second.toUtf8() + '\n';
    }
    if (!found)
        text += QByteArray::number(serial) + ' ' + address.toUtf8() + '\n';
    const QString folder = QFileInfo(m_file).absolutePath();
    return uplfiles::MakeOwnFolder(folder) && uplfiles::WriteReplacing(m_file, text);
}
