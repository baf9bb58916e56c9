#include "shell/HelpCollection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QStandardPaths>

namespace qivhelp {

namespace {

const QString kCollectionName = QStringLiteral("qiv.qhc");

// Names a build of the installed collection: a new install (or a rebuilt build tree) gets a
// fresh copy with a fresh index, whatever dates the package gave its files.
QString BuildStamp(const QFileInfo& installed) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(installed.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(installed.lastModified().toMSecsSinceEpoch()));
    hash.addData(QByteArray::number(installed.size()));
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Only folders named like a stamp are ours to remove.
bool IsStampName(const QString& name) {
    if (name.size() != 16)
        return false;
    for (const QChar c : name)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return false;
    return true;
}

}  // namespace

QString WorkingCollection(const QString& installedCollection) {
    const QFileInfo installed(installedCollection);
    if (!installed.isFile())
        return QString();
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    const QString stamp = BuildStamp(installed);
    const QString folder = root + QLatin1Char('/') + stamp;
    const QString copy = folder + QLatin1Char('/') + kCollectionName;
    if (QFileInfo(copy).isFile())
        return copy;

    for (const QString& old : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (old != stamp && IsStampName(old))
            QDir(root + QLatin1Char('/') + old).removeRecursively();
    if (!QDir().mkpath(folder))
        return QString();
    // Written under another name and put in place whole: a copy cut off half-way is never used.
    const QString part = folder + QStringLiteral("/~") + kCollectionName;
    QFile::remove(part);
    {
        // The copy's references to the books are rewritten to stay valid from its folder.
        QHelpEngineCore source(installed.absoluteFilePath());
        source.setReadOnly(true);
        if (!source.setupData() || !source.copyCollectionFile(part)) {
            QFile::remove(part);
            return QString();
        }
    }
    if (!QFile::rename(part, copy)) {
        QFile::remove(part);
        return QString();
    }
    return copy;
}

}  // namespace qivhelp
