/*
 * Checks a path about to be written against the inventory, its journals, the settings file and two
 * of the inventory's folders, and returns the reason for the first match. SameTarget compares
 * single files, while Inside climbs the folders above the output. An empty output clashes with
 * nothing, and an empty inventory or settings file skips its own tests.
 */
#include "storage/OutputClash.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Platform.h"
#include "storage/InventoryDatabase.h"

namespace {

bool SameTarget(const QString& output, const QString& file) {
    return platform::ResolvedPath(output) == platform::ResolvedPath(file) ||
           platform::SameFile(platform::ResolvedPath(output), file);
}

// True when output, or a folder above it, is folder.
bool Inside(const QString& output, const QString& folder) {
    // A folder that does not exist can hold nothing, so nothing clashes with it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString landing = platform::ResolvedPath(output);
    const QString resolvedFolder = platform::ResolvedPath(folder);
    // The climb starts at the folder that holds the output. For the folder /d/docs and the output
    // /d/docs/a/x.txt it tests /d/docs/a, then /d/docs, and matches. The root is its own parent,
    // which ends the loop.
    for (QString above = QFileInfo(landing).absolutePath();;) {
        if (above == resolvedFolder || platform::SameFile(above, folder))
            return true;
        const QString parent = QFileInfo(above).absolutePath();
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
