/*
 * Keeps one prepared statement per holder and prepares it again when the database or its
 * connection handle has changed.
 */
#include "reftables/qivRefStmt.h"

#include <sqlite3.h>

bool TRefStatement::IsPrepared() const {
    return m_stmt && m_db && m_db->IsConnected() && m_db->Handle() == m_handle;
}

// The SQL text is ignored while the statement is still prepared on db, so a holder must serve one
// text only.
TSQLite3Statement* TRefStatement::Get(TSQLite3Database* db, const QString& sql) {
    if (IsPrepared() && m_db == db)
        return m_stmt;
    Free();
    m_stmt = db->Prepare(sql);
    m_db = db;
    m_handle = db->Handle();
    return m_stmt;
}

void TRefStatement::Free() {
    // A statement whose connection was closed went with it.
    if (IsPrepared())
        delete m_stmt;
    m_stmt = nullptr;
    m_db = nullptr;
    m_handle = nullptr;
}

bool StepDone(TSQLite3Statement* statement, QString* message) {
    const bool done = statement->Step() == SQLITE_DONE;
    if (!done && message)
        *message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement->Handle())));
    statement->Reset();
    return done;
}
