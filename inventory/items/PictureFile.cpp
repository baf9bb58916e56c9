#include "items/PictureFile.h"

#include <QDir>
#include <QImageReader>
#include <QScopeGuard>

#include "platform/Platform.h"
#include "storage/OpenDatabaseFiles.h"
#include "storage/Thumbnail.h"

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr qint64 kMB = 1024 * 1024;

QString CannotBeRead(const QString& file, const QString& reason) {
    return QStringLiteral("The picture \"") + QDir::toNativeSeparators(file) +
           QStringLiteral("\" cannot be read: ") + reason;
}

qint64 PictureBytes(const QSize& size) {
    return qint64(size.width()) * size.height() * kBytesPerPixel;
}

// Reads with Qt's allocation limit raised to limitMB for this one read when the picture needs
// more than the limit in force (the limit is the reader's program-wide setting).
QImage ReadWithRoom(QImageReader& reader, const QSize& decoded, int limitMB) {
    const int before = QImageReader::allocationLimit();
    const bool raise = before > 0 && decoded.isValid() && PictureBytes(decoded) > before * kMB;
    if (raise)
        QImageReader::setAllocationLimit(limitMB);
    const auto restore = qScopeGuard([raise, before] {
        if (raise)
            QImageReader::setAllocationLimit(before);
    });
    return reader.read();
}

void Prepare(QImageReader& reader) {
    platform::RegisterHeifPictureFormat();
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
}

}  // namespace

QString PictureFileFilter() {
    return QStringLiteral(
        "Graphic files (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.heic *.heif *.tif *.tiff)|"
        "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.heic;*.heif;*.tif;*.tiff|All files(*.*)|*.*");
}

QImage ThumbnailFromFile(const QString& file, int limit, QString& error) {
    // Reading a file SQLite holds would drop its locks when the reader closes it.
    error = OpenDatabaseFileRefusal(file);
    if (!error.isEmpty())
        return QImage();
    QImageReader reader(file);
    Prepare(reader);
    const QSize stored = reader.size();
    QSize decoded = stored;
    // Only ever scaled down here: a small picture is read whole and enlarged by MakeThumbnail.
    if (stored.isValid() && !stored.isEmpty() &&
        (stored.width() > limit || stored.height() > limit) &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // A little more than the thumbnail, so that its final smoothing has pixels to work on.
        decoded = stored.scaled(2 * limit, 2 * limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(decoded);
    }
    if (decoded.isValid() && PictureBytes(decoded) > kFullPictureLimitMB * kMB) {
        error = CannotBeRead(file, QStringLiteral("it is too large (%1 x %2 pixels).")
                                       .arg(stored.width())
                                       .arg(stored.height()));
        return QImage();
    }
    const QImage picture = ReadWithRoom(reader, decoded, kFullPictureLimitMB);
    if (picture.isNull()) {
        error = CannotBeRead(file, reader.errorString());
        return QImage();
    }
    return MakeThumbnail(limit, WithFullColourTable(picture));
}

QImage FullPictureFromFile(const QString& file, QString& error) {
    // Reading a file SQLite holds would drop its locks when the reader closes it.
    error = OpenDatabaseFileRefusal(file);
    if (!error.isEmpty())
        return QImage();
    QImageReader reader(file);
    Prepare(reader);
    const QSize size = reader.size();
    if (size.isValid() && PictureBytes(size) > kFullPictureLimitMB * kMB) {
        error = QStringLiteral("The picture \"") + QDir::toNativeSeparators(file) +
                QStringLiteral("\" is too large to copy (%1 x %2 pixels; at most %3 megapixels).")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(kFullPictureLimitMB * kMB / kBytesPerPixel / 1000000);
        return QImage();
    }
    const QImage picture = ReadWithRoom(reader, size, kFullPictureLimitMB);
    if (picture.isNull()) {
        error = CannotBeRead(file, reader.errorString());
        return QImage();
    }
    return WithFullColourTable(picture);
}
