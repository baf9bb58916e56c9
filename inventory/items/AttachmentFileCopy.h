#pragma once
// Copies of attached files that never leave half a file behind and never freeze the window.
#include <QString>
#include <QStringList>
#include <functional>

// Copies source to target. The bytes go first to a temporary file beside target, written on a
// worker thread while the window keeps repainting (a progress box shows for long copies; input
// waits until the copy ends); only a complete copy replaces target. Returns "" on success, or
// the reason of the failure (target then untouched, no temporary file left).
QString CopyFileSafely(const QString& source, const QString& target);

// Called on the worker thread after every chunk written (tests slow the copy down with it).
extern std::function<void()> FileCopyChunkHook;

// The extension of a file name with its dot, "" when it has none ("Lamp.jpg" -> ".jpg").
QString FileNameExt(const QString& fileName);
// The copies of one attachment in folder: files named base or base + "." + any extension.
QStringList AttachmentCopies(const QString& folder, const QString& base);
// Deletes those copies except the one named keep; the names that could not be deleted. In a
// folder that is not the inventory's own (CompanionFolderRefusal) nothing is deleted and the
// refusal is reported.
QStringList DeleteAttachmentCopies(const QString& folder, const QString& base,
                                   const QString& keep = QString());
// Deletes the copies of a deleted item in folder: the plain names its deleted rows named, and the
// files whose names begin with its own "ITM<id>-". Never through a link: a folder that is not the
// inventory's own is refused and reported, and a link among the files is removed, not followed.
// The names that could not be deleted.
QStringList DeleteItemCopies(const QString& folder, qint64 itemID, const QStringList& named);
// Shows the Error box with refusal once, however many rows of one save meet it.
void ReportFolderRefusal(const QString& refusal);
