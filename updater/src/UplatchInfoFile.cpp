/*
 * Turns the text of an information file into ordered sections and picks the one that fits the
 * installed program, with helpers for versions, file names, percentages and addresses.
 * ParseInfoFile builds the list; SelectOffer looks up its keys and returns a kind with an index
 * into that same list, so the index is only good while the list stays unchanged.
 */
#include "UplatchInfoFile.h"

#include <QRegularExpression>
#include <QUrl>

QString TInfoSection::Value(const QString& key) const {
    // With a duplicate key the first one in file order wins.
    for (const auto& pair : Keys)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

QList<TInfoSection> ParseInfoFile(const QString& text) {
    QList<TInfoSection> sections;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (QString line : text.split(lineBreak)) {
        line = line.trimmed();
        // trimmed() does not remove a byte order mark, and with it in front a first "[...]" line
        // would not be seen as a section.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append(TInfoSection{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Position 0 is refused too, so "=text" with an empty key is dropped.
        if (eq <= 0 || sections.isEmpty())
            continue;
        // Only the first "=" splits, so "Key=a?b=c" keeps "a?b=c" as its value.
        sections.last().Keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}

namespace {

bool AppliesToInstalled(const TInfoSection& s, const QString& installedVersion) {
    // contains() is true for an empty string, so without this test an unknown version would match
    // every section.
    return !installedVersion.isEmpty() &&
           s.Value(QStringLiteral("AppliesToVersions")).contains(installedVersion);
}

QString UpdateType(const TInfoSection& s) {
    return s.Value(QStringLiteral("UpdateType")).toUpper();
}

}  // namespace

TOffer SelectOffer(const QList<TInfoSection>& sections, const QString& installedVersion,
                   const QString& uplVersion) {
    for (int i = 0; i < sections.size(); ++i) {
        const TInfoSection& s = sections.at(i);
        // This condition limits updates only; the upgrade loop does not look at it.
        const QString uplVersions = s.Value(QStringLiteral("AppliesToUplVersions")).toUpper();
        // Both sides in capitals, so "1.0b" in the configuration matches "1.0B" in the file.
        const bool uplOk = uplVersions.isEmpty() || uplVersion.isEmpty() ||
                           uplVersions.contains(uplVersion.toUpper());
        if (AppliesToInstalled(s, installedVersion) && uplOk &&
            UpdateType(s).contains(QStringLiteral("UPDATE")))
            return {TOffer::Update, i};
    }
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
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole name.
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return {};
    for (const QChar c : last)
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return {};
    return last;
}

int PercentDone(qint64 received, qint64 expected) {
    // The early returns keep the result within 0 to 100: 1536 of 4096 gives 37, rounded down.
    if (expected <= 0 || received <= 0)
        return 0;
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
