/*
 * Encodes bytes into a square grid of dark and light modules and offers it as rectangles for a
 * painter or as a one-bit image. Both forms add the quiet zone themselves and give nothing for an
 * empty code.
 */
#include "reports/QrCode.h"

#include <qrencode.h>

TQrCode TQrCode::Encode(const QByteArray& data) {
    TQrCode code;
    if (data.isEmpty())
        return code;
    // Version 0 lets the library choose the smallest symbol that fits.
    QRcode* symbol = QRcode_encodeData(int(data.size()),
                                       reinterpret_cast<const unsigned char*>(data.constData()), 0,
                                       QR_ECLEVEL_M);
    if (symbol == nullptr)
        return code;
    code.m_size = symbol->width;
    code.m_dark.resize(size_t(symbol->width) * size_t(symbol->width));
    // Only the lowest bit tells dark from light; the other bits describe the module's role. The
    // copy lets the symbol be freed below.
    for (size_t i = 0; i < code.m_dark.size(); ++i) code.m_dark[i] = symbol->data[i] & 1;
    QRcode_free(symbol);
    return code;
}

std::vector<QRectF> TQrCode::DarkRuns(const QRectF& area) const {
    std::vector<QRectF> runs;
    if (IsEmpty())
        return runs;
    // A 21-module symbol in a 290-wide square takes 29 modules of 10, so its first module starts
    // at 40.
    const qreal module = std::min(area.width(), area.height()) / SizeWithQuietZone();
    const QPointF origin = area.topLeft() + QPointF(QuietZone * module, QuietZone * module);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size;) {
            if (!IsDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_size && IsDark(x, y)) ++x;
            runs.emplace_back(origin.x() + start * module, origin.y() + y * module,
                              (x - start) * module, module);
        }
    }
    return runs;
}

QImage TQrCode::ModuleImage() const {
    if (IsEmpty())
        return {};
    QImage image(SizeWithQuietZone(), SizeWithQuietZone(), QImage::Format_Mono);
    // Black first, white second: the table a PDF writer keeps as a one-bit mask, exact and
    // small, instead of turning the picture into a photo.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white, which also fills the quiet zone.
    image.fill(1);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
            if (IsDark(x, y))
                image.setPixel(x + QuietZone, y + QuietZone, 0);
    return image;
}
