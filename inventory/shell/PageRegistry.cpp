#include "shell/PageRegistry.h"

#include <QHash>

namespace {
QHash<int, TChildFormFactory>& Registry() {
    static QHash<int, TChildFormFactory> registry;
    return registry;
}

QHash<int, TCommandHandler>& Commands() {
    static QHash<int, TCommandHandler> commands;
    return commands;
}
}  // namespace

void RegisterPage(int tabTag, const TChildFormFactory& factory) {
    Registry()[tabTag] = factory;
}

TChildFormFactory PageFactory(int tabTag) {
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
