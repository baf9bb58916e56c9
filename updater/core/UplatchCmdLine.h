#pragma once
// `Uplatch --help` and `Uplatch --version`: answered on standard output, then the checker ends
// with 0, without a window or a display.
#include <QString>

// True when an argument is --help (or -h) or --version.
bool IsUplatchInfoCommand(int argc, char** argv);
// Prints the usage (for --help, which wins) or the versions and returns 0.
int RunUplatchInfoCommand(int argc, char** argv);

QString UplatchUsageText(const QString& programFile);
// "Uplatch <UplVersion>" as its configuration declares it to the update server, then the target
// program's name and the version read from its file, as a check would read them.
QString UplatchVersionText(const QString& programFile);
