#pragma once
// The system beep of the edit controls, replaceable so that tests can count beeps.
#include <functional>

// Sounds the beep through the installed handler (QApplication::beep() by default).
void KorsBeep();
// Installs a handler; an empty one restores the system beep. Returns the previous handler.
std::function<void()> SetBeepHandler(std::function<void()> handler);
