// QIV: starts the application; everything else lives in the libraries.
#include "platform/Platform.h"
#include "PageFolders.h"
#include "reports/ReportExport.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "shell/MainWindow.h"

int main(int argc, char* argv[]) {
    platform::KeepFreedMemoryForReuse();
    // --help and --version answer at once, like --export-report without a window or instance.
    if (IsInfoCommand(argc, argv))
        return RunInfoCommand(argc, argv);
    // The report export runs without a window and without becoming a running instance.
    if (IsExportReportCommand(argc, argv))
        return RunExportReport(argc, argv);
    return RunQiv(argc, argv, [] {
        RegisterQivParts();
        return new TMainWindow;
    });
}
