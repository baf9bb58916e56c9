#pragma once
// A statement a reference page prepares on first use and keeps for its life. Closing the
// connection frees the statements still prepared on it; the holder notices and never frees one
// twice.
#include <QString>

#include "storage/korsSQLite3Wrap.h"

class TRefStatement final {
public:
    TRefStatement() = default;
    ~TRefStatement() { Free(); }
    TRefStatement(const TRefStatement&) = delete;
    TRefStatement& operator=(const TRefStatement&) = delete;

    // The statement, prepared on db from sql unless it is prepared there already. Raises
    // ESQLite3Error when the preparation fails.
    TSQLite3Statement* Get(TSQLite3Database* db, const QString& sql);
    bool IsPrepared() const;
    void Free();

private:
    TSQLite3Database* m_db = nullptr;
    sqlite3* m_handle = nullptr;  // the connection the statement was prepared on
    TSQLite3Statement* m_stmt = nullptr;
};

// Steps a write statement; true when SQLite reports done. The statement is reset either way and
// message receives SQLite's text of a failure.
bool StepDone(TSQLite3Statement* statement, QString* message = nullptr);
