/*
 * Decodes stored picture bytes, scales a picture to a size limit and encodes the result as BMP. A
 * null image or empty array means no picture at each step, so the calls can be chained unchecked.
 */
#include "items/qivThumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// format empty: decided from the content.
QImage ReadBlob(const QByteArray& blob, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(blob);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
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

QImage MakeThumbnail(int limit, const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || limit <= 0)
        return QImage();
    int tw = limit;
    int th = limit;
    // The longer side gets the limit, also when that enlarges: 4000 x 3000 at 200 gives 200 x 150.
    // The 64-bit product cannot overflow.
    if (h > w)
        tw = static_cast<int>(static_cast<qint64>(w) * limit / h);
    else
        th = static_cast<int>(static_cast<qint64>(h) * limit / w);
    // 1000 x 2 at 100 rounds down to height 0, which would make a null image.
    tw = qMax(tw, 1);
    th = qMax(th, 1);
    QImage thumbnail(tw, th, QImage::Format_RGB32);
    // RGB32 keeps no transparency, so clear areas come out white.
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, tw, th), picture);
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
