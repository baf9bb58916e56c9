/*
 * Maps tab tags to page factories; registering a tag again replaces its factory, and an unknown
 * tag gives an empty one.
 */
#include "shell/qivPages.h"

#include <QHash>

namespace {
QHash<int, TChildFormFactory>& Registry() {
    // Created on first use, so registration also works during static initialization.
    static QHash<int, TChildFormFactory> registry;
    return registry;
}
}  // namespace

void RegisterPage(int tabTag, const TChildFormFactory& factory) {
    Registry()[tabTag] = factory;
}

TChildFormFactory PageFactory(int tabTag) {
    return Registry().value(tabTag);
}
