#pragma once
// Pictures and documents attached to an item from outside its Images and Documents tabs (the
// details dialog, files dropped on a row of the Items list): one new row each, written at once,
// its file copied into the companion folder as those tabs copy it.
#include <QString>
#include <QStringList>

enum class TAttachmentKind { Picture, Document };

// Whether a dropped file goes in as a picture: one the program reads as a picture, told by its
// content (a photo named .dat is still a picture, a text named .jpg is none).
bool IsPictureFile(const QString& file);

// Dropped files sorted: pictures (IsPictureFile) and the rest, each in the order dropped.
struct TSortedAttachments {
    QStringList Pictures;
    QStringList Documents;
};
TSortedAttachments SortAttachments(const QStringList& files);

// Attaches each file to the item as kind. Returns one line per file that was not attached
// ("file: why"), which then leaves no row and no copy behind; attached receives the count.
QStringList AttachFilesToItem(qint64 itemID, const QStringList& files, TAttachmentKind kind,
                              int* attached = nullptr);

// The Error box text for the files that were not attached ("" when none).
QString NotAttachedText(const QStringList& failures);
