// The SQLite access layer: connection checks, error texts, text conversion, statement ownership.
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "storage/SQLite3Database.h"

namespace {

const QString NotConnected = QStringLiteral("SQLite3 error: database is not connected.");

// The message of the ESQLite3Error that f raises, or "(no error)".
template <class F>
QString ErrorOf(F f) {
    try {
        f();
    } catch (const ESQLite3Error& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

class TestSQLite3Wrap : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        sqlite3_initialize();
    }
    void cleanupTestCase() { sqlite3_shutdown(); }

    void notConnectedChecks() {
        TSQLite3Database db;
        QVERIFY(!db.IsConnected());
        QCOMPARE(ErrorOf([&] { db.Execute(QString()); }), NotConnected);
        QCOMPARE(ErrorOf([&] { db.Execute(QStringLiteral("SELECT 1")); }), NotConnected);
        QCOMPARE(ErrorOf([&] { db.LastInsertRowId(); }), NotConnected);
        QCOMPARE(ErrorOf([&] { delete db.Prepare(QStringLiteral("SELECT 1")); }), NotConnected);
        QCOMPARE(db.StatementCount(), 0);
        db.Close();  // closing a closed database does nothing
        QVERIFY(!db.IsConnected());
    }

    void errorTextIsUtf8() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        const QString message =
            ErrorOf([&] { db.Execute(QStringLiteral("SELECT * FROM tblΩ日本")); });
        QCOMPARE(message, QStringLiteral("SQLite3 error: no such table: tblΩ日本"));
        try {
            db.Execute(QStringLiteral("SELECT * FROM tblΩ日本"));
            QFAIL("no error raised");
        } catch (const std::exception& e) {
            QCOMPARE(QByteArray(e.what()), message.toUtf8());
        }
    }

