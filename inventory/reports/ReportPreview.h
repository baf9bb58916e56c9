#pragma once
// Previewing, printing and saving a report: the data is prepared and laid out once, then the
// same pages are painted on the preview, the printer or a PDF file.
class QWidget;
class TReport;
class TReportDocument;

// Prepares the report's data on the main connection, lays it out and shows the preview (zoom,
// pages, printing through the system's print dialog, "Save as PDF..." and "Export CSV...").
// A failure shows the Error box and returns false.
bool PreviewReport(TReport& report, QWidget* parent);
// Asks for a file name and writes the document as PDF; false when cancelled or failed (the
// failure shown in the Error box).
bool AskAndSavePdf(const TReportDocument& document, QWidget* parent);
// Prints the document through the system's print dialog, on the document's paper. Printing to
// a PDF file there writes it as Save as PDF does. False when cancelled or refused.
bool PrintWithDialog(const TReportDocument& document, QWidget* parent);
// Asks where to write the report's main work table as CSV and writes it; prepare builds the
// data first (the preview's tables are current already).
bool AskAndExportCsv(TReport& report, bool prepare = true);
