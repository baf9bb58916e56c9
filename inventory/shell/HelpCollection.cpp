#include "shell/HelpCollection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QSaveFile>
#include <QStandardPaths>

namespace qivhelp {

namespace {

const QString kCollectionName = QStringLiteral("qiv.qhc");
// Where the search engine keeps the index of qiv.qhc: a hidden folder beside it.
const QString kIndexFolder = QStringLiteral(".qiv");
const QString kBuildFile = QStringLiteral("build");

QString FolderName(const QFileInfo& installed) {
    return QString::fromLatin1(
        QCryptographicHash::hash(installed.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

// Names a build of the installed collection: a new install (or a rebuilt build tree) gets a
// fresh copy with a fresh index, whatever dates the package gave its files.
QByteArray BuildOf(const QFileInfo& installed) {
    return QByteArray::number(installed.lastModified().toMSecsSinceEpoch()) + ' ' +
           QByteArray::number(installed.size());
}

QByteArray ReadBuild(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBuild(const QString& file, const QByteArray& build) {
    QSaveFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(build) == build.size() && f.commit();
}

}  // namespace

QString WorkingCollection(const QString& installedCollection, bool fresh) {
    const QFileInfo installed(installedCollection);
    if (!installed.isFile())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           QStringLiteral("/help/") + FolderName(installed);
    const QString copy = folder + QLatin1Char('/') + kCollectionName;
    const QString buildFile = folder + QLatin1Char('/') + kBuildFile;
    const QByteArray build = BuildOf(installed);
    if (!fresh && QFileInfo(copy).isFile() && ReadBuild(buildFile) == build)
        return copy;

    if (!QDir().mkpath(folder))
        return QString();
    QFile::remove(buildFile);
    QDir(folder + QLatin1Char('/') + kIndexFolder).removeRecursively();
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
    QFile::remove(copy);
    if (!QFile::rename(part, copy) || !WriteBuild(buildFile, build)) {
        QFile::remove(part);
        return QString();
    }
    return copy;
}

}  // namespace qivhelp
