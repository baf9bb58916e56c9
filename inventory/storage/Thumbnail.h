#pragma once
// The thumbnails kept in tblIMAGES.IMAGE: a picture scaled to fit a square and written as BMP
// file bytes. A stored inventory comes from outside, so reading takes any blob at all.
#include <QByteArray>
#include <QImage>

// The side of the square a thumbnail fits in.
constexpr int kThumbnailSize = 100;

// The picture in a stored IMAGE blob: BMP first, then any format Qt reads. Empty for no blob, a
// blob that is no readable picture, or one that declares far more pixels than a thumbnail has.
QImage ThumbnailFromBlob(const QByteArray& blob);
// The picture with a colour table that every pixel index falls in. A picture file or blob may
// hold fewer colours than its pixels use (or pixels it never filled), and Qt's drawing and
// converting read past the end of such a table.
QImage WithFullColourTable(QImage picture);
// The picture scaled to fit limit x limit, aspect kept (enlarged when smaller).
QImage MakeThumbnail(int limit, const QImage& picture);
// The thumbnail as stored in IMAGE: BMP file bytes; an empty thumbnail gives no bytes.
QByteArray ThumbnailBytes(const QImage& thumbnail);
