#pragma once
// The command line export of one report, without a window and without becoming a running
// instance:
//   QIV --export-report NAME --output FILE [--format pdf|csv] [--force] INVENTORY.db3
// NAME is a component name (frmReport030A) or an exact title. FILE is never a QIV inventory,
// and another SQLite database only with --force. The report's stored parameters
// (of the first instance) are used; the settings file is read, never written, and the inventory
// is opened so that nothing can be written into it.
#include <QString>
#include <QStringList>

// True when the arguments ask for the export (the program's main routine checks this first).
bool IsExportReportCommand(int argc, char** argv);
// Runs the export: 0 done, 1 failed (the reason on stderr), 2 bad usage (with the usage text).
int RunExportReport(int argc, char** argv);

// The export itself, for callers that already run an application object. errors receives the
// reason for a non-zero result.
int ExportReport(const QStringList& arguments, QString& errors);
