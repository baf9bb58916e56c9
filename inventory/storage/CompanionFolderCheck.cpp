/*
 * Decides whether a companion folder belongs to its inventory alone and words the refusal when it
 * does not. A link is refused outright; otherwise the inventories beside the folder are listed and
 * the folders their names give are compared with this one, first by path and then by identity on
 * disk.
 */
#include "storage/CompanionFolderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/Platform.h"
#include "storage/InventoryDatabase.h"

namespace {

const QString kOnlyViewed = QStringLiteral(
    "\r\nQIV adds, replaces and deletes attached files only in an inventory's own folders: the "
    "files there can be viewed, but nothing is written or deleted there.");

// Makes paths comparable as text: absolute, without "." or ".." parts or a trailing slash. Links
// are not resolved, which leaves the link test below something to find.
QString Clean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString CompanionFolderRefusal(const QString& folder) {
    if (folder.isEmpty())
        return QString();
    const QString own = Clean(folder);
    const QFileInfo info(own);
    if (info.isSymLink())
        return QStringLiteral("The folder ") + QDir::toNativeSeparators(own) +
               QStringLiteral(" is a link to ") + QDir::toNativeSeparators(info.symLinkTarget()) +
               QLatin1Char('.') + kOnlyViewed;
    // A folder that does not exist yet cannot be shared, and the identity comparison below needs
    // something on disk.
    if (!info.isDir())
        return QString();
    // Another inventory beside this one, or beside where the folder really is, whose name gives
    // this very folder under another path.
    QStringList places = {info.absolutePath()};
    // The canonical path resolves links in the parent folders, so the real parent can differ from
    // the one in the given path. It is empty when it cannot be determined.
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty() && !places.contains(QFileInfo(real).absolutePath()))
        places << QFileInfo(real).absolutePath();
    for (const QString& place : places) {
        const QDir dir(place);
        for (const QString& name : dir.entryList({QStringLiteral("*.db3")}, QDir::Files)) {
            const QString other = dir.filePath(name);
            QString dbFolder, docs, images;
            if (!CompanionFolders(other, dbFolder, docs, images))
                continue;
            for (const QString& candidate : {docs, images}) {
                // The same path is what the folder's own inventory gives, so it is no clash. Only
                // a different path that reaches the same folder on disk is refused.
                if (Clean(candidate) == own || !platform::SameFile(candidate, own))
                    continue;
                return QStringLiteral("The folder ") + QDir::toNativeSeparators(own) +
                       QStringLiteral(" is also the folder ") +
                       QDir::toNativeSeparators(candidate) + QStringLiteral(" of the inventory ") +
                       QDir::toNativeSeparators(other) + QLatin1Char('.') + kOnlyViewed;
            }
        }
    }
    return QString();
}
