#pragma once
// Pictures as phones save them: HEIC made by libheif's own encoder (heif-enc, from
// libheif-examples), never by the program under test.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Writes picture to path as HEIC; false when heif-enc is missing or fails.
inline bool WriteHeic(const QImage& picture, const QString& path) {
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    QTemporaryDir scratch;
    if (encoder.isEmpty() || !scratch.isValid())
        return false;
    const QString png = scratch.filePath(QStringLiteral("source.png"));
    const QString heic = scratch.filePath(QStringLiteral("made.heic"));
    if (!picture.save(png))
        return false;
    QProcess enc;
    enc.start(encoder,
              {QStringLiteral("-q"), QStringLiteral("95"), png, QStringLiteral("-o"), heic});
    if (!enc.waitForFinished(60000) || enc.exitStatus() != QProcess::NormalExit ||
        enc.exitCode() != 0)
        return false;
    QFile::remove(path);
    return QFile::copy(heic, path);
}

// A w x h picture, red on its left half and blue on its right: turned or mirrored, it shows.
inline QImage HalvesPicture(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}
