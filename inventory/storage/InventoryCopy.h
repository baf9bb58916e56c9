#pragma once
// Copying or backing up an inventory file with its companion folders.
#include <QString>

// Why a destination cannot take a copy of source (the copy page reports each in its own words).
enum class TCopyDestinationProblem {
    None,
    SameAsSource,   // the destination is the source file itself (by any path)
    OpenInventory,  // the destination or its folders belong to the inventory open now
    SharesFolders,  // the destination's companion folders are the source's
};
TCopyDestinationProblem CheckCopyDestination(const QString& source, const QString& destination);
// The message that refuses such a destination (empty for None).
QString CopyDestinationProblemText(TCopyDestinationProblem problem);

// Copies source to destination: the file as one consistent snapshot (SQLite's online backup in
// a single read transaction, so a file that this or another connection has open in WAL mode is
// copied as of one commit), then the destination's documents and images folders receive exactly
// the plain files of the source's. Everything is first written beside the destination and only
// put in place when all of it was written: on a failure the destination file and its folders stay
// as they were. Returns an empty text on success, else what failed (SQLite's message, or the
// first file that could not be copied).
QString CopyInventoryFiles(const QString& source, const QString& destination);
