/*
 * Runs each folder's registration function once, in a fixed order, so callers need only this one
 * entry point.
 */
#include "PageFolders.h"

#include "items/ItemsFilterDialog.h"
#include "items/ItemPages.h"
#include "reftables/CodeTablePages.h"
#include "reports/ReportPages.h"
#include "shell/ShellDialogs.h"

void RegisterQivParts() {
    RegisterItemPages();
    RegisterItemsFilter();
    RegisterRefTablePages();
    RegisterReportPages();
    RegisterShellDialogs();
}
