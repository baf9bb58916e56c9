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
// Deletes those copies except the one named keep; the names that could not be deleted.
QStringList DeleteAttachmentCopies(const QString& folder, const QString& base,
                                   const QString& keep = QString());
