#include "storage/Thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// A blob that declares more pixels than a picture ten times a thumbnail's side is no thumbnail.
// Without this bound a few header bytes make a record load allocate up to Qt's reader limit
// (128 MB in Qt 6.4) and spend the time to fill it, and the images cache holds sixteen records.
constexpr qint64 kMaxBlobPixels = qint64(10 * kThumbnailSize) * (10 * kThumbnailSize);

// A BMP stored top-down declares a negative height, which makes its size "invalid".
bool TooBig(const QSize& size) {
    return qAbs(qint64(size.width())) * qAbs(qint64(size.height())) > kMaxBlobPixels;
}

// format empty: decided from the content.
QImage ReadBlob(const QByteArray& blob, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(blob);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The header tells the size before the pixels are allocated, for the formats that have one.
    if (TooBig(reader.size()))
        return QImage();
    const QImage picture = reader.read();
    if (!picture.isNull() && TooBig(picture.size()))
        return QImage();
    return WithFullColourTable(picture);
}

}  // namespace

QImage ThumbnailFromBlob(const QByteArray& blob) {
    if (blob.isEmpty())
        return QImage();
    // Stored as BMP; other formats Qt reads are accepted as well.
    QImage picture = ReadBlob(blob, QByteArrayLiteral("BMP"));
    if (picture.isNull())
        picture = ReadBlob(blob, QByteArray());
    return picture;
}

QImage WithFullColourTable(QImage picture) {
    int colours = 0;
    switch (picture.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            colours = 2;
            break;
        case QImage::Format_Indexed8:
            colours = 256;
            break;
        default:
            return picture;
    }
    // The added entries are transparent black.
    if (picture.colorCount() < colours)
        picture.setColorCount(colours);
    return picture;
}

QImage MakeThumbnail(int limit, const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || limit <= 0)
        return QImage();
    int tw = limit;
    int th = limit;
    if (h > w)
        tw = static_cast<int>(static_cast<qint64>(w) * limit / h);
    else
        th = static_cast<int>(static_cast<qint64>(h) * limit / w);
    tw = qMax(tw, 1);
    th = qMax(th, 1);
    QImage thumbnail(tw, th, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, tw, th), WithFullColourTable(picture));
    return thumbnail;
}

QByteArray ThumbnailBytes(const QImage& thumbnail) {
    QByteArray bytes;
    if (thumbnail.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    thumbnail.save(&buffer, "BMP");
    return bytes;
}
