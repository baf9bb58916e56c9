/*
 * Names the temporary files of attachment copies and deletes those that interrupted copies left
 * behind, both in the companion folders and beside inventory copies. Both removals pick candidates
 * with a wide name filter, narrow them with an exact pattern, and spare entries written to within
 * the minimum age. A path is reported only when its deletion succeeded.
 */
#include "storage/CopyLeftovers.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "storage/CompanionFolderCheck.h"

namespace {

QStringList RemoveIn(const QString& folder, const QString& tag) {
    QStringList removed;
    // Not through a link, nor in another inventory's folder: its copies may be under way.
    if (folder.isEmpty() || !CompanionFolderRefusal(folder).isEmpty())
        return removed;
    // With the tag DOC this accepts "~ITM12-DOC34.part" and "~ITM12-DOC34.pdf.part" but not
    // "~ITM12-IMG34.jpg.part". It has to stay in step with CopyTempName.
    const QRegularExpression made(QStringLiteral("^~ITM[0-9]+-") + tag +
                                  QStringLiteral("[0-9]+(\\.[^/\\\\]*)?\\.part$"));
    // The latest write time that still counts as abandoned. With the limit of 600 seconds, a file
    // written at 12:00 is kept at 12:09 and removed from 12:10 on.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kCopyLeftoverMinAgeSecs);
    const QDir dir(folder);
    // Names and dates come from the folder listing; no file is opened.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("~ITM*.part")},
                                                   QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.isSymLink() || !made.match(info.fileName()).hasMatch())
            continue;
        if (info.lastModified().toUTC() > before)
            continue;
        if (QFile::remove(info.filePath()))
            removed << info.filePath();
    }
    return removed;
}

// The last time anything was written to a staged copy: the entry itself and, for a staging
// folder, the files in it.
QDateTime LastWritten(const QFileInfo& entry) {
    if (entry.isSymLink()) {
        // The link's own time: what it points to is not looked at.
        struct stat link {};
        // When the time cannot be read the entry counts as written just now, so it is kept.
        if (::lstat(QFile::encodeName(entry.filePath()).constData(), &link) != 0)
            return QDateTime::currentDateTimeUtc();
        return QDateTime::fromSecsSinceEpoch(link.st_mtime, Qt::UTC);
    }
    QDateTime last = entry.lastModified().toUTC();
    // Writing into an existing file does not change its folder's date, so the files are asked too.
    // Only the folder's direct entries are looked at.
    if (entry.isDir())
        for (const QFileInfo& inner : QDir(entry.filePath())
                                          .entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot))
            last = qMax(last, inner.lastModified().toUTC());
    return last;
}

}  // namespace

QString CopyTempName(const QString& fileName) {
    return QStringLiteral("~") + fileName + QStringLiteral(".part");
}

QStringList RemoveCopyLeftovers(const QString& docsFolder, const QString& imagesFolder) {
    return RemoveIn(docsFolder, QStringLiteral("DOC")) +
           RemoveIn(imagesFolder, QStringLiteral("IMG"));
}

QStringList RemoveInventoryCopyLeftovers(const QString& folder) {
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    // Accepts "stock.db3.qivcopy-1a2b.tmp" and "stock.db3.qivcopy-1a2b.tmp-wal"; the hexadecimal
    // part is one to eight lower-case digits.
    static const QRegularExpression made(
        QStringLiteral("^.+\\.qivcopy-[0-9a-f]{1,8}\\.tmp(-journal|-wal|-shm)?$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kCopyLeftoverMinAgeSecs);
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("*.qivcopy-*")},
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!made.match(entry.fileName()).hasMatch() || LastWritten(entry) > before)
            continue;
        // isDir() is also true for a link to a folder, and a recursive removal there would empty
        // the folder it points to. The link test sends such an entry to QFile::remove, which
        // deletes the link itself.
        const bool gone = entry.isDir() && !entry.isSymLink()
                              ? QDir(entry.filePath()).removeRecursively()
                              : QFile::remove(entry.filePath());
        if (gone)
            removed << entry.filePath();
    }
    return removed;
}
