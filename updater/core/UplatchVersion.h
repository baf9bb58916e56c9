#pragma once
// Reads a program's FileVersion from its file without running it. Programs of this family carry
// a NUL-terminated marker "<NAME>-VERSION-INFO:" followed by "Key=Value;" pairs.
#include <QString>

// The FileVersion string of `file`; empty when the file cannot be read or carries no marker.
QString ReadFileVersion(const QString& file);
