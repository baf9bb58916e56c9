/*
 * Keeps a prepared statement for as long as the connection it was made on stays open. Get and Free
 * both rely on IsPrepared, so a statement lost with its connection is replaced, not deleted again.
 * StepDone runs writes and turns a failure into text.
 */
#include "storage/PreparedStatement.h"

#include <sqlite3.h>

// A reopened connection may get the same handle address again, so the generation is compared too.
bool TPreparedStatement::IsPrepared() const {
    return m_stmt && m_db && m_db->IsConnected() && m_db->Handle() == m_handle &&
           m_db->Generation() == m_generation;
}

// While a statement is held sql is ignored, so one holder must serve one SQL text.
TSQLite3Statement* TPreparedStatement::Get(TSQLite3Database* db, const QString& sql) {
    if (IsPrepared() && m_db == db)
        return m_stmt;
    Free();
    m_stmt = db->Prepare(sql);
    m_db = db;
    m_handle = db->Handle();
    m_generation = db->Generation();
    return m_stmt;
}

void TPreparedStatement::Free() {
    // A statement whose connection was closed went with it.
    if (IsPrepared())
        delete m_stmt;
    m_stmt = nullptr;
    m_db = nullptr;
    m_handle = nullptr;
    m_generation = 0;
}

QString LastErrorMessage(TSQLite3Database* db) {
    if (!db || !db->Handle())
        return QString();
    return QString::fromUtf8(sqlite3_errmsg(db->Handle()));
}

bool StepDone(TSQLite3Statement* statement, QString* message) {
    const bool done = statement->Step() == SQLITE_DONE;
    if (!done && message)
        *message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement->Handle())));
    statement->Reset();
    return done;
}
