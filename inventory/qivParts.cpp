/*
 * Calls the registration functions of the item, filter, reference table, report and shell dialog
 * parts in turn.
 */
#include "qivParts.h"

#include "items/DlgFltrItms.h"
#include "items/qivItemPages.h"
#include "reftables/qivRefTablePages.h"
#include "reports/qivReportPages.h"
#include "shell/qivShellDialogs.h"

void RegisterQivParts() {
    RegisterItemPages();
    RegisterItemsFilter();
    RegisterRefTablePages();
    RegisterReportPages();
    RegisterShellDialogs();
}
