#pragma once
// The help collection the help window works on. The search index is written beside the
// collection, so the engine needs a collection file it may write: a per-user copy of the one
// installed with the books, in the user's cache folder.
#include <QString>

namespace qivhelp {

// The per-user copy of the installed collection, made when there is none for this build of the
// books (a copy of another build is removed); empty when the installed one is missing or no
// copy could be written.
QString WorkingCollection(const QString& installedCollection);

}  // namespace qivhelp
