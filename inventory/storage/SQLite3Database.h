#pragma once
// A thin object layer over the SQLite 3 C library: one exception type carrying SQLite's message,
// UTF-16 <-> UTF-8 conversion, and a database object that owns the statements prepared on it.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <exception>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class ESQLite3Error : public std::exception {
public:
    explicit ESQLite3Error(const QString& message);
    const char* what() const noexcept override;
    const QString& Message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

class TSQLite3Statement;

// SQLite's defences for database files from elsewhere, set on every connection this program
// opens: SQLITE_DBCONFIG_DEFENSIVE on, SQLITE_DBCONFIG_TRUSTED_SCHEMA off.
void ApplyUntrustedFileDefences(sqlite3* handle);

class TSQLite3Database final {
public:
    TSQLite3Database() = default;
    ~TSQLite3Database();
    TSQLite3Database(const TSQLite3Database&) = delete;
    TSQLite3Database& operator=(const TSQLite3Database&) = delete;

    // Closes first; the file is created when absent. A failed open keeps SQLite's handle until
    // the next Close.
    void Open(const QString& fileName);
    // Opens an existing file that this connection will never write (its temp tables aside).
    void OpenReadOnly(const QString& fileName);
    // Frees every statement still prepared on this database (last first), then disconnects.
    void Close();
    // One or several statements separated by semicolons, run in one call.
    void Execute(const QString& sql);
    qint64 LastInsertRowId();
    // The caller owns the statement (delete it when done); Close frees the ones left over.
    TSQLite3Statement* Prepare(const QString& sql);

    bool IsConnected() const { return m_handle != nullptr; }
    sqlite3* Handle() const { return m_handle; }
    // Changes with every open: a handle's address may come back for a later connection, this
    // number never does.
    quint64 Generation() const { return m_generation; }
    int StatementCount() const { return static_cast<int>(m_statements.size()); }

    // Raises ESQLite3Error with SQLite's message for any code other than SQLITE_OK.
    void Check(int resultCode);
    // Raises ESQLite3Error when there is no connection.
    void CheckConnected() const;

    // How long a statement waits for another connection or program to release its lock before
    // it fails with "database is locked". A statement that meets a lock shortly after another
    // one gave up fails at once, so that a save of many rows never waits once per row.
    static constexpr int DefaultBusyTimeoutMs = 2000;
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeoutMs; }

private:
    static int BusyHandler(void* self, int attempt);
    void InstallBusyHandler();

    friend class TSQLite3Statement;
    void Attach(TSQLite3Statement* statement);
    void Detach(TSQLite3Statement* statement);

    sqlite3* m_handle = nullptr;
    quint64 m_generation = 0;
    std::vector<TSQLite3Statement*> m_statements;  // in order of preparation
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    std::chrono::steady_clock::time_point m_busyStart;
    std::chrono::steady_clock::time_point m_busyGaveUp;
};

class TSQLite3Statement final {
public:
    // Prepares the first statement of sql on owner; on failure nothing is left behind.
    TSQLite3Statement(TSQLite3Database* owner, const QString& sql);
    ~TSQLite3Statement();
    TSQLite3Statement(const TSQLite3Statement&) = delete;
    TSQLite3Statement& operator=(const TSQLite3Statement&) = delete;

    // Parameter indexes are 1-based.
    void BindInt(int index, int value);
    void BindInt64(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindText(int index, const QString& value);  // an empty string binds empty text
    void BindNull(int index);
    void BindBlob(int index, const void* data, int byteCount);

    // SQLite's result codes, unchecked: 100 a row is ready, 101 done.
    int Step();
    int Reset();

    // Column indexes are 0-based.
    int ColumnInt(int index);
    qint64 ColumnInt64(int index);
    double ColumnDouble(int index);
    QString ColumnText(int index);
    const void* ColumnBlob(int index);
    int ColumnBytes(int index);
    bool ColumnIsNull(int index);
    int ColumnCount();

    sqlite3_stmt* Handle() const { return m_handle; }
    TSQLite3Database* Owner() const { return m_owner; }

private:
    sqlite3_stmt* m_handle = nullptr;
    TSQLite3Database* m_owner = nullptr;
};
