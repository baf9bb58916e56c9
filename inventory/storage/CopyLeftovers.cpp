#include "storage/CopyLeftovers.h"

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
    const QRegularExpression made(QStringLiteral("^~ITM[0-9]+-") + tag +
                                  QStringLiteral("[0-9]+(\\.[^/\\\\]*)?\\.part$"));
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

}  // namespace

QString CopyTempName(const QString& fileName) {
    return QStringLiteral("~") + fileName + QStringLiteral(".part");
}

QStringList RemoveCopyLeftovers(const QString& docsFolder, const QString& imagesFolder) {
    return RemoveIn(docsFolder, QStringLiteral("DOC")) +
           RemoveIn(imagesFolder, QStringLiteral("IMG"));
}
