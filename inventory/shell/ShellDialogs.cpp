/*
 * Registers one page factory and four command handlers. Nothing is built at registration: each
 * lambda creates its page or runs its dialog only when called, so this must run before the first
 * of them is requested.
 */
#include "shell/ShellDialogs.h"

#include "shell/AboutDialog.h"
#include "shell/ConvertInventoryDialog.h"
#include "shell/CopyInventoryDialog.h"
#include "shell/InfoPage.h"
#include "shell/PageRegistry.h"
#include "shell/PreferencesDialog.h"

void RegisterShellDialogs() {
    RegisterPage(qivtab::Info, [](QWidget* owner, const TPageParams& params) {
        return new TInfoPage(owner, params);
    });
    RegisterCommand(qivcmd::Preferences, [] { RunPreferencesDialog(); });
    RegisterCommand(qivcmd::CopyInventory, [] { RunCopyInventoryDialog(); });
    RegisterCommand(qivcmd::ConvertInventory, [] { RunConvertInventoryDialog(); });
    RegisterCommand(qivcmd::About, [] { RunAboutBox(); });
}
