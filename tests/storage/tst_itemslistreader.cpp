// The find box's list reader on a real file: the list it reads in two halves on its own
// connections is the list one statement on the main connection reads (order included), a read
// that a newer text made useless stops when cancelled, and a file it cannot read is reported.
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "StorageTestKit.h"
#include "storage/InventoryDatabase.h"
#include "storage/ItemsListReader.h"
#include "storage/ItemsStore.h"

namespace {

// Enough items for the reader to split the list.
constexpr int kItems = 30000;

std::atomic<bool> g_holding{false};
std::atomic<bool> g_released{false};

// qiv_hold(x): true, after waiting (at most a few seconds) until the test lets the read go on.
void Hold(sqlite3_context* context, int, sqlite3_value**) {
    g_holding = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!g_released && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sqlite3_result_int(context, 1);
}

void RegisterHold(TSQLite3Database* db) {
    sqlite3_create_function_v2(db->Handle(), "qiv_hold", 1, SQLITE_UTF8, nullptr, &Hold, nullptr,
                               nullptr, nullptr);
}

// Runs one read and waits for its end.
TItemsListRead ReadWith(TItemsListReader& reader, const QString& file, const TItemsListQuery& query,
                        const TItemsListReader::TPrepare& prepare = nullptr) {
    TItemsListRead result;
    bool done = false;
    reader.Start(file, query, prepare, [&](TItemsListRead& read) {
        result = read;
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, 30000))
        result.Error = QStringLiteral("the read did not end");
    return result;
}

std::vector<qint64> ListedOnMain(TSQLite3Database& db, const TItemsListQuery& query) {
    std::vector<qint64> ids;
    QString error;
    TItemsStore store(&db);
    store.List(
        query, [&ids](qint64 id) { ids.push_back(id); }, error);
    return ids;
}

}  // namespace

class TestItemsListReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Many.db3"));
        TSQLite3Database db;
        QVERIFY(CreateInventory(&db, m_file, QStringLiteral("2")));
        // Every seventh item names a location that is not there: the list's joins leave it out,
        // in both halves.
        db.Execute(QStringLiteral(
                       "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (2, 'ATTIC', 'Attic');"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO tblITEMS (ID, DESCR, LOCATION_ID) SELECT i, 'Item ' || "
                       "(i * 7919 % 1000), CASE WHEN i % 7 = 0 THEN 9 ELSE 1 + i % 2 END FROM n;")
                       .arg(kItems));
    }

    void readsWhatOneStatementReads_data() {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("whole list") << QString() << QString();
        QTest::newRow("narrowed") << QStringLiteral(" AND A.DESCR LIKE '%12%'") << QString();
        QTest::newRow("sorted") << QStringLiteral(" AND A.LOCATION_ID = 2")
                                << QStringLiteral(" ORDER BY A.DESCR COLLATE NOCASE DESC");
        QTest::newRow("nothing") << QStringLiteral(" AND A.ID < 0") << QString();
    }
    void readsWhatOneStatementReads() {
        QFETCH(QString, condition);
        QFETCH(QString, orderBy);
        TItemsListQuery query;
        query.FilterCondition = condition;
        query.OrderBy = orderBy;
        TSQLite3Database db;
        db.Open(m_file);
        const std::vector<qint64> expected = ListedOnMain(db, query);
        TItemsListReader reader;
        // Twice: the second read runs on the connections the first one opened.
        for (int run = 0; run < 2; ++run) {
            const TItemsListRead read = ReadWith(reader, m_file, query);
            QVERIFY(read.Complete);
            QVERIFY(!read.Cancelled);
            QCOMPARE(read.IDs.size(), expected.size());
            QVERIFY(read.IDs == expected);
        }
    }

    void aCancelledReadStops() {
        TItemsListReader reader;
        TItemsListQuery query;
        query.FilterCondition = QStringLiteral(" AND qiv_hold(A.ID)");
        g_holding = false;
        g_released = false;
        TItemsListRead result;
        bool done = false;
        QVERIFY(reader.Start(m_file, query, &RegisterHold, [&](TItemsListRead& read) {
            result = read;
            done = true;
        }));
        QTRY_VERIFY(g_holding.load());
        QVERIFY(reader.Running());
        // One read at a time.
        QVERIFY(!reader.Start(m_file, query, &RegisterHold, nullptr));
        reader.Cancel();
        g_released = true;
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QVERIFY(result.Cancelled);
        QVERIFY(!result.Complete);
        QVERIFY(result.IDs.empty());
        QVERIFY(!reader.Running());
        // The next read runs to its end.
        const TItemsListRead next = ReadWith(reader, m_file, TItemsListQuery());
        QVERIFY(next.Complete);
        QCOMPARE(next.IDs.size(), size_t(kItems - kItems / 7));
    }

    void aFileItCannotReadIsReported() {
        TItemsListReader reader;
        const TItemsListRead read =
            ReadWith(reader, m_dir.filePath(QStringLiteral("Gone.db3")), TItemsListQuery());
        QVERIFY(!read.Complete);
        QVERIFY(!read.Cancelled);
        QVERIFY(!read.Error.isEmpty());
        QVERIFY(read.IDs.empty());
    }
};

QTEST_MAIN(TestItemsListReader)
#include "tst_itemslistreader.moc"
