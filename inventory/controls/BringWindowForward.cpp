#include "controls/BringWindowForward.h"

#include <QApplication>
#include <QWidget>

void BringWindowForward(QWidget* window) {
    if (window == nullptr)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!window->isVisible())
        window->show();
    QWidget* target = window;
    // A modal dialog open over the window is what the user has to answer first.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window && modal->isVisible() && modal->isEnabled())
        target = modal;
    window->raise();
    window->activateWindow();
    if (target != window) {
        target->raise();
        target->activateWindow();
    }
}
