#pragma once
// Copying or backing up an inventory file with its companion folders.
#include <QString>

// Why a destination cannot take a copy of source (the copy page reports each in its own words).
enum class TCopyDestinationProblem {
    None,
    SameAsSource,   // the destination is the source file itself (by any path)
    OpenInventory,  // the destination or its folders belong to the inventory open now
    SharesFolders,  // the destination's companion folders are the source's
    FoldersNotOwn,  // a companion folder of the destination is a link or another inventory's
};
TCopyDestinationProblem CheckCopyDestination(const QString& source, const QString& destination);
// The message that refuses such a destination (empty for None).
QString CopyDestinationProblemText(TCopyDestinationProblem problem);

// Why a copy failed; File names the file or folder it concerns.
enum class TCopyFailure {
    None,
    SourceMissing,       // the source file is not there
    SourceUnreadable,    // the source file cannot be read (no permission)
    SourceNotInventory,  // the source is no inventory SQLite can read (not SQLite, damaged, ...)
    SourceBusy,          // another connection kept the source locked for too long
    DestinationRefused,  // CheckCopyDestination refused it: see Problem
    FolderMissing,       // the folder that should take the copy does not exist
    FolderNotWritable,   // that folder takes no new file (read-only, no permission)
    DiskFull,            // not enough free space where the copy goes
    NotAFolder,          // a file has the name of a companion folder of the destination
    FileNotCopied,       // an attached file of the source could not be copied
    NotCleaned,          // objects QIV never creates could not be left out of the copy
    NotWritten,          // the copy could not be written for another reason (see Detail)
};

// What a copy did. The counts are read from the copy itself.
struct TInventoryCopyResult {
    TCopyFailure Failure = TCopyFailure::None;
    TCopyDestinationProblem Problem = TCopyDestinationProblem::None;
    QString File;    // full path of the file or folder that failed
    QString Detail;  // SQLite's or the system's own text, when there is one
    qint64 Items = 0, Images = 0, Documents = 0;  // rows of the copy
    int AttachedFiles = 0;                        // files copied into the companion folders
    bool Ok() const { return Failure == TCopyFailure::None; }
};

// What becomes of the schema objects this program never creates (ForeignSchema.h).
enum class TForeignObjectsInCopy {
    LeaveOut,  // the copy has none of them (the copy fails when one cannot be dropped)
    Keep,      // the copy is the file as it is: only when the user asked for it
};

// Copies source to destination: the file as one consistent snapshot (SQLite's online backup in
// a single read transaction, so a file that this or another connection has open in WAL mode is
// copied as of one commit), then the destination's documents and images folders receive exactly
// the plain files of the source's. Everything is first written beside the destination and only
// put in place when all of it was written: on a failure the destination file and its folders stay
// as they were. Shows nothing: the result tells what was copied or what failed and why.
TInventoryCopyResult CopyInventoryFiles(
    const QString& source, const QString& destination,
    TForeignObjectsInCopy foreign = TForeignObjectsInCopy::LeaveOut);

// Where the cleaned copy of file goes: beside it, "<name> (cleaned).db3", else " (cleaned 2)" and
// so on, the first name whose file and companion folders do not exist yet.
QString CleanedCopyName(const QString& file);
