/*
 * Registers the factory of the reports page, loads the report settings once and has them saved
 * when the application quits.
 */
#include "reports/qivReportPages.h"

#include <QCoreApplication>

#include "reports/PgRpts.h"
#include "shell/qivPages.h"
#include "shell/qivSettings.h"

void RegisterReportPages() {
    RegisterPage(qivtab::Reports,
                 [](QWidget* owner, void* params) { return new TPgReports(owner, params); });
    // Repeated calls register the page again but must not connect again, or quitting would save
    // twice.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    ReadReportSettings(SharedIni(), InstanceSection());
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { SaveReportSettings(); });
}

void SaveReportSettings() {
    WriteReportSettings(SharedIni(), InstanceSection());
}
