/*
 * Gate passed before an inventory opens: looks for foreign schema objects, asks once, and on Yes
 * has a copy made without them. The caller's path is replaced only after the copy has succeeded,
 * so each false return leaves it as it was.
 */
#include "shell/CleanedCopyOffer.h"

#include <QDir>

#include "shell/CommonDialogs.h"
#include "shell/InventoryCopyRun.h"
#include "storage/ForeignSchema.h"
#include "storage/InventoryCopy.h"

bool OfferCleanedCopy(QString& file) {
    const TForeignObjects foreign = ForeignSchemaObjectsOfFile(file);
    if (foreign.isEmpty())
        return true;
    // Worked out before the question because the box shows it; the same name is then the copy's
    // target.
    const QString cleaned = CleanedCopyName(file);
    const QString question =
        ForeignObjectsNotice(file, foreign) +
        QStringLiteral(
            "\r\n\r\nOpen a cleaned copy instead?\r\n\r\nYes: a copy without them is "
            "made beside the file, with copies of its associated files, and "
            "opened:\r\n") +
        QDir::toNativeSeparators(cleaned) +
        QStringLiteral("\r\nThe file itself stays as it is.\r\n\r\nNo: the file is not opened.");
    if (AskConfirm(question, mrYes) != mrYes)
        return false;
    const TInventoryCopyResult result =
        RunInventoryCopy(DialogParentWindow(), file, cleaned, TForeignObjectsInCopy::LeaveOut);
    if (!result.Ok()) {
        ShowError(CopyFailureText(result, file, cleaned) +
                  QStringLiteral("\r\n\r\nThe file was not opened."));
        return false;
    }
    file = cleaned;
    return true;
}
