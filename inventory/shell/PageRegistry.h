#pragma once
// The page each main-window tab shows, registered by tab tag so the main window does not need
// to know the page classes (the program's main routine and the tests register them).
#include <functional>

#include "shell/TabbedPageHost.h"

namespace qivtab {
constexpr int Items = 2318;
constexpr int Values = 2350;
constexpr int Images = 2317;
constexpr int Documents = 2311;
constexpr int Reports = 2330;
constexpr int Info = 2176;
}  // namespace qivtab

// Makes the page of a main-window tab from the open inventory's connection and table.
using TRegisteredPageFactory = std::function<TPage*(QWidget* owner, const TPageParams& params)>;

void RegisterPage(int tabTag, const TRegisteredPageFactory& factory);
// The factory for the tab, or an empty function when no page is registered yet.
TRegisteredPageFactory PageFactory(int tabTag);

// Main-window commands whose dialogs live in the page folders above the shell. Each folder
// registers its handlers at start-up (as it registers its pages); an unregistered command
// does nothing.
namespace qivcmd {
enum Command {
    Preferences,
    ReferenceTables,
    ImportRefValues,
    CopyInventory,
    ConvertInventory,
    About,
    ImportItems,
};
}  // namespace qivcmd

using TCommandHandler = std::function<void()>;
void RegisterCommand(qivcmd::Command command, const TCommandHandler& handler);
// Runs the command's handler; returns false when none is registered.
bool RunCommand(qivcmd::Command command);
