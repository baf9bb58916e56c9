/*
 * Ties the items subsystem to the shell: one factory per tab, which builds the page for the owner
 * and parameters it is handed, and the import command.
 */
#include "items/ItemPages.h"

#include "items/DocumentsPage.h"
#include "items/ImagesPage.h"
#include "items/ImportItemsDialog.h"
#include "items/ItemRowDrops.h"
#include "items/ItemsPage.h"
#include "items/ValuesPage.h"
#include "shell/PageRegistry.h"

void RegisterItemPages() {
    RegisterPage(qivtab::Items, [](QWidget* owner, const TPageParams& params) {
        // The drop handler made below takes the grid as its parent, so its pointer need not be
        // kept.
        auto* page = new TItemsPage(owner, params);
        // Pictures and documents dropped on an item's row attach to that item.
        new TItemRowDrops(page->Grid1);
        return page;
    });
    RegisterPage(qivtab::Values, [](QWidget* owner, const TPageParams& params) {
        return new TValuesPage(owner, params);
    });
    RegisterPage(qivtab::Images, [](QWidget* owner, const TPageParams& params) {
        return new TImagesPage(owner, params);
    });
    RegisterPage(qivtab::Documents, [](QWidget* owner, const TPageParams& params) {
        return new TDocumentsPage(owner, params);
    });
    RegisterCommand(qivcmd::ImportItems, [] { RunImportItems(); });
}
