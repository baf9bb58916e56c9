/*
 * Turns a stored copy name into a path inside the companion folder, or into the reason it is
 * refused. The path is only put together; whether a file exists there is not checked.
 */
#include "storage/CopyLocation.h"

#include <QDir>

// Any ".." is refused, even inside a name such as "a..b".
bool IsPlainCopyName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    // "\\" separates folders where the inventory may have been written; "C:x" names a drive.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return false;
    return true;
}

TCopyLocation LocateCopy(const QString& folder, const QString& copyName) {
    TCopyLocation location;
    // Tested first, because a QDir made from an empty path means the current directory.
    if (folder.isEmpty()) {
        location.Error = QStringLiteral("No inventory is open.");
        return location;
    }
    if (copyName.isEmpty()) {
        location.Error = QStringLiteral("This row has no copy of its file.");
        return location;
    }
    if (!IsPlainCopyName(copyName)) {
        location.Error = QStringLiteral("The file name \"") + copyName +
                         QStringLiteral(
                             "\" stored for this row is not a plain name inside the "
                             "folder \"") +
                         QDir::toNativeSeparators(folder) +
                         QStringLiteral("\", so it is not used.");
        return location;
    }
    // The name test must come before this: QDir::filePath returns an absolute name unchanged,
    // ignoring the folder.
    location.Path = QDir(folder).filePath(copyName);
    return location;
}
