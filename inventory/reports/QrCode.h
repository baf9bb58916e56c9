#pragma once
// A QR code of a text: the modules of the symbol, encoded by libqrencode at error correction
// level M. The quiet zone is not part of the modules: whoever paints the code keeps four modules
// of white around them.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <vector>

class TQrCode {
public:
    static constexpr int QuietZone = 4;

    // Encodes the bytes (UTF-8 for a text); an empty code when they do not fit a symbol.
    static TQrCode Encode(const QByteArray& data);

    bool IsEmpty() const { return m_size == 0; }
    // Modules on a side (without the quiet zone).
    int Size() const { return m_size; }
    bool IsDark(int x, int y) const { return m_dark[size_t(y * m_size + x)] != 0; }
    // Modules on a side with the quiet zone on both sides.
    int SizeWithQuietZone() const { return m_size + 2 * QuietZone; }
    // The dark modules as rectangles inside area (a square that holds the quiet zone too):
    // each run of dark modules on a row is one rectangle, so that a painter never shows seams
    // between neighbours.
    std::vector<QRectF> DarkRuns(const QRectF& area) const;
    // The symbol with its quiet zone as a one-bit picture, a pixel a module (black the dark
    // ones); null for an empty code.
    QImage ModuleImage() const;

private:
    int m_size = 0;
    std::vector<unsigned char> m_dark;
};