    void executeScripts() {
        TSQLite3Database db;
        db.Open(FilePath(QStringLiteral("exec.db3")));
        db.Execute(QString());  // nothing to do, no error
        db.Execute(
            QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT);"
                           "INSERT INTO t (b) VALUES ('x');INSERT INTO t (b) VALUES ('y');"));
        QCOMPARE(db.LastInsertRowId(), 2);
        // A failing statement stops the script; earlier ones stay; the connection stays usable.
        QCOMPARE(ErrorOf([&] {
                     db.Execute(
                         QStringLiteral("INSERT INTO t (b) VALUES ('z');INSERT INTO t (a) "
                                        "VALUES (1);INSERT INTO t (b) VALUES ('w');"));
                 }),
                 QStringLiteral("SQLite3 error: UNIQUE constraint failed: t.a"));
        QVERIFY(db.IsConnected());
        std::unique_ptr<TSQLite3Statement> count(
            db.Prepare(QStringLiteral("SELECT COUNT(*) FROM t")));
        QCOMPARE(count->Step(), SQLITE_ROW);
        QCOMPARE(count->ColumnInt(0), 3);
    }

    void bindAndReadValues() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        db.Execute(QStringLiteral("CREATE TABLE v (i, i64, d, t, n, b)"));
        std::unique_ptr<TSQLite3Statement> insert(
            db.Prepare(QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?)")));
        const QByteArray blob("\x00\x01\xfe\xff", 4);
        const QString text = QStringLiteral("Ωμέγα 日本語 😀 Łódź");
        insert->BindInt(1, -7);
        insert->BindInt64(2, Q_INT64_C(9007199254740993));
        insert->BindDouble(3, 2451544.5);
        insert->BindText(4, text);
        insert->BindNull(5);
        insert->BindBlob(6, blob.constData(), static_cast<int>(blob.size()));
        QCOMPARE(insert->Step(), SQLITE_DONE);

        std::unique_ptr<TSQLite3Statement> select(db.Prepare(QStringLiteral(
            "SELECT i, i64, d, t, n, b, typeof(n), length(CAST(t AS BLOB)) FROM v")));
        QCOMPARE(select->ColumnCount(), 8);
        QCOMPARE(select->Step(), SQLITE_ROW);
        QCOMPARE(select->ColumnInt(0), -7);
        QCOMPARE(select->ColumnInt64(1), Q_INT64_C(9007199254740993));
        QCOMPARE(select->ColumnDouble(2), 2451544.5);
        QCOMPARE(select->ColumnText(3), text);
        QCOMPARE(select->ColumnInt(7), text.toUtf8().size());  // stored as UTF-8
        QVERIFY(select->ColumnIsNull(4));
        QCOMPARE(select->ColumnText(4), QString());
        QCOMPARE(select->ColumnText(6), QStringLiteral("null"));
        QCOMPARE(select->ColumnBytes(5), 4);
        QCOMPARE(QByteArray(static_cast<const char*>(select->ColumnBlob(5)), 4), blob);
        QCOMPARE(select->Step(), SQLITE_DONE);
    }

    void emptyTextIsNotNull_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("null QString") << QString();
    }
    void emptyTextIsNotNull() {
        QFETCH(QString, value);
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        std::unique_ptr<TSQLite3Statement> s(
            db.Prepare(QStringLiteral("SELECT typeof(?1), length(?1)")));
        s->BindText(1, value);
        QCOMPARE(s->Step(), SQLITE_ROW);
        QCOMPARE(s->ColumnText(0), QStringLiteral("text"));
        QCOMPARE(s->ColumnInt(1), 0);
    }

    void bindErrorRaises() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        std::unique_ptr<TSQLite3Statement> s(db.Prepare(QStringLiteral("SELECT ?")));
        QCOMPARE(ErrorOf([&] { s->BindInt(2, 1); }),
                 QStringLiteral("SQLite3 error: column index out of range"));
    }

    void stepAndResetAreUnchecked() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        db.Execute(QStringLiteral("CREATE TABLE u (a UNIQUE)"));
        std::unique_ptr<TSQLite3Statement> s(
            db.Prepare(QStringLiteral("INSERT INTO u VALUES (?)")));
        s->BindInt(1, 1);
        QCOMPARE(s->Step(), SQLITE_DONE);
        QCOMPARE(s->Reset(), SQLITE_OK);
        QCOMPARE(s->Step(), SQLITE_CONSTRAINT);  // no exception: the caller tests the code
        QCOMPARE(s->Reset(), SQLITE_CONSTRAINT);
        s->BindInt(1, 2);  // reusable after the reset
        QCOMPARE(s->Step(), SQLITE_DONE);
    }

    void failedPrepareLeavesNothing() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        std::unique_ptr<TSQLite3Statement> kept(db.Prepare(QStringLiteral("SELECT 1")));
        QCOMPARE(db.StatementCount(), 1);
        QCOMPARE(ErrorOf([&] { delete db.Prepare(QStringLiteral("SELEKT 1")); }),
                 QStringLiteral("SQLite3 error: near \"SELEKT\": syntax error"));
        QCOMPARE(db.StatementCount(), 1);
        QCOMPARE(sqlite3_next_stmt(db.Handle(), sqlite3_next_stmt(db.Handle(), nullptr)), nullptr);
    }

    void freedStatementLeavesTheList() {
        TSQLite3Database db;
        db.Open(QStringLiteral(":memory:"));
        TSQLite3Statement* a = db.Prepare(QStringLiteral("SELECT 1"));
        TSQLite3Statement* b = db.Prepare(QStringLiteral("SELECT 2"));
        TSQLite3Statement* c = db.Prepare(QStringLiteral("SELECT 3"));
        QCOMPARE(db.StatementCount(), 3);
        delete b;  // out of order
        QCOMPARE(db.StatementCount(), 2);
        delete a;
        delete c;
        QCOMPARE(db.StatementCount(), 0);
        QCOMPARE(sqlite3_next_stmt(db.Handle(), nullptr), nullptr);
    }

    // Close finalises the statements still prepared, so the file's locks are really released.
    void closeFreesLeftoverStatements() {
        const QString file = FilePath(QStringLiteral("close.db3"));
        TSQLite3Database db;
        db.Open(file);
        db.Execute(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3);"));
        TSQLite3Statement* reading = db.Prepare(QStringLiteral("SELECT a FROM t"));
        db.Prepare(QStringLiteral("SELECT 2"));
        db.Prepare(QStringLiteral("SELECT 3"));
        QCOMPARE(reading->Step(), SQLITE_ROW);  // holds a read lock on the file
        QCOMPARE(db.StatementCount(), 3);

        TSQLite3Database other;
        other.Open(file);
        QCOMPARE(ErrorOf([&] { other.Execute(QStringLiteral("BEGIN EXCLUSIVE")); }),
                 QStringLiteral("SQLite3 error: database is locked"));

        db.Close();
        QVERIFY(!db.IsConnected());
        QCOMPARE(db.StatementCount(), 0);
        other.Execute(QStringLiteral("BEGIN EXCLUSIVE; COMMIT;"));
    }

    void reopenClosesFirst() {
        TSQLite3Database db;
        db.Open(FilePath(QStringLiteral("first.db3")));
        db.Prepare(QStringLiteral("SELECT 1"));
        db.Open(FilePath(QStringLiteral("second.db3")));
        QCOMPARE(db.StatementCount(), 0);
        QVERIFY(db.IsConnected());
        QCOMPARE(sqlite3_db_filename(db.Handle(), "main"),
                 QFileInfo(FilePath(QStringLiteral("second.db3"))).absoluteFilePath().toUtf8());
    }

    // Another connection (another QIV, another thread) holding the write lock: a short hold is
    // waited out; a long one fails with SQLite's "database is locked", and the statements that
    // follow at once (the other rows of one save) fail without waiting again.
    void lockedDatabaseIsRetriedBriefly() {
        const QString file = FilePath(QStringLiteral("locked.db3"));
        TSQLite3Database db;
        db.Open(file);
        QCOMPARE(db.BusyTimeout(), TSQLite3Database::DefaultBusyTimeoutMs);
        db.Execute(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (x);"));

        // A short hold, released by another thread while this one waits.
        std::atomic<bool> holding(false);
        std::thread holder([&] {
            TSQLite3Database other;
            other.Open(file);
            other.Execute(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (1);"));
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.Execute(QStringLiteral("COMMIT"));
        });
        while (!holding) std::this_thread::yield();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO t VALUES (2)")); }),
                 QStringLiteral("(no error)"));
        holder.join();
        QVERIFY(clock.elapsed() >= 200);

        // A long hold.
        db.SetBusyTimeout(400);
        TSQLite3Database other;
        other.Open(file);
        other.Execute(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (3);"));
        const QString locked = QStringLiteral("SQLite3 error: database is locked");
        clock.restart();
        QCOMPARE(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO t VALUES (4)")); }), locked);
        QVERIFY(clock.elapsed() >= 350);
        clock.restart();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO t VALUES (5)")); }),
                     locked);
        QVERIFY2(clock.elapsed() < 350, qPrintable(QString::number(clock.elapsed())));
        other.Execute(QStringLiteral("COMMIT"));
        db.Execute(QStringLiteral("INSERT INTO t VALUES (6)"));
        TSQLite3Statement* rows = db.Prepare(QStringLiteral("SELECT group_concat(x) FROM t"));
        QCOMPARE(rows->Step(), SQLITE_ROW);
        QCOMPARE(rows->ColumnText(0), QStringLiteral("1,2,3,6"));
    }

    void failedOpenRaises() {
        TSQLite3Database db;
        const QString message =
            ErrorOf([&] { db.Open(FilePath(QStringLiteral("no/such/folder/x.db3"))); });
        QCOMPARE(message, QStringLiteral("SQLite3 error: unable to open database file"));
        db.Close();  // releases what SQLite handed back
        QVERIFY(!db.IsConnected());
    }

    void statementsOnDestroyedDatabase() {
        const QString file = FilePath(QStringLiteral("destroyed.db3"));
        {
            TSQLite3Database setup;
            setup.Open(file);
            setup.Execute(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2);"));
        }
        // A first connection warms SQLite's own lazily made state up, so that what is left in
        // use afterwards belongs to the connection below alone.
        {
            TSQLite3Database warm;
            warm.Open(file);
            delete warm.Prepare(QStringLiteral("SELECT x FROM t"));
        }
        const sqlite3_int64 before = sqlite3_memory_used();

        auto* db = new TSQLite3Database;
        db->Open(file);
        // A statement halfway through its rows holds a read lock on the file.
        TSQLite3Statement* reading = db->Prepare(QStringLiteral("SELECT x FROM t"));
        QCOMPARE(reading->Step(), SQLITE_ROW);
        db->Prepare(QStringLiteral("SELECT 2"));
        QCOMPARE(db->StatementCount(), 2);
        delete db;  // frees both statements, then really disconnects

        // SQLite refuses to close a connection that still has statements: it would stay open,
        // holding its memory and the read lock.
        QCOMPARE(sqlite3_memory_used(), before);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
        const int rc = sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_OK);
    }
};

QTEST_GUILESS_MAIN(TestSQLite3Wrap)
#include "tst_sqlite3wrap.moc"
