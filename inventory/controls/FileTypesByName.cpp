/*
 * Picks an icon and a type name by the extension in the file's name, after stat() has told folders
 * from ordinary files.
 */
#include "controls/FileTypesByName.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

QMimeType MimeTypeByName(const QFileInfo& info) {
    // MatchExtension keeps the lookup to the name; the default mode may read the content.
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

QIcon TFileTypesByName::icon(IconType type) const {
    return QFileIconProvider::icon(type);
}

QIcon TFileTypesByName::icon(const QFileInfo& info) const {
    // stat() alone answers these.
    if (info.isDir())
        return icon(Folder);
    if (!info.isFile())
        return icon(File);
    const QMimeType mime = MimeTypeByName(info);
    // The type's own icon comes first, then its generic one, then the plain file icon.
    QIcon themed = QIcon::fromTheme(mime.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(mime.genericIconName());
    return themed.isNull() ? icon(File) : themed;
}

QString TFileTypesByName::type(const QFileInfo& info) const {
    if (info.isDir())
        return QStringLiteral("Folder");
    const QMimeType mime = MimeTypeByName(info);
    if (!mime.isDefault() && !mime.comment().isEmpty())
        return mime.comment();
    // A type the database does not know is named by its suffix: "a.qqz" gives "QQZ File".
    return info.suffix().isEmpty() ? QStringLiteral("File")
                                   : info.suffix().toUpper() + QStringLiteral(" File");
}
