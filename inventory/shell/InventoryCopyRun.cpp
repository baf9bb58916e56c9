/*
 * Runs the copy of an inventory for a window and words its failure for the user. RunInventoryCopy
 * does the work on a second thread and hands back one TInventoryCopyResult, also when the copy
 * ends in a std::exception, so a caller has one thing to look at. CopyFailureText then takes that
 * result together with the same source and destination, because it finds out which file failed by
 * comparing paths.
 */
#include "shell/InventoryCopyRun.h"

#include <QDir>
#include <QFileInfo>

#include "controls/BackgroundWork.h"
#include "controls/CursorGuard.h"

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString CopyFailureText(const TInventoryCopyResult& result, const QString& source,
                        const QString& destination) {
    // A refused destination is explained by Problem, so the file, folder and detail used below
    // play no part in its text.
    if (result.Failure == TCopyFailure::DestinationRefused)
        return CopyDestinationProblemText(result.Problem);
    QString role = QStringLiteral("File: ");
    // The paths are compared as plain strings, so result.File has to be spelled as the caller
    // passed it. A file that is neither of the two is called attached for FileNotCopied; with
    // DiskFull, for example, it stays "File: ".
    if (result.File == source)
        role = QStringLiteral("Inventory to be copied: ");
    else if (result.File == destination)
        role = QStringLiteral("New inventory: ");
    else if (result.Failure == TCopyFailure::FileNotCopied)
        role = QStringLiteral("Attached file: ");
    const QString folder = Native(QFileInfo(result.File).absolutePath());
    QString why;
    // There is no default case, so a compiler can warn when a new TCopyFailure has no text here.
    // None leaves the reason empty: the text makes sense for a failed result.
    switch (result.Failure) {
        case TCopyFailure::None:
        case TCopyFailure::DestinationRefused:
            break;
        case TCopyFailure::SourceMissing:
            why = QStringLiteral("The file is not there (was it moved or deleted?).");
            break;
        case TCopyFailure::SourceUnreadable:
            why = QStringLiteral("The file cannot be read: you lack the permission.");
            break;
        case TCopyFailure::SourceNotInventory:
            why = QStringLiteral("The file is not a QIV inventory, or it is damaged.");
            break;
        case TCopyFailure::SourceBusy:
            why = QStringLiteral(
                "Another program keeps the inventory locked; try again when it is done.");
            break;
        case TCopyFailure::FolderMissing:
            why = QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.");
            break;
        case TCopyFailure::FolderNotWritable:
            why = QStringLiteral("The folder ") + folder +
                  QStringLiteral(
                      " cannot be written to: it is read-only or you lack the "
                      "permission.");
            break;
        case TCopyFailure::DiskFull:
            why = QStringLiteral("The disk is full: there is not enough free space for the copy.");
            break;
        case TCopyFailure::NotAFolder:
            why = QStringLiteral(
                "A file of this name is in the way: the associated files need a folder here.");
            break;
        case TCopyFailure::FileNotCopied:
            why = QStringLiteral("This attached file could not be copied.");
            break;
        case TCopyFailure::NotCleaned:
            why = QStringLiteral(
                "The file holds objects that QIV never creates, and they could not be left out "
                "of the copy.");
            break;
        case TCopyFailure::NotWritten:
            why = QStringLiteral("The new file could not be written.");
            break;
    }
    QString text = QStringLiteral("The inventory could not be copied.\r\n") + role +
                   Native(result.File) + QStringLiteral("\r\n") + why;
    if (!result.Detail.isEmpty())
        text += QStringLiteral("\r\n(") + result.Detail + QLatin1Char(')');
    return text;
}

TInventoryCopyResult RunInventoryCopy(QWidget* window, const QString& source,
                                      const QString& destination, TForeignObjectsInCopy foreign) {
    TInventoryCopyResult result;
    TCursorGuard busy;
    // The work writes to the local result through a reference, so the call has to last until the
    // work has ended. The paths and the choice are copied into the lambda.
    RunWithoutFreezing(window, [&result, source, destination, foreign] {
        try {
            result = CopyInventoryFiles(source, destination, foreign);
        } catch (const std::exception& e) {
            // Starts from a fresh result, so that just the failure, the file and the detail set
            // here reach the caller.
            result = TInventoryCopyResult();
            result.Failure = TCopyFailure::NotWritten;
            result.File = destination;
            result.Detail = QString::fromUtf8(e.what());
        }
    });
    return result;
}
