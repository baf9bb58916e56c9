// The thumbnail reader: any bytes as a stored IMAGE blob, decoded and shown as the images page
// does. When a picture comes out, its thumbnail is made and written as BMP, and must read back
// the same size.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>

#include "storage/Thumbnail.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // QPainter and the image plugins want the application object the program has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray blob(reinterpret_cast<const char*>(data), int(size));
    const QImage picture = ThumbnailFromBlob(blob);
    if (picture.isNull())
        return 0;
    // The page shows it as it came.
    const QPixmap shown = QPixmap::fromImage(picture);
    if (shown.size() != picture.size())
        std::abort();
    const QImage thumbnail = MakeThumbnail(kThumbnailSize, picture);
    if (thumbnail.isNull() || thumbnail.width() > kThumbnailSize ||
        thumbnail.height() > kThumbnailSize)
        std::abort();
    const QByteArray stored = ThumbnailBytes(thumbnail);
    if (!stored.startsWith("BM") || ThumbnailFromBlob(stored).size() != thumbnail.size())
        std::abort();
    return 0;
}
