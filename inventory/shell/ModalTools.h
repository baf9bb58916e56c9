#pragma once
// Helpers of the small tool dialogs: one page, no tabs, a bold Close button; long work run off
// the main thread while the window keeps painting.
#include <functional>

class QWidget;
class TPageDialog;

// Hides OK, Reset and the tab bar; Cancel reads "Close" in bold.
void MakeCloseOnlyDialog(TPageDialog* dialog);
void SetBoldFont(QWidget* widget);

// Runs work on a worker thread and returns when it is done. Meanwhile the application keeps
// painting but takes no user input, and `window` cannot be closed.
void RunWithoutFreezing(QWidget* window, const std::function<void()>& work);
