#pragma once
// Bringing a window to the front when the first instance is asked to come forward.
class QWidget;

// Restores a minimised window, raises and activates it; a visible, enabled modal dialog that it
// has open is raised and activated instead.
void BringWindowForward(QWidget* window);
