/*
 * Hooks the item pages and the item import into the shell: each page is registered under its tab
 * key with a function that builds it for a given owner and parameters, so registering constructs
 * no page itself.
 */
#include "items/qivItemPages.h"

#include "items/DlgImprtItms.h"
#include "items/PgDocs.h"
#include "items/PgImgs.h"
#include "items/PgItms.h"
#include "items/PgVls.h"
#include "shell/qivPages.h"

void RegisterItemPages() {
    RegisterPage(qivtab::Items,
                 [](QWidget* owner, void* params) { return new TPgItems(owner, params); });
    RegisterPage(qivtab::Values,
                 [](QWidget* owner, void* params) { return new TPgValues(owner, params); });
    RegisterPage(qivtab::Images,
                 [](QWidget* owner, void* params) { return new TPgImages(owner, params); });
    RegisterPage(qivtab::Documents,
                 [](QWidget* owner, void* params) { return new TPgDocuments(owner, params); });
    RegisterCommand(qivcmd::ImportItems, [] { RunImportItems(); });
}
