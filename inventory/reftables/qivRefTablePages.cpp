/*
 * Ties the two reference-table commands to their dialogs; each dialog runs only when its command
 * does.
 */
#include "reftables/qivRefTablePages.h"

#include "reftables/DlgImprtRefs.h"
#include "reftables/DlgRefs.h"
#include "shell/qivPages.h"

void RegisterRefTablePages() {
    RegisterCommand(qivcmd::ReferenceTables, [] { RunReferenceTablesDialog(); });
    RegisterCommand(qivcmd::ImportRefValues, [] { RunImportRefsDialog(); });
}
