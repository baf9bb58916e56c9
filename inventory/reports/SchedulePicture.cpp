/*
 * Turns a tblIMAGES row into a picture in two steps. SchedulePictureJob reads the row and packs
 * the copy's path, the thumbnail bytes and the target size into a function. That function touches
 * no database, so the decoding can run later and elsewhere, while ReadSchedulePicture simply runs
 * it on the spot. Failures come back as empty strings, empty functions or null images.
 */
#include "reports/SchedulePicture.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <memory>

#include "storage/CopyLocation.h"
#include "storage/InventoryDatabase.h"
#include "storage/SQLite3Database.h"
#include "storage/Thumbnail.h"

QString ImagesFolderOf(TSQLite3Database* db) {
    if (db == nullptr || !db->IsConnected())
        return {};
    // SQLite gives an empty name for an in-memory or temporary database, which therefore has no
    // images folder.
    const char* file = sqlite3_db_filename(db->Handle(), "main");
    if (file == nullptr || *file == 0)
        return {};
    QString dbFolder, docsFolder, imagesFolder;
    if (!CompanionFolders(QString::fromUtf8(file), dbFolder, docsFolder, imagesFolder))
        return {};
    return imagesFolder;
}

QImage ReadPictureFile(const QString& path, const QSize& fit) {
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // The size is that of the stored picture; a quarter turn swaps its sides when shown.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? size.transposed() : size;
    if (shown.width() > fit.width() || shown.height() > fit.height()) {
        // Integer scaling can round a thin side to nothing: 5000 x 2 fitted into 100 x 100 gives
        // 100 x 0, raised here to 100 x 1.
        QSize scaled = shown.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // The reader scales before it turns, so the sides are swapped back: a turned 4000 x 3000
        // file in a 300 x 300 box shows as 225 x 300 and is decoded at 300 x 225.
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    return reader.read();
}

bool PictureCopyReadable(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !IsPlainCopyName(name))
        return false;
    const QString path = QDir(folder).filePath(name);
    if (!QFileInfo(path).isFile())
        return false;
    const QSize size = QImageReader(path).size();
    return size.isValid() && !size.isEmpty();
}

std::function<QImage()> SchedulePictureJob(TSQLite3Database* db, const QString& folder,
                                           qint64 imageId, const QSize& fit) {
    if (db == nullptr || !db->IsConnected())
        return {};
    QString copy;
    QByteArray thumbnail;
    try {
        std::unique_ptr<TSQLite3Statement> s(
            db->Prepare(QStringLiteral("SELECT IMG_FILENAME, IMAGE FROM tblIMAGES WHERE ID = ?;")));
        s->BindInt64(1, imageId);
        if (s->Step() != SQLITE_ROW)
            return {};
        const QString name = s->ColumnText(0);
        if (!folder.isEmpty() && IsPlainCopyName(name))
            copy = QDir(folder).filePath(name);
        // The bytes are copied below because the column's memory goes with the statement.
        const int bytes = s->ColumnBytes(1);
        const void* data = s->ColumnBlob(1);
        if (data != nullptr && bytes > 0)
            thumbnail = QByteArray(static_cast<const char*>(data), bytes);
    } catch (const ESQLite3Error&) {
        return {};
    }
    return [copy, thumbnail, fit] {
        if (!copy.isEmpty()) {
            QImage picture = ReadPictureFile(copy, fit);
            if (!picture.isNull())
                return picture;
        }
        // Read as the images page reads it: a damaged or hostile blob gives no picture.
        return ThumbnailFromBlob(thumbnail);
    };
}

QImage ReadSchedulePicture(TSQLite3Database* db, const QString& folder, qint64 imageId,
                           const QSize& fit) {
    const std::function<QImage()> job = SchedulePictureJob(db, folder, imageId, fit);
    // Calling an empty std::function would throw, hence the test.
    return job ? job() : QImage();
}
