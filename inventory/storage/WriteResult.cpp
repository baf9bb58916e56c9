/*
 * Steps a prepared write once and turns SQLite's outcome into a TWriteResult.
 */
#include "storage/WriteResult.h"

#include <sqlite3.h>

#include "storage/PreparedStatement.h"

TWriteResult RunWrite(TSQLite3Database* db, TSQLite3Statement* statement, bool expectChange) {
    if (statement->Step() != SQLITE_DONE) {
        // Read before Reset, since later calls on the connection may replace the message.
        const QString reason = LastErrorMessage(db);
        statement->Reset();
        return TWriteResult::Fail(reason);
    }
    statement->Reset();
    if (expectChange && sqlite3_changes(db->Handle()) == 0)
        return TWriteResult::Gone();
    return {};
}
