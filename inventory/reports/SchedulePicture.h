#pragma once
// The pictures of the insurance schedules: an item's pictures read from their copies in the
// inventory's images folder at the size it prints at, turned as its EXIF orientation says; the
// thumbnail stored in tblIMAGES when the copy is missing or unreadable.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class TSQLite3Database;

// The images folder of the file db has open; empty when it has none.
QString ImagesFolderOf(TSQLite3Database* db);
// The picture of a copy file decoded no larger than fit (its proportions kept, never larger than
// the file's own size); null when the file is missing or no picture. A huge picture is never
// decoded whole.
QImage ReadPictureFile(const QString& path, const QSize& fit);
// True when the copy named name in folder is there and reads as a picture (only its header is
// read); a name that leads out of the folder never is.
bool PictureCopyReadable(const QString& folder, const QString& name);
// What reading the picture of the tblIMAGES row imageId needs, read now from db: the job
// returned decodes the copy in folder, else the row's thumbnail, on any thread; it gives a null
// image when neither can be read.
std::function<QImage()> SchedulePictureJob(TSQLite3Database* db, const QString& folder,
                                           qint64 imageId, const QSize& fit);
// The same at once.
QImage ReadSchedulePicture(TSQLite3Database* db, const QString& folder, qint64 imageId,
                           const QSize& fit);
