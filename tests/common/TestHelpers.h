#pragma once
// A clean program state for one test: its own settings file and runtime folder in a temporary
// folder, default preferences, the storage layer started, dialogs answered by FakeDialogs and the
// shell's open verb and program starts recorded instead of run.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "common/FakeDialogs.h"

class QColor;

class TQivTestEnv final {
public:
    TQivTestEnv();
    ~TQivTestEnv();

    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString SettingsFile() const { return Path(QStringLiteral("QIV.ini")); }

    QTemporaryDir Dir;
    FakeDialogs Dialogs;
    QStringList ShellOpened;      // targets given to the shell's open verb
    QStringList ProgramsStarted;  // programs given to the explicit start
};

// Writes a small text file (for "not a database" cases and attached files).
void WriteTextFile(const QString& path, const QByteArray& content);
// The file bytes of a w x h picture of one colour in format ("BMP", "PNG", ...).
QByteArray PictureBytes(int w, int h, const char* format, const QColor& colour);

// What a run of the program itself gave: its exit code (-1 when it crashed or did not end within
// a minute) and what it printed.
struct TQivRun {
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
};
// Runs the built QIV without a display, so that a QIV that tried to open its window fails
// instead of answering, with its settings in ini and the variables of extra on top, in
// workingFolder when one is given.
TQivRun RunQivWithoutDisplay(const QStringList& args, const QString& ini,
                             const QProcessEnvironment& extra = QProcessEnvironment(),
                             const QString& workingFolder = QString());
