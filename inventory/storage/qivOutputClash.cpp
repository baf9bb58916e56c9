/*
 * Tells whether writing to a path would hit the inventory, its journal files, the settings file or
 * the documents and images folders, and returns a sentence naming the clash, or an empty string.
 * Paths go through LandingPath before they are compared, so a link or a relative path is
 * recognised by where it leads. The file checks run before the folder checks, and the first match
 * decides.
 */
#include "storage/qivOutputClash.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Platform.h"
#include "storage/qivDB.h"

namespace {

// The path a write to path lands on: symbolic links followed (even when their target does not
// exist yet), the folder resolved, the name as given.
QString LandingPath(const QString& path) {
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    // The limit of 32 hops ends the loop when links point at each other.
    for (int hops = 0; hops < 32 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    // canonicalFilePath is empty for a folder that does not exist; the plain absolute path is used
    // then.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') +
                           info.fileName());
}

bool SameTarget(const QString& output, const QString& file) {
    return LandingPath(output) == LandingPath(file) ||
           platform::SameFile(LandingPath(output), file);
}

// True when output, or a folder above it, is folder.
bool Inside(const QString& output, const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString landing = LandingPath(output);
    const QString resolvedFolder = LandingPath(folder);
    for (QString above = QFileInfo(landing).absolutePath();;) {
        if (above == resolvedFolder || platform::SameFile(above, folder))
            return true;
        const QString parent = QFileInfo(above).absolutePath();
        // The root is its own parent, which ends the climb: /a/b/x.csv tests /a/b, then /a, then
        // /.
        if (parent == above)
            return false;
        above = parent;
    }
}

}  // namespace

QString OutputClash(const QString& output, const QString& inventory, const QString& settingsFile) {
    if (output.isEmpty())
        return QString();
    const QString name = QDir::toNativeSeparators(output);
    if (!inventory.isEmpty()) {
        if (SameTarget(output, inventory))
            return name + QStringLiteral(" is the inventory itself.");
        // For home.db3 these are home.db3-wal, home.db3-shm and home.db3-journal.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (SameTarget(output, inventory + QLatin1String(suffix)))
                return name + QStringLiteral(" is a journal file of the inventory.");
    }
    if (!settingsFile.isEmpty() && SameTarget(output, settingsFile))
        return name + QStringLiteral(" is the settings file.");
    QString dbFolder, docsFolder, imagesFolder;
    if (!inventory.isEmpty() && CompanionFolders(inventory, dbFolder, docsFolder, imagesFolder)) {
        if (Inside(output, docsFolder))
            return name + QStringLiteral(" lies inside the inventory's documents folder.");
        if (Inside(output, imagesFolder))
            return name + QStringLiteral(" lies inside the inventory's images folder.");
    }
    return QString();
}
