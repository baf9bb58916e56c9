#pragma once
// Where an attachment's copy lives. The copy name comes from the inventory file, which is
// outside input: only a plain file name inside the companion folder is ever used.
#include <QString>

struct TCopyLocation {
    QString Path;   // the copy in the folder; empty when refused
    QString Error;  // why the name is refused; empty when Path is set
};

// A copy name is plain when it names a file right inside its folder: not empty, not ".", no
// separator ("/" or "\"), no "..", no drive prefix, no NUL.
bool IsPlainCopyName(const QString& name);
// The path of copyName inside folder, or the reason it is refused (no folder, no name, a name
// that is not plain).
TCopyLocation LocateCopy(const QString& folder, const QString& copyName);
