#include "items/qivItemPages.h"

#include "items/PgItms.h"
#include "shell/qivPages.h"

void RegisterItemPages() {
    RegisterPage(qivtab::Items,
                 [](QWidget* owner, void* params) { return new TPgItems(owner, params); });
}
