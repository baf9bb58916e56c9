/*
 * Hands the shell a factory for the info page and handlers for four commands; a page or dialog
 * comes into being only when its lambda is called, not during registration.
 */
#include "shell/qivShellDialogs.h"

#include "shell/DlgAppAbout.h"
#include "shell/DlgDBCnvrt.h"
#include "shell/DlgDBCpy.h"
#include "shell/DlgPrf.h"
#include "shell/PgInfo.h"
#include "shell/qivPages.h"

void RegisterShellDialogs() {
    RegisterPage(qivtab::Info,
                 [](QWidget* owner, void* params) { return new TPgAppInfo(owner, params); });
    RegisterCommand(qivcmd::Preferences, [] { RunPreferencesDialog(); });
    RegisterCommand(qivcmd::CopyInventory, [] { RunCopyInventoryDialog(); });
    RegisterCommand(qivcmd::ConvertInventory, [] { RunConvertInventoryDialog(); });
    RegisterCommand(qivcmd::About, [] { RunAboutBox(); });
}
