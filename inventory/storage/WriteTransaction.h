#pragma once
// A write transaction on one connection for as long as the guard lives: BEGIN IMMEDIATE takes
// the write lock at once (waiting the connection's busy time for another program), so what is
// read inside it cannot change before the write that depends on it. Rolled back unless
// committed.
#include <QString>

class TSQLite3Database;

class TWriteTransaction final {
public:
    explicit TWriteTransaction(TSQLite3Database* db);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;

    // False with SQLite's text when the transaction could not begin (another program's lock).
    bool Begun() const { return m_begun; }
    const QString& Error() const { return m_error; }
    // False with SQLite's text in Error when the commit failed (then rolled back).
    bool Commit();

private:
    TSQLite3Database* m_db;
    bool m_begun = false;
    QString m_error;
};
