#pragma once
// The hidden files that attachment copies are written to before they take their place, the
// files and folders an inventory copy stages beside its destination, and the removal of those
// that a copy cut off (the program killed, the power gone) left behind.
#include <QString>
#include <QStringList>

// The temporary name a copy to fileName is written under, beside it: "~" + fileName + ".part".
QString CopyTempName(const QString& fileName);

// A temporary file this young may belong to a copy that another instance is writing right now.
constexpr int kCopyLeftoverMinAgeSecs = 10 * 60;

// Removes from the documents and images folders the temporary files of copies that never
// finished: only the names this program makes there ("~ITM<item>-DOC<row>[.ext].part" in the
// documents folder, "-IMG" in the images folder), only plain files, only those not written to
// for kCopyLeftoverMinAgeSecs. Returns the paths removed.
QStringList RemoveCopyLeftovers(const QString& docsFolder, const QString& imagesFolder);

// Removes from folder what copies of an inventory (Copy / Back-Up, the cleaned copy) staged
// beside their destination and never finished: only the names they make there,
// "<name>.qivcopy-<hex>.tmp" and its "-journal", "-wal" and "-shm", files or staging folders
// (a link of such a name is removed itself, never followed), only those that nothing was
// written to for kCopyLeftoverMinAgeSecs. Returns the paths removed.
QStringList RemoveInventoryCopyLeftovers(const QString& folder);
