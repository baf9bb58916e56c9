/*
 * Holds one process-wide handler in a function-local static; an empty handler means the beep goes
 * to QApplication, and installing one hands back the last.
 */
#include "controls/Beep.h"

#include <QApplication>
#include <utility>

namespace {

std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void KorsBeep() {
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
    return std::exchange(beepHandler(), std::move(handler));
}
