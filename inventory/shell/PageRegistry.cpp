/*
 * Keeps page factories and command handlers in two maps, filled at start-up and looked up by
 * number.
 */
#include "shell/PageRegistry.h"

#include <QHash>

namespace {
// Built on first use, so registering works even during static initialisation.
QHash<int, TRegisteredPageFactory>& Registry() {
    static QHash<int, TRegisteredPageFactory> registry;
    return registry;
}

QHash<int, TCommandHandler>& Commands() {
    static QHash<int, TCommandHandler> commands;
    return commands;
}
}  // namespace

void RegisterPage(int tabTag, const TRegisteredPageFactory& factory) {
    Registry()[tabTag] = factory;
}

TRegisteredPageFactory PageFactory(int tabTag) {
    // An unknown tag yields an empty function without adding an entry.
    return Registry().value(tabTag);
}

void RegisterCommand(qivcmd::Command command, const TCommandHandler& handler) {
    Commands()[command] = handler;
}

bool RunCommand(qivcmd::Command command) {
    const TCommandHandler handler = Commands().value(command);
    if (!handler)
        return false;
    handler();
    return true;
}
