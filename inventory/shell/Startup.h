#pragma once
// The program's main routine: single-instance check, instance counting, splash, main window,
// event loop and a clean end, also on SIGTERM and SIGINT.
#include <QApplication>
#include <functional>

class QWidget;

// Catches what escapes an event handler and shows it in the Error box, so one failure never ends
// the program.
class TQivApplication final : public QApplication {
    Q_OBJECT

public:
    TQivApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs QIV: returns the process exit code. createMainWindow builds the main window (which reads
// its settings and calls RegisterFirstInstanceWindow); it is shown if it is not yet visible.
// A refused second start (another instance runs and AllowMultipleInstances is off) asks the first
// instance to come forward and returns 0 without calling createMainWindow.
int RunQiv(int& argc, char** argv, std::function<QWidget*()> createMainWindow);

// Called by the main window when it is created: in the first instance it stores a non-zero
// AppFirstInstanceHandle (flushed at once). In every instance the window becomes the one that a
// refused second start brings forward and that SIGTERM/SIGINT close.
void RegisterFirstInstanceWindow(QWidget* mainWindow);

// Closes the main window as the user would (its close writes the settings) and ends the event
// loop; what SIGTERM and SIGINT do.
void RequestShutdown();
