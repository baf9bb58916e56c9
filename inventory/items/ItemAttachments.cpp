#include "items/ItemAttachments.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "items/AttachmentFileCopy.h"
#include "items/AttachmentsPage.h"
#include "items/PictureFile.h"
#include "items/SubGridPage.h"
#include "platform/Platform.h"
#include "shell/MovedInventory.h"
#include "shell/Settings.h"
#include "storage/CompanionFolderCheck.h"
#include "storage/DocumentsStore.h"
#include "storage/ImagesStore.h"
#include "storage/InventoryDatabase.h"
#include "storage/OpenDatabaseFiles.h"
#include "storage/Thumbnail.h"

namespace {

QString FolderWithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// One file as a new row of the item: its copy in folder, its names set by setNames. "" when
// attached, else why (and neither a row nor a copy is left).
template <class TStore, class TSetNames>
QString AttachOne(TStore& store, qint64 itemID, const QString& file, const QString& folder,
                  const QString& tag, TSetNames setNames) {
    if (folder.isEmpty())
        return QStringLiteral("No inventory is open.");
    // Nothing is written into a folder that is a link or another inventory's.
    const QString refusal = CompanionFolderRefusal(folder);
    if (!refusal.isEmpty())
        return refusal;
    qint64 id = 0;
    const TWriteResult inserted = store.Insert(itemID, TodayDate(), id);
    if (!inserted.Done())
        return QStringLiteral("The new row could not be added to the inventory: ") +
               inserted.Reason;
    const QFileInfo info(file);
    const QString copyName = TAttachmentsPage::CopyFileName(itemID, tag, id, info.fileName());
    const QString copy = FolderWithSeparator(folder) + copyName;
    QString error = CopyFileSafely(file, copy);
    if (error.isEmpty()) {
        setNames(*store.Record(id),
                 QDir::toNativeSeparators(FolderWithSeparator(info.absolutePath())),
                 info.fileName(), copyName);
        const TWriteResult written = store.Update(id);
        if (written.Done())
            return QString();
        error = written.Reason;
        QFile::remove(copy);
    }
    // Nothing of a file that did not go in is left: neither its row nor its copy.
    store.Delete(id);
    store.Cache().DeleteItem(id);
    return error;
}

}  // namespace

bool IsPictureFile(const QString& file) {
    // Reading a file SQLite holds would drop its locks when the reader closes it.
    if (!OpenDatabaseFileRefusal(file).isEmpty())
        return false;
    platform::RegisterHeifPictureFormat();
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

TSortedAttachments SortAttachments(const QStringList& files) {
    TSortedAttachments sorted;
    for (const QString& file : files)
        (IsPictureFile(file) ? sorted.Pictures : sorted.Documents) << file;
    return sorted;
}

QStringList AttachFilesToItem(qint64 itemID, const QStringList& files, TAttachmentKind kind,
                              int* attached) {
    QStringList failures;
    int count = 0;
    // Rows are written at once: not into a file that is no longer where it was opened (the box
    // has said so).
    const bool inPlace = files.isEmpty() || EnsureInventoryInPlace();
    for (const QString& file : files) {
        QString error;
        if (!inPlace) {
            error = QStringLiteral("The inventory file is not where it was opened.");
        } else if (itemID == 0) {
            error = QStringLiteral("No item is selected: the file was not attached.");
        } else if (kind == TAttachmentKind::Picture) {
            // The thumbnail first: a file that is no picture changes nothing.
            const QImage thumbnail = ThumbnailFromFile(file, kThumbnailSize, error);
            if (!thumbnail.isNull()) {
                TImagesStore store;
                error =
                    AttachOne(store, itemID, file, CurrentImagesFolder(), QStringLiteral("-IMG"),
                              [&thumbnail](TImagesData& r, const QString& dir, const QString& name,
                                           const QString& copy) {
                                  r.ORIG_FILEDIR = dir;
                                  r.ORIG_FILENAME = name;
                                  r.IMG_FILENAME = copy;
                                  r.Picture = std::make_unique<QImage>(thumbnail);
                                  r.StoredImage = ThumbnailBytes(thumbnail);
                              });
                if (error.isEmpty())
                    QivPrefs.LastImageDir = QDir::toNativeSeparators(
                        FolderWithSeparator(QFileInfo(file).absolutePath()));
            }
        } else {
            TDocumentsStore store;
            error = AttachOne(
                store, itemID, file, CurrentDocsFolder(), QStringLiteral("-DOC"),
                [](TDocsData& r, const QString& dir, const QString& name, const QString& copy) {
                    r.ORIG_FILEDIR = dir;
                    r.ORIG_FILENAME = name;
                    r.DOC_FILENAME = copy;
                });
            if (error.isEmpty())
                QivPrefs.LastDocDir =
                    QDir::toNativeSeparators(FolderWithSeparator(QFileInfo(file).absolutePath()));
        }
        if (error.isEmpty())
            ++count;
        else
            failures << QDir::toNativeSeparators(file) + QStringLiteral(": ") + error;
    }
    if (attached)
        *attached = count;
    return failures;
}

QString NotAttachedText(const QStringList& failures) {
    if (failures.isEmpty())
        return QString();
    return (failures.size() == 1 ? QStringLiteral("This file was not attached:")
                                 : QStringLiteral("These files were not attached:")) +
           QStringLiteral("\r\n\r\n") + failures.join(QStringLiteral("\r\n"));
}
