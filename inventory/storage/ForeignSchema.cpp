/*
 * Reads an SQLite schema table, picks out the entries that did not come from this program, and can
 * describe or drop them. The reader that takes an SQLite handle does the sorting, and the other
 * readers lead to it after checking that there is something to read. The Kind text set there is
 * the link between the steps: it selects the DROP statement, decides the order of dropping and is
 * printed in the user's notice. A new kind therefore needs a matching entry in both DropStatement
 * and the loop of DropForeignObjects, or the final re-read will report it as still there.
 */
#include "storage/ForeignSchema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "storage/CheckSession.h"
#include "storage/InventoryDatabase.h"
#include "storage/InventoryScripts.h"
#include "storage/SQLite3Database.h"

namespace {

// This program's own lookup indexes by name, each with the SQL the schema keeps for it (SQLite
// drops the "IF NOT EXISTS"): an index of that name made otherwise is not ours.
const QHash<QString, QString>& OwnIndexes() {
    // Built once, on first use, from the statements that create the indexes, so the two cannot
    // drift apart. A statement without the marker is skipped, and its index would then count as
    // foreign.
    static const QHash<QString, QString> indexes = [] {
        QHash<QString, QString> own;
        const QString marker = QStringLiteral("IF NOT EXISTS ");
        for (QString statement : InventoryIndexStatements()) {
            const int at = statement.indexOf(marker, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            // With "CREATE INDEX IF NOT EXISTS idxA ON tblX(Y)" the marker is at 13. Removing its
            // 14 characters leaves "CREATE INDEX idxA ON tblX(Y)", so the name now starts at 13
            // and runs to the next space. The cut must come before the insert, which relies on
            // that position.
            statement.remove(at, marker.size());
            own.insert(statement.mid(at).section(QLatin1Char(' '), 0, 0), statement.simplified());
        }
        return own;
    }();
    return indexes;
}

// The name alone is not enough: the SQL must match too, apart from case. The caller passes sql
// already simplified, as the stored text is, so differences in spacing do not count.
bool IsOwnIndex(const QString& name, const QString& sql) {
    const auto own = OwnIndexes().constFind(name);
    return own != OwnIndexes().constEnd() && own->compare(sql, Qt::CaseInsensitive) == 0;
}

QString ColumnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, because sqlite3_column_bytes then counts the UTF-8
    // bytes of that text. A NULL column gives a null pointer and so an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), bytes) : QString();
}

// Names come from the file and may hold quotes themselves. Doubling them keeps the whole name one
// identifier: a"b becomes "a""b".
QString Quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The "main." prefix keeps the drop away from temp objects of the same name. IF EXISTS lets it
// succeed for an object that went along with an earlier drop. Virtual tables have no DROP form of
// their own and take the last line.
QString DropStatement(const TForeignObject& object) {
    if (object.Kind == QLatin1String("trigger"))
        return QStringLiteral("DROP TRIGGER IF EXISTS main.") + Quoted(object.Name);
    if (object.Kind == QLatin1String("view"))
        return QStringLiteral("DROP VIEW IF EXISTS main.") + Quoted(object.Name);
    if (object.Kind == QLatin1String("index"))
        return QStringLiteral("DROP INDEX IF EXISTS main.") + Quoted(object.Name);
    return QStringLiteral("DROP TABLE IF EXISTS main.") + Quoted(object.Name);
}

}  // namespace

TForeignObjects ForeignSchemaObjects(sqlite3* db) {
    TForeignObjects found;
    if (!db)
        return found;
    sqlite3_stmt* statement = nullptr;
    // Reading the schema table runs nothing the file carries.
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_master", -1,
                           &statement, nullptr) != SQLITE_OK) {
        // Copied into a QString at once, since later SQLite calls may overwrite the buffer behind
        // sqlite3_errmsg.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        throw ESQLite3Error(QStringLiteral("SQLite3 error: %1").arg(message));
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString type = ColumnText(statement, 0);
        const QString name = ColumnText(statement, 1);
        const QString table = ColumnText(statement, 2);
        const QString sql = ColumnText(statement, 3).simplified();
        // Kind stays empty for ordinary tables, SQLite's own indexes and this program's indexes,
        // and an empty Kind keeps the entry out of the list.
        TForeignObject object{QString(), name, QString()};
        if (type == QLatin1String("trigger")) {
            object.Kind = type;
            object.Table = table;
        } else if (type == QLatin1String("view")) {
            object.Kind = type;
        } else if (type == QLatin1String("table") &&
                   sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive)) {
            object.Kind = QStringLiteral("virtual table");
        } else if (type == QLatin1String("index") && !sql.isEmpty() && !IsOwnIndex(name, sql)) {
            // Indexes without SQL are SQLite's own, made for UNIQUE and PRIMARY KEY columns.
            object.Kind = type;
            object.Table = table;
        }
        if (!object.Kind.isEmpty())
            found << object;
    }
    sqlite3_finalize(statement);
    return found;
}

// A null or unconnected database gives an empty list, the same answer as one without foreign
// objects.
TForeignObjects ForeignSchemaObjects(TSQLite3Database* db) {
    return db && db->IsConnected() ? ForeignSchemaObjects(db->Handle()) : TForeignObjects();
}

// A file without the SQLite header also gives an empty list, so an empty result does not prove
// that the file is an inventory.
TForeignObjects ForeignSchemaObjectsOfFile(const QString& file) {
    // Opening a missing file would create it.
    if (!QFileInfo(file).isFile() || !HasSQLiteHeader(file))
        return {};
    TCheckSession check(file);
    return ForeignSchemaObjects(check.DB());
}

QString ForeignObjectLines(const TForeignObjects& objects) {
    QStringList lines;
    for (const TForeignObject& object : objects) {
        QString line = QStringLiteral("    ") + object.Kind + QStringLiteral(" \"") + object.Name +
                       QLatin1Char('"');
        if (!object.Table.isEmpty())
            line += QStringLiteral(" on table ") + object.Table;
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString ForeignObjectsNotice(const QString& file, const TForeignObjects& objects) {
    return QStringLiteral("The inventory file\r\n") + QDir::toNativeSeparators(file) +
           QStringLiteral("\r\nholds objects that ") + InventoryAppName +
           QStringLiteral(" never creates:\r\n\r\n") + ForeignObjectLines(objects) +
           QStringLiteral(
               "\r\n\r\nThey were made by someone else, and QIV cannot tell what they do: "
               "a trigger runs whenever the inventory is saved, and could change or delete "
               "its data.");
}

// Stops at the first failed drop and returns its text; drops made before it are not rolled back
// here. Reading the schema can throw ESQLite3Error, which callers must handle besides the returned
// text.
QString DropForeignObjects(sqlite3* db) {
    // Triggers and views first: they may name the tables and indexes that go after them.
    const TForeignObjects objects = ForeignSchemaObjects(db);
    for (const QString& kind : {QStringLiteral("trigger"), QStringLiteral("view"),
                                QStringLiteral("index"), QStringLiteral("virtual table")}) {
        for (const TForeignObject& object : objects) {
            if (object.Kind != kind)
                continue;
            const QByteArray sql = DropStatement(object).toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" (") + object.Kind +
                       QStringLiteral(" \"") + object.Name + QStringLiteral("\")");
        }
    }
    // The schema is read again because IF EXISTS also reports success when nothing was dropped.
    const TForeignObjects left = ForeignSchemaObjects(db);
    if (!left.isEmpty())
        return QStringLiteral("still there:\r\n") + ForeignObjectLines(left);
    return QString();
}
