#pragma once
// The update address in the update checker's configuration (Uplatch.dat beside the checker).
// Without one the checker can only say that it has nowhere to look, so no automatic check starts.
#include <QString>

// The configuration beside qiv::UplatchProgram(): the checker's name with ".dat".
QString UpdateCheckerConfigFile();
// True when the file gives both UplatchInfoURLPath and UplatchInfoURLName, read as the checker
// reads them: name=value lines, names in any case, the first line of a name wins, the value
// trimmed. False when either is empty or the file cannot be read.
bool UpdateAddressSet(const QString& configFile);
