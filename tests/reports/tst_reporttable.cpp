// A work table read a block of rows at a time gives every value of every row, whichever way the
// layout walks it (on, back over a block's edge, back to the start), and the rows of an item in
// table order; also when rows were deleted or written out of their item order.
#include <QtTest>

#include "reports/ReportTable.h"
#include "reports/ReportsTestKit.h"

using namespace rpttest;

namespace {

// Rows of t as SQLite itself reads them, each "rowid|ITEM_ID|NAME|AMOUNT".
QStringList Expected(TSQLite3Database& db) {
    return Rows(db, "SELECT rowid, ITEM_ID, NAME, AMOUNT FROM t;");
}

QString Read(const TReportTable& table, int row) {
    QStringList columns;
    for (const char* column : {"_ROWID", "ITEM_ID", "NAME", "AMOUNT"}) {
        const QVariant v = table.Value(row, QString::fromLatin1(column));
        columns << (v.isNull()                        ? QStringLiteral("<null>")
                    : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 10)
                                                      : v.toString());
    }
    return columns.join('|');
}

}  // namespace

class TestReportTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyRowWhicheverWayWalked_data();
    void everyRowWhicheverWayWalked();
};

void TestReportTable::everyRowWhicheverWayWalked_data() {
    QTest::addColumn<QString>("sql");
    const int n = 3 * TReportTable::BlockRows + 17;
    const QString rows = QStringLiteral(
                             "CREATE TABLE t AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                             "i + 1 FROM n WHERE i < %1) SELECT i / 3 AS ITEM_ID, 'Row ' || i AS "
                             "NAME, CASE WHEN i % 5 = 0 THEN NULL ELSE i * 1.25 END AS AMOUNT "
                             "FROM n ORDER BY i;")
                             .arg(n);
    QTest::newRow("in item order") << rows;
    QTest::newRow("rows deleted") << rows +
                                         "DELETE FROM t WHERE rowid % 7 = 3 OR rowid "
                                         "BETWEEN 250 AND 300;";
    QTest::newRow("items out of order")
        << rows + "UPDATE t SET ITEM_ID = (ITEM_ID * 37) % 101 WHERE rowid % 2 = 0;";
    QTest::newRow("empty") << "CREATE TABLE t (ITEM_ID, NAME, AMOUNT);";
}

void TestReportTable::everyRowWhicheverWayWalked() {
    QFETCH(QString, sql);
    TQivTestEnv env;
    TSQLite3Database db;
    MakeInventory(db, env.Path("inv.db3"), sql);
    const QStringList expected = Expected(db);
    TReportTable table;
    table.Load(&db, "t");
    QCOMPARE(table.RowCount(), int(expected.size()));
    QCOMPARE(table.Columns(), QStringList({"_ROWID", "ITEM_ID", "NAME", "AMOUNT"}));
    const int count = table.RowCount();
    // On, then back over every block's edge, then from the end back to the start.
    std::vector<int> walk;
    for (int r = 0; r < count; ++r) walk.push_back(r);
    for (int r = TReportTable::BlockRows; r < count; r += TReportTable::BlockRows)
        for (int k : {r - 1, r, r - 2, r + 1, 0, r}) walk.push_back(std::min(k, count - 1));
    for (int r = count - 1; r >= 0; r -= 97) walk.push_back(r);
    for (int r : walk)
        QVERIFY2(Read(table, r) == expected[r],
                 qPrintable(QString("row %1: %2, not %3").arg(r).arg(Read(table, r), expected[r])));
    QVERIFY(!table.Value(count, "NAME").isValid());
    QVERIFY(!table.Value(-1, "NAME").isValid());
    QVERIFY(!table.Value(0, "NO_SUCH_COLUMN").isValid());

    // The rows of each item, in table order.
    QHash<qint64, std::vector<int>> byItem;
    for (int r = 0; r < count; ++r)
        byItem[expected[r].section('|', 1, 1).toLongLong()].push_back(r);
    for (auto it = byItem.cbegin(); it != byItem.cend(); ++it)
        QCOMPARE(table.RowsOfItem(it.key()), it.value());
    QVERIFY(table.RowsOfItem(-5).empty());
}

QTEST_MAIN(TestReportTable)
#include "tst_reporttable.moc"
