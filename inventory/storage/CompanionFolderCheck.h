#pragma once
// Whether a companion folder is its inventory's own. A folder that is a link, or that is the
// folder another inventory's name gives, holds files that are not this inventory's to replace
// or delete: they are read and viewed there, never written or deleted.
#include <QString>

// Empty when files may be written and deleted in folder (a documents or images folder, named
// from its inventory's path), or when it does not exist yet; else the message that refuses it.
QString CompanionFolderRefusal(const QString& folder);
