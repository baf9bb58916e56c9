#pragma once
// The help collection the help window works on. The search index is written beside the
// collection, so the engine needs a collection file it may write: a per-user copy of the one
// installed with the books, in the user's cache folder (one folder per installed collection, so
// that a build tree and an installed QIV never disturb each other's copy).
#include <QString>

namespace qivhelp {

// The per-user copy of the installed collection. It is made afresh, and its search index
// dropped, when there is none yet, when the installed collection is another build than the
// one copied, or when fresh is true (a copy that would not open). Empty when the installed
// collection is missing or no copy could be written.
QString WorkingCollection(const QString& installedCollection, bool fresh = false);

}  // namespace qivhelp
