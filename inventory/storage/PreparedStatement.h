#pragma once
// A statement a store prepares on first use and keeps for its life. The connection frees the
// statements still prepared on it when it closes; this holder notices that and never frees a
// statement twice.
#include <QString>

#include "storage/SQLite3Database.h"

class TPreparedStatement final {
public:
    TPreparedStatement() = default;
    ~TPreparedStatement() { Free(); }
    TPreparedStatement(const TPreparedStatement&) = delete;
    TPreparedStatement& operator=(const TPreparedStatement&) = delete;

    // The statement, prepared on db from sql when it is not prepared yet (or was lost with an
    // earlier connection). Raises ESQLite3Error when the preparation fails.
    TSQLite3Statement* Get(TSQLite3Database* db, const QString& sql);
    bool IsPrepared() const;
    TSQLite3Statement* operator->() const { return m_stmt; }
    TSQLite3Statement* Statement() const { return m_stmt; }
    void Free();

private:
    TSQLite3Database* m_db = nullptr;
    sqlite3* m_handle = nullptr;  // the connection the statement was prepared on
    quint64 m_generation = 0;     // and its open
    TSQLite3Statement* m_stmt = nullptr;
};

// SQLite's message for the last failure on db ("" without a connection).
QString LastErrorMessage(TSQLite3Database* db);

// Steps a write statement; true when SQLite reports done. The statement is reset either way and
// message (when given) receives SQLite's text of a failure.
bool StepDone(TSQLite3Statement* statement, QString* message = nullptr);
