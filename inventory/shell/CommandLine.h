#pragma once
// `QIV --help` and `QIV --version`: answered on standard output, then the program ends with 0,
// without a window, a display or becoming a running instance (the main routine checks first).
// An option QIV does not know ends the program the same way, with the usage on standard error
// and 2, before anything else is looked at.
#include <QString>
#include <QStringList>

// The first argument (program name left out) that starts with "-" and is none of QIV's options
// nor Qt's own (-platform, -style, -session, ...; their values are skipped); empty when none.
// --output, --format and --force are known only beside --export-report.
QString UnknownOption(const QStringList& arguments);
bool HasUnknownOption(int argc, char** argv);
// Prints "Unknown option: X" and the usage on standard error and returns 2.
int RunUnknownOption(int argc, char** argv);

// True when an argument is --help (or -h) or --version.
bool IsInfoCommand(int argc, char** argv);
// Prints the usage (for --help, which wins) or the version and returns 0.
int RunInfoCommand(int argc, char** argv);

// The texts printed. The usage ends with where this copy finds its settings, help and Uplatch.
QString QivUsageText();
// "QIV <file version>" and the copyright, from the version strings carried in the program file
// (the ones the update checker reads).
QString QivVersionText();
