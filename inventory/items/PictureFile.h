#pragma once
// Reading picture files for the images page: the thumbnail of a chosen picture and the full
// picture for the clipboard. Photos of 48 megapixels and 600-dpi scans are ordinary: the
// thumbnail is decoded at its own size where the format allows it (JPEG, PNG), so the full
// picture never sits in memory, and the full picture is read with room for its real size. The
// orientation a camera records (EXIF) is applied to both.
#include <QImage>
#include <QString>

// The most memory the full picture of a Copy may take (Qt's reader refuses far less at once).
constexpr int kFullPictureLimitMB = 512;

// The open dialog's filter for pictures: every format the program reads (phone photos in HEIC
// and HEIF, WebP and TIFF included), then all files.
QString PictureFileFilter();

// The thumbnail of a picture file, fitting limit x limit (MakeThumbnail's rule); null with the
// reason in error when the file is no readable picture.
QImage ThumbnailFromFile(const QString& file, int limit, QString& error);
// The whole picture of a file, upright; null with the reason in error when it cannot be read or
// would take more than kFullPictureLimitMB ("too large").
QImage FullPictureFromFile(const QString& file, QString& error);
