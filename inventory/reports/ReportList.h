#pragma once
// `QIV --list-reports`: every report of the catalogue on standard output, one per line, its
// component name, a tab and its title, so that a script finds the names --export-report takes.
// Answered without a window, a display or becoming a running instance.
#include <QString>

// True when an argument is --list-reports (the program's main routine checks this).
bool IsListReportsCommand(int argc, char** argv);
// Prints the list and returns 0 (1 when standard output cannot be written).
int RunListReports();

// The printed text: "frmReport010\t<title>\n" for each report, in catalogue order.
QString ReportListText();
