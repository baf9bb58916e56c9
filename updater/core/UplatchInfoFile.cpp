/*
 * Turns the text of an update information file into sections of keys and values, and draws the
 * updater's decisions from them. ParseInfoFile() keeps the sections in file order, SelectOffer()
 * picks one by its index, and InstallerFactsOf() reads size, digest and version from a section.
 * The other functions are small checks and conversions of names, versions, addresses and progress.
 * None of them touches the network or the disk.
 */
#include "UplatchInfoFile.h"

#include <QRegularExpression>
#include <QUrl>

#include "UplatchVersionOrder.h"

namespace {

QString ValueIn(const QList<QPair<QString, QString>>& keys, const QString& key) {
    // The first of several equal keys wins. A missing key and an empty value look the same to the
    // caller.
    for (const auto& pair : keys)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

}  // namespace

QString TInfoFile::HeaderValue(const QString& key) const {
    return ValueIn(Header, key);
}

QString TInfoSection::Value(const QString& key) const {
    return ValueIn(Keys, key);
}

TInfoFile ParseInfoFile(const QString& text) {
    TInfoFile file;
    QList<TInfoSection>& sections = file.Sections;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (QString line : text.split(lineBreak)) {
        line = line.trimmed();
        // trimmed() does not count a byte order mark as a blank; left in place, it would hide a
        // "[" or become part of a key.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append(TInfoSection{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without "=" or without a name. Only the first "=" divides, so "A=b=c" gives
        // key "A" and value "b=c".
        if (eq <= 0)
            continue;
        // Looked up anew for each line, as appending a section may move the others in memory.
        auto& keys = sections.isEmpty() ? file.Header : sections.last().Keys;
        keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return file;
}

TInstallerFacts InstallerFactsOf(const TInfoSection& section) {
    TInstallerFacts facts;
    bool ok = false;
    const qint64 size = section.Value(QStringLiteral("Size")).toLongLong(&ok);
    // A missing, malformed or negative size leaves the field at its default.
    if (ok && size >= 0)
        facts.Size = size;
    const QString hex = section.Value(QStringLiteral("SHA256"));
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The pattern is tested first because fromHex() skips invalid characters without complaint. 64
    // digits give 32 bytes, the length of TSha256::Final().
    if (sha256.match(hex).hasMatch())
        facts.Sha256 = QByteArray::fromHex(hex.toLatin1());
    facts.Version = section.Value(QStringLiteral("Version"));
    return facts;
}

QString CappedParagraph(const QString& paragraph) {
    if (paragraph.size() <= kMaxParagraphChars)
        return paragraph;
    return paragraph.left(kMaxParagraphChars) + QStringLiteral("...");
}

namespace {

bool AppliesToInstalled(const TInfoSection& s, const QString& installedVersion) {
    return VersionListed(s.Value(QStringLiteral("AppliesToVersions")), installedVersion);
}

QString UpdateType(const TInfoSection& s) {
    return s.Value(QStringLiteral("UpdateType")).toUpper();
}

}  // namespace

TOffer SelectOffer(const QList<TInfoSection>& sections, const QString& installedVersion,
                   const QString& uplVersion) {
    // Two passes make an update win over an upgrade wherever they stand: if section 0 is an
    // applicable UPGRADE and section 1 an applicable UPDATE, the result is Update with index 1.
    for (int i = 0; i < sections.size(); ++i) {
        const TInfoSection& s = sections.at(i);
        const QString uplVersions = s.Value(QStringLiteral("AppliesToUplVersions"));
        // Tokens compare without case, so "1.0b" in the configuration matches "1.0B" here.
        const bool uplOk = uplVersions.trimmed().isEmpty() || uplVersion.isEmpty() ||
                           VersionListed(uplVersions, uplVersion);
        if (AppliesToInstalled(s, installedVersion) && uplOk &&
            UpdateType(s).contains(QStringLiteral("UPDATE")))
            return {TOffer::Update, i};
    }
    // AppliesToUplVersions plays no part in choosing an upgrade.
    for (int i = 0; i < sections.size(); ++i) {
        const TInfoSection& s = sections.at(i);
        if (AppliesToInstalled(s, installedVersion) &&
            UpdateType(s).contains(QStringLiteral("UPGRADE")))
            return {TOffer::Upgrade, i};
    }
    return {};
}

QString InstalledVersionFrom(const QString& fileVersion) {
    const qsizetype dot = fileVersion.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileVersion : fileVersion.left(dot);
}

QString SafeLocalFileName(const QString& name) {
    // "a/b/setup.run" gives "setup.run", and "a/" gives nothing and is refused. Without a slash
    // lastIndexOf() is -1, so the whole name is kept.
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return {};
    for (const QChar c : last)
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return {};
    return last;
}

int PercentDone(qint64 received, qint64 expected) {
    if (expected <= 0 || received <= 0)
        return 0;
    // More may arrive than was announced, so the result is capped. Division rounds down: 999 of
    // 1000 gives 99, and 100 appears only when all is there.
    if (received >= expected)
        return 100;
    // 64-bit throughout: installers over 2 GB must not overflow the product.
    return static_cast<int>(received * 100 / expected);
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool IsTrustedInfoAddress(const QString& address) {
    if (!IsWebAddress(address))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    // Plain http passes only for the numeric loopback address, where the traffic stays on this
    // machine; the name "localhost" does not match.
    return url.scheme().toLower() == QLatin1String("https") ||
           url.host() == QLatin1String("127.0.0.1");
}
