/*
 * Wraps a SQLite connection and its prepared statements, turning failed calls into ESQLite3Error
 * through Check, except for Step and Reset, which hand back the raw result code. Opening installs
 * the defences and a busy handler on the new handle. A statement attaches itself to its database
 * once prepared and detaches when destroyed, so Close can free the leftovers before it
 * disconnects. Binding and stepping go straight to SQLite.
 */
#include "storage/SQLite3Database.h"

#include <sqlite3.h>

#include <algorithm>

#include "storage/OpenDatabaseFiles.h"

namespace {

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

// The first open gets 1, so generation 0 means a database object that was never opened.
quint64 NextGeneration() {
    static quint64 last = 0;
    return ++last;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
ESQLite3Error::ESQLite3Error(const QString& message)
    : m_message(message), m_utf8(message.toUtf8()) {}

const char* ESQLite3Error::what() const noexcept {
    return m_utf8.constData();
}

// ---------------------------------------------------------------------------------------------
TSQLite3Database::~TSQLite3Database() {
    Close();
}

void ApplyUntrustedFileDefences(sqlite3* handle) {
    if (!handle)
        return;
    // An inventory may come from anyone: its schema (triggers, views, defaults) must not call
    // functions with side effects or reach virtual tables, and no SQL may corrupt the file.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

void TSQLite3Database::Open(const QString& fileName) {
    Close();
    m_generation = NextGeneration();
    const int rc = sqlite3_open(Utf8(fileName).constData(), &m_handle);
    NoteDatabaseOpened(m_handle);
    ApplyUntrustedFileDefences(m_handle);
    InstallBusyHandler();
    // Checked last because the error text is read from m_handle, which a failed open normally
    // still provides.
    Check(rc);
}

void TSQLite3Database::OpenReadOnly(const QString& fileName) {
    Close();
    m_generation = NextGeneration();
    const int rc =
        sqlite3_open_v2(Utf8(fileName).constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr);
    NoteDatabaseOpened(m_handle);
    ApplyUntrustedFileDefences(m_handle);
    InstallBusyHandler();
    Check(rc);
}

void TSQLite3Database::SetBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = qMax(0, milliseconds);
}

void TSQLite3Database::InstallBusyHandler() {
    // Forgets an earlier give-up, so the first lock met on the new connection gets the full wait.
    m_busyGaveUp = std::chrono::steady_clock::time_point();
    if (m_handle)
        sqlite3_busy_handler(m_handle, &TSQLite3Database::BusyHandler, this);
}

// SQLite calls this each time a lock blocks it, with attempt counting from 0 for each new wait;
// returning 1 tries again, 0 lets the statement fail as busy. A timeout of 0 gives up on the first
// call.
int TSQLite3Database::BusyHandler(void* self, int attempt) {
    using namespace std::chrono;
    auto* db = static_cast<TSQLite3Database*>(self);
    const steady_clock::time_point now = steady_clock::now();
    const milliseconds timeout(db->m_busyTimeoutMs);
    if (attempt == 0) {
        db->m_busyStart = now;
        // The lock is still held by whoever made the last statement give up: fail at once.
        if (db->m_busyGaveUp != steady_clock::time_point() && now - db->m_busyGaveUp < timeout) {
            // Renewing the time stretches the quiet period. With a timeout of 2000 ms, a give-up
            // at 0 makes a statement blocked at 1500 fail at once, and one at 3000 as well, being
            // only 1500 after the last failure.
            db->m_busyGaveUp = now;
            return 0;
        }
    }
    const auto waited = duration_cast<milliseconds>(now - db->m_busyStart);
    if (waited >= timeout) {
        db->m_busyGaveUp = now;
        return 0;
    }
    // Short naps first: most locks are a few milliseconds of another program's commit.
    const int nap = qMin<qint64>(attempt < 5 ? 5 : 25, (timeout - waited).count());
    sqlite3_sleep(qMax(1, nap));
    return 1;
}

void TSQLite3Database::Close() {
    if (!m_handle)
        return;
    // Each statement's destructor takes it off the list.
    while (!m_statements.empty()) delete m_statements.back();
    NoteDatabaseClosed(m_handle);
    // sqlite3_close refuses to close while statements are unfinalized, hence the loop above comes
    // first.
    sqlite3_close(m_handle);
    m_handle = nullptr;
}

// SQLite stops at the first statement that fails; the ones before it have already run, and stay in
// effect unless a surrounding transaction is rolled back.
void TSQLite3Database::Execute(const QString& sql) {
    CheckConnected();
    Check(sqlite3_exec(m_handle, Utf8(sql).constData(), nullptr, nullptr, nullptr));
}

qint64 TSQLite3Database::LastInsertRowId() {
    CheckConnected();
    return sqlite3_last_insert_rowid(m_handle);
}

TSQLite3Statement* TSQLite3Database::Prepare(const QString& sql) {
    return new TSQLite3Statement(this, sql);
}

// The message is that of the connection's most recent failure, so call this directly after the
// SQLite call that returned resultCode, before another call replaces it.
void TSQLite3Database::Check(int resultCode) {
    if (resultCode == SQLITE_OK)
        return;
    // Without a handle (out of memory at open) SQLite still answers with a generic text.
    throw ESQLite3Error(
        QStringLiteral("SQLite3 error: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_handle))));
}

void TSQLite3Database::CheckConnected() const {
    if (!m_handle)
        throw ESQLite3Error(QStringLiteral("SQLite3 error: database is not connected."));
}

void TSQLite3Database::Attach(TSQLite3Statement* statement) {
    m_statements.push_back(statement);
}

void TSQLite3Database::Detach(TSQLite3Statement* statement) {
    auto it = std::find(m_statements.begin(), m_statements.end(), statement);
    if (it != m_statements.end())
        m_statements.erase(it);
}

// ---------------------------------------------------------------------------------------------
TSQLite3Statement::TSQLite3Statement(TSQLite3Database* owner, const QString& sql) : m_owner(owner) {
    // Raises before SQLite is handed a null connection.
    owner->CheckConnected();
    const int rc =
        sqlite3_prepare_v2(owner->Handle(), Utf8(sql).constData(), -1, &m_handle, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run for a constructor that throws: free the handle here.
        sqlite3_finalize(m_handle);
        m_handle = nullptr;
        owner->Check(rc);
    }
    // Attached only once prepared, so the list never holds a statement whose constructor threw.
    owner->Attach(this);
}

// Leaving the owner's list first keeps Close from deleting the statement twice. Close deletes
// whatever is still listed, so a pointer kept beyond it dangles.
TSQLite3Statement::~TSQLite3Statement() {
    if (m_owner)
        m_owner->Detach(this);
    sqlite3_finalize(m_handle);
    m_handle = nullptr;
}

// As with the other binds, SQLite refuses a value while the statement is stepped and not yet
// Reset, and Check raises.
void TSQLite3Statement::BindInt(int index, int value) {
    m_owner->Check(sqlite3_bind_int(m_handle, index, value));
}

void TSQLite3Statement::BindInt64(int index, qint64 value) {
    m_owner->Check(sqlite3_bind_int64(m_handle, index, value));
}

void TSQLite3Statement::BindDouble(int index, double value) {
    m_owner->Check(sqlite3_bind_double(m_handle, index, value));
}

void TSQLite3Statement::BindText(int index, const QString& value) {
    const QByteArray utf8 = Utf8(value);
    // A null pointer would bind NULL; an empty text must stay an empty text.
    static const char empty[] = "";
    const char* bytes = utf8.isEmpty() ? empty : utf8.constData();
    // The length is in UTF-8 bytes, not characters. SQLITE_TRANSIENT makes SQLite copy them, as
    // utf8 is gone when this returns.
    m_owner->Check(
        sqlite3_bind_text(m_handle, index, bytes, static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void TSQLite3Statement::BindNull(int index) {
    m_owner->Check(sqlite3_bind_null(m_handle, index));
}

// A null data pointer binds NULL, whatever byteCount says; the bytes are copied, so the caller may
// free them at once.
void TSQLite3Statement::BindBlob(int index, const void* data, int byteCount) {
    m_owner->Check(sqlite3_bind_blob(m_handle, index, data, byteCount, SQLITE_TRANSIENT));
}

int TSQLite3Statement::Step() {
    return sqlite3_step(m_handle);
}

// Makes the statement ready to run again but keeps its bound values. The result repeats the error
// of the last Step, if it failed.
int TSQLite3Statement::Reset() {
    return sqlite3_reset(m_handle);
}

int TSQLite3Statement::ColumnInt(int index) {
    return sqlite3_column_int(m_handle, index);
}

// NULL reads as 0, as in the other number readers; ColumnIsNull tells the two apart.
qint64 TSQLite3Statement::ColumnInt64(int index) {
    return sqlite3_column_int64(m_handle, index);
}

double TSQLite3Statement::ColumnDouble(int index) {
    return sqlite3_column_double(m_handle, index);
}

QString TSQLite3Statement::ColumnText(int index) {
    // Text first, then its byte count: the count then describes the UTF-8 form just made.
    const unsigned char* text = sqlite3_column_text(m_handle, index);
    const int bytes = sqlite3_column_bytes(m_handle, index);
    // NULL and empty text both come back as a null QString.
    if (bytes <= 0 || !text)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

// The pointer belongs to SQLite and holds only until the next Step, Reset or destruction of the
// statement, so copy the bytes before that.
const void* TSQLite3Statement::ColumnBlob(int index) {
    return sqlite3_column_blob(m_handle, index);
}

int TSQLite3Statement::ColumnBytes(int index) {
    return sqlite3_column_bytes(m_handle, index);
}

// Ask before reading the column as another type: a conversion leaves the reported type undefined.
bool TSQLite3Statement::ColumnIsNull(int index) {
    return sqlite3_column_type(m_handle, index) == SQLITE_NULL;
}

// Known from preparation on, without a row; 0 for a statement that returns no data.
int TSQLite3Statement::ColumnCount() {
    return sqlite3_column_count(m_handle);
}
