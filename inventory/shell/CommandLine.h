#pragma once
// `QIV --help` and `QIV --version`: answered on standard output, then the program ends with 0,
// without a window, a display or becoming a running instance (the main routine checks first).
#include <QString>

// True when an argument is --help (or -h) or --version.
bool IsInfoCommand(int argc, char** argv);
// Prints the usage (for --help, which wins) or the version and returns 0.
int RunInfoCommand(int argc, char** argv);

// The texts printed. The usage ends with where this copy finds its settings, help and Uplatch.
QString QivUsageText();
// "QIV <file version>" and the copyright, from the version strings carried in the program file
// (the ones the update checker reads).
QString QivVersionText();
