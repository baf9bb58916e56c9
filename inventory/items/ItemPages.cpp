#include "items/ItemPages.h"

#include "items/ImportItemsDialog.h"
#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "items/ItemsPage.h"
#include "items/ValuesPage.h"
#include "shell/PageRegistry.h"

void RegisterItemPages() {
    RegisterPage(qivtab::Items,
                 [](QWidget* owner, void* params) { return new TItemsPage(owner, params); });
    RegisterPage(qivtab::Values,
                 [](QWidget* owner, void* params) { return new TValuesPage(owner, params); });
    RegisterPage(qivtab::Images,
                 [](QWidget* owner, void* params) { return new TImagesPage(owner, params); });
    RegisterPage(qivtab::Documents,
                 [](QWidget* owner, void* params) { return new TDocumentsPage(owner, params); });
    RegisterCommand(qivcmd::ImportItems, [] { RunImportItems(); });
}
