#include "reports/ReportPreview.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

#include "controls/CursorGuard.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCsv.h"
#include "reports/ReportData.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportRender.h"
#include "shell/AppIdentity.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"
#include "storage/OutputClash.h"
#include "storage/OutputTarget.h"

namespace {

// A file name for the report's output: its title without characters that file systems refuse.
QString SuggestedName(const QString& title, const QString& extension) {
    QString name = title;
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|&").contains(c))
            c = QLatin1Char('_');
    return name.simplified() + QLatin1Char('.') + extension;
}

QString CurrentFolder() {
    return CurrentDBFolder();
}

// Shows why file must not be written (the open inventory, its journals, the settings file, a
// file of its folders, any other inventory or a database's journal) and says so, or asks before
// another program's database is replaced; false when it is free to write.
bool RefusedOutput(const QString& file) {
    QString refusal = OutputClash(file, CurrentInventoryFile(), qiv::SettingsFile());
    const TOutputTarget target = refusal.isEmpty() ? InspectOutputTarget(file) : TOutputTarget();
    if (refusal.isEmpty())
        refusal = OutputTargetRefusal(file, target);
    if (!refusal.isEmpty()) {
        ShowError(refusal + QStringLiteral("\r\nPlease choose another name or folder."));
        return true;
    }
    if (target.Kind != TOutputTargetKind::Database)
        return false;
    return AskConfirm(QDir::toNativeSeparators(file) +
                          QStringLiteral(" is a database, not a report.\r\n"
                                         "Replace it with the report all the same?"),
                      mrNo) != mrYes;
}

// Writes the pages first to last of the document as the PDF file, unless it is refused; a
// failure is shown.
bool SavePdf(const TReportDocument& document, const QString& file, int first = 0, int last = -1) {
    if (RefusedOutput(file))
        return false;
    QString error;
    TCursorGuard busy;
    if (!WritePdf(document, file, &error, first, last)) {
        ShowError(QStringLiteral("The PDF file could not be written:\r\n") + file +
                  QStringLiteral("\r\n") + error);
        return false;
    }
    return true;
}

}  // namespace

bool AskAndSavePdf(const TReportDocument& document, QWidget*) {
    QString file = CurrentFolder().isEmpty()
                       ? SuggestedName(document.Title, QStringLiteral("pdf"))
                       : CurrentFolder() + QLatin1Char('/') +
                             SuggestedName(document.Title, QStringLiteral("pdf"));
    if (!AskSaveFile(QStringLiteral("Save as PDF"), QStringLiteral("PDF files (*.pdf)|*.pdf"),
                     file))
        return false;
    return SavePdf(document, file);
}

bool PrintWithDialog(const TReportDocument& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.Title);
    // The dialog opens on the report's paper.
    printer.setPageSize(QPageSize(document.Paper));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, document.PageCount));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The dialog's PDF printer is a file like Save as PDF's: the report's paper whatever
        // the last printer chosen there allows, whole or not at all, never over the inventory.
        int first = 0;
        int last = -1;
        PrintedPages(printer, document.PageCount, first, last);
        if (last < first)
            return false;
        return SavePdf(document, printer.outputFileName(), first, last);
    }
    TCursorGuard busy;
    RenderToPrinter(document, &printer);
    return true;
}

bool AskAndExportCsv(TReport& report, bool prepare) {
    QString file = SuggestedName(report.Title(), QStringLiteral("csv"));
    if (!CurrentFolder().isEmpty())
        file = CurrentFolder() + QLatin1Char('/') + file;
    if (!AskSaveFile(QStringLiteral("Export CSV"), QStringLiteral("CSV files (*.csv)|*.csv"), file))
        return false;
    if (RefusedOutput(file))
        return false;
    QString error;
    try {
        TCursorGuard busy;
        if (prepare)
            PrepareReportData(MainDB(), report, TReportUse::Rows);
        if (WriteWorkTableCsv(MainDB(), WorkTableName(0), file, &error))
            return true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    ShowError(QStringLiteral("The CSV file could not be written:\r\n") + file +
              QStringLiteral("\r\n") + error);
    return false;
}

bool PreviewReport(TReport& report, QWidget* parent) {
    TReportPreviewDialog preview(report, parent);
    return preview.Run();
}
