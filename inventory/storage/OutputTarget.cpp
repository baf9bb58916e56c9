#include "storage/OutputTarget.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Platform.h"
#include "storage/InventoryDatabase.h"

namespace {

// The database whose journal path is, when path names one: "Home.db3-wal" gives "Home.db3".
QString JournalOwner(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QLatin1String end(suffix);
        if (!path.endsWith(end))
            continue;
        const QString owner = path.left(path.size() - end.size());
        if (QFileInfo(owner).isFile() && HasSQLiteHeader(owner))
            return owner;
    }
    return QString();
}

}  // namespace

TOutputTarget InspectOutputTarget(const QString& output) {
    TOutputTarget target;
    if (output.isEmpty())
        return target;
    // Links followed: what gets replaced is the file the name leads to.
    const QString path = platform::ResolvedPath(QFileInfo(output).absoluteFilePath());
    // Writing a journal's name, there or not yet, would hand SQLite a journal of ours.
    const QString owner = JournalOwner(path);
    if (!owner.isEmpty()) {
        target.Kind = TOutputTargetKind::Journal;
        target.Database = owner;
        return target;
    }
    if (!QFileInfo(path).isFile() || !HasSQLiteHeader(path))
        return target;
    try {
        target.Kind =
            IsInventoryFile(path) ? TOutputTargetKind::Inventory : TOutputTargetKind::Database;
    } catch (const ESQLite3Error& e) {
        // Locked by a writer or damaged: what it holds cannot be told, so it counts as precious.
        target.Kind = TOutputTargetKind::UnreadableBase;
        target.Reason = e.Message();
    }
    return target;
}

QString OutputTargetRefusal(const QString& output, const TOutputTarget& target) {
    const QString name = QDir::toNativeSeparators(output);
    switch (target.Kind) {
        case TOutputTargetKind::Free:
        case TOutputTargetKind::Database:
            return QString();
        case TOutputTargetKind::Inventory:
            return name + QStringLiteral(" is a QIV inventory.");
        case TOutputTargetKind::Journal:
            return name + QStringLiteral(" is a journal file of the database ") +
                   QDir::toNativeSeparators(target.Database) + QLatin1Char('.');
        case TOutputTargetKind::UnreadableBase:
            break;
    }
    return name + QStringLiteral(" is a database that could not be read (") + target.Reason +
           QStringLiteral(").");
}
