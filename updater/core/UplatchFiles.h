#pragma once
// The Updates folder is where downloaded code waits to be started, so every file the checker
// reads or writes there is handled without trusting what may have been put there by someone
// else: no symbolic link is followed, a file or folder that others can change is refused, and
// what is started is a private copy that nobody else can reach.
#include <QByteArray>
#include <QString>
#include <atomic>

class TSha256;

namespace uplfiles {

// True when `folder` is a directory that belongs to this user and that no one else may write.
bool IsOwnFolder(const QString& folder);
// Makes `folder` when it is missing (its parents as usual); the folder itself for this user
// alone, whatever the umask. True when it exists afterwards.
bool MakeOwnFolder(const QString& folder);

enum class TFileResult {
    Done,
    Missing,
    // A symbolic link, no plain file, another user's file, or one that others may write.
    NotOwnFile,
    Unreadable,
    WriteFailed,
    // Not of the size it was expected to have: not read at all.
    OtherSize,
    // Stopped on request between two blocks.
    Cancelled
};

// What a long read of a file does besides reading: each block goes into `Hash`, `Cancel` is
// looked at before each block, `BytesDone` counts what was read.
struct TReadWatch {
    TSha256* Hash = nullptr;
    const std::atomic_bool* Cancel = nullptr;
    std::atomic<qint64>* BytesDone = nullptr;
    // When not negative, a file of any other size is refused before it is read.
    qint64 ExpectedSize = -1;
};

// Reads a file of this user through (no symbolic link followed) as `watch` asks.
TFileResult ReadThroughOwnFile(const QString& file, const TReadWatch& watch);

// Reads at most `maxBytes` of a file of this user, without following a symbolic link.
TFileResult ReadOwnFile(const QString& file, qint64 maxBytes, QByteArray& contents);

// Copies a file of this user (read through one descriptor, no symbolic link followed) under
// its own name into a new folder that only this user can reach, made inside `parent`. `copy`
// receives the copy's path. The bytes hashed by `watch` are the bytes written to the copy.
TFileResult CopyToPrivateFolder(const QString& file, const QString& parent, QString& copy,
                                const TReadWatch& watch = {});
// Removes a copy made by CopyToPrivateFolder together with its folder.
void RemovePrivateCopy(const QString& copy);
// Removes the private folders that earlier runs left in `parent` (their installers have long
// been started).
void RemoveLeftoverPrivateFolders(const QString& parent);

// Writes `contents` as `file` through a new file renamed over it: a symbolic link at `file` is
// replaced, never followed, and a failure leaves the old file as it was.
bool WriteReplacing(const QString& file, const QByteArray& contents);
// Renames `from` over `to` in one step; a symbolic link at `to` is replaced, not followed.
bool RenameReplacing(const QString& from, const QString& to);

}  // namespace uplfiles
