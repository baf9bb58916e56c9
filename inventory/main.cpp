// QIV: starts the application; everything else lives in the libraries.
#include "items/qivItemPages.h"
#include "reports/qivReportPages.h"
#include "reports/rptExport.h"
#include "shell/qivStartup.h"
#include "shell/qivmain.h"

int main(int argc, char* argv[]) {
    // The report export runs without a window and without becoming a running instance.
    if (IsExportReportCommand(argc, argv))
        return RunExportReport(argc, argv);
    return RunQiv(argc, argv, [] {
        RegisterItemPages();
        RegisterReportPages();
        return new TqivMainForm;
    });
}
