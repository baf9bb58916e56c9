/*
 * Begins, commits or rolls back through sqlite3_exec, with m_begun recording whether this guard
 * owns a transaction still open.
 */
#include "storage/WriteTransaction.h"

#include <sqlite3.h>

#include "storage/PreparedStatement.h"

TWriteTransaction::TWriteTransaction(TSQLite3Database* db) : m_db(db) {
    // Inside a transaction already (an import running), the statements join it.
    if (!sqlite3_get_autocommit(db->Handle()))
        return;
    if (sqlite3_exec(db->Handle(), "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_begun = true;
    else
        m_error = LastErrorMessage(db);
}

TWriteTransaction::~TWriteTransaction() {
    if (m_begun)
        sqlite3_exec(m_db->Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
}

bool TWriteTransaction::Commit() {
    // A guard that joined an outer transaction reports success here and leaves the commit to that
    // one; a failed begin reports false.
    if (!m_begun)
        return m_error.isEmpty();
    if (sqlite3_exec(m_db->Handle(), "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = LastErrorMessage(m_db);
        return false;
    }
    m_begun = false;
    return true;
}
