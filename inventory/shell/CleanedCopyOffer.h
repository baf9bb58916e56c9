#pragma once
// What opening an inventory does with a file whose schema carries objects QIV never creates.
#include <QString>

// Reads the file's schema. Without foreign objects: true, file unchanged. With them: one box
// names them and offers a cleaned copy. Yes makes it (beside the file, with copies of the
// associated files, the file itself untouched) and gives its path in file; No refuses the file.
// False when the file is not to be opened (refused, or the copy failed: the Error box said why).
bool OfferCleanedCopy(QString& file);
