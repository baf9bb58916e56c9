#pragma once
// Long work run on a worker thread while the window keeps painting: the one way the program
// waits for such work.
#include <functional>

class QWidget;

// Runs work on a worker thread and returns when it is done. Meanwhile the application keeps
// painting and running timers but takes no user input, `window` (when given) cannot be closed,
// and tick (when given) runs every tickMs on this thread, for a progress display.
void RunWithoutFreezing(QWidget* window, const std::function<void()>& work,
                        const std::function<void()>& tick = {}, int tickMs = 50);
