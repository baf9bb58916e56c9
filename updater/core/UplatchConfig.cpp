/*
 * Reads name=value settings and works out, from the program's own path, where the configuration,
 * the target program and the updates folder lie. Load() feeds Parse(), which replaces earlier
 * entries and keeps the new ones in file order for Value() to search.
 */
#include "UplatchConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "UplatchFiles.h"

bool TUplatchConfig::Load(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Parse(QString::fromUtf8(f.readAll()));
    return true;
}

void TUplatchConfig::Parse(const QString& text) {
    m_lines.clear();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) {
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c". Lines
        // without one are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString name = line.left(eq).trimmed();
        // trimmed() does not remove a byte-order mark, which would keep the first name from
        // matching.
        if (name.startsWith(QChar(0xFEFF)))
            name.remove(0, 1);
        m_lines.append({name.trimmed(), line.mid(eq + 1).trimmed()});
    }
}

QString TUplatchConfig::Value(const QString& name) const {
    // The first entry wins when a name is repeated. A missing name and an empty value both give an
    // empty string.
    for (const auto& line : m_lines)
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    return {};
}

QString UplatchConfigFile(const QString& programFile) {
    const QFileInfo program(programFile);
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
           QStringLiteral(".dat");
}

QString UplatchTargetFile(const QString& programFile, const TUplatchConfig& config) {
    // cleanPath resolves "..", so "../QIV" beside "/opt/q/bin/Uplatch" becomes "/opt/q/QIV".
    return QDir::cleanPath(QFileInfo(programFile).absolutePath() + QLatin1Char('/') +
                           config.Value(uplkey::ExeName));
}

QString UplatchUpdatesFolder(const QString& programFile) {
    const QString folder = QFileInfo(programFile).absolutePath();
    if (const QFileInfo info(folder); info.isDir() && info.isWritable()) {
        const QString beside = folder + QStringLiteral("/Updates");
        // In a writable program folder a failure here returns empty; the cache is tried only when
        // that folder is not writable.
        return uplfiles::MakeOwnFolder(beside) ? beside : QString();
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    const QString inCache = cache + QStringLiteral("/Updates");
    return uplfiles::MakeOwnFolder(inCache) ? inCache : QString();
}
