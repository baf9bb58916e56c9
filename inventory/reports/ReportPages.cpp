/*
 * Registers the factory of the reports page and ties the report settings to the program's start
 * and end.
 */
#include "reports/ReportPages.h"

#include <QCoreApplication>

#include "reports/ReportsPage.h"
#include "shell/PageRegistry.h"
#include "shell/Settings.h"

void RegisterReportPages() {
    RegisterPage(qivtab::Reports, [](QWidget* owner, const TPageParams& params) {
        return new TReportsPage(owner, params);
    });
    // A later call registers the page again but does not reread the settings or connect a second
    // save.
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
