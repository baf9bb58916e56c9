/*
 * Connects two main-window commands to the functions that run the reference-table dialog and the
 * import dialog.
 */
#include "reftables/CodeTablePages.h"

#include "reftables/ImportCodesDialog.h"
#include "reftables/CodeTablesDialog.h"
#include "shell/PageRegistry.h"

void RegisterRefTablePages() {
    RegisterCommand(qivcmd::ReferenceTables, [] { RunReferenceTablesDialog(); });
    RegisterCommand(qivcmd::ImportRefValues, [] { RunImportRefsDialog(); });
}
