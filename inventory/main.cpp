// QIV: starts the application; everything else lives in the libraries.
#include "PageFolders.h"
#include "platform/Platform.h"
#include "reports/ReportExport.h"
#include "reports/ReportList.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"

int main(int argc, char* argv[]) {
    platform::KeepFreedMemoryForReuse();
    // Phone photos (HEIC/HEIF) read like any picture, the exported schedules' included.
    platform::RegisterHeifPictureFormat();
    // An option QIV does not know ends it with the usage, before any window.
    if (HasUnknownOption(argc, argv))
        return RunUnknownOption(argc, argv);
    // --help and --version answer at once, like --export-report without a window or instance.
    if (IsInfoCommand(argc, argv))
        return RunInfoCommand(argc, argv);
    if (IsListReportsCommand(argc, argv))
        return RunListReports();
    // The report export runs without a window and without becoming a running instance.
    if (IsExportReportCommand(argc, argv))
        return RunExportReport(argc, argv);
    return RunQiv(argc, argv, [] {
        RegisterQivParts();
        return new TMainWindow;
    });
}
