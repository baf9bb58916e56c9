// The filter terms "has / has no documents, images, values" and "has a valuation of a type", of
// the items filter and of the reports, on random inventories: the same items as counting each
// item's rows (the terms as they were first written) and the same with or without QIV's
// indexes, including rows whose item is gone.
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

#include "ItemsTestKit.h"
#include "items/ItemsFilterChoice.h"
#include "reports/ReportCatalogue.h"
#include "storage/InventoryScripts.h"
#include "storage/ItemsStore.h"

using namespace itemstest;

namespace {

struct TTermCase {
    const char* Name;
    QString Term;       // as the program writes it
    QString Reference;  // the counting form, the same result by definition
};

QString Count(const QString& table, const QString& alias, const QString& comparison,
              const QString& extra = QString()) {
    return QStringLiteral(" AND (SELECT COUNT(*) FROM %1 WHERE %1.ITEM_ID = %2.ID%3) %4")
        .arg(table, alias, extra, comparison);
}

QList<TTermCase> Cases() {
    QList<TTermCase> cases;
    const struct {
        const char* Name;
        TFilterShow Has;
        TFilterShow HasNo;
        TReportFlag RptHas;
        TReportFlag RptHasNo;
        const char* Table;
    } linked[] = {
        {"documents", TFilterShow::Documents, TFilterShow::NoDocuments, rfDocuments, rfNoDocuments,
         "tblDOCUMENTS"},
        {"images", TFilterShow::Images, TFilterShow::NoImages, rfImages, rfNoImages, "tblIMAGES"},
        {"values", TFilterShow::Values, TFilterShow::NoValues, rfValues, rfNoValues, "tblVALUES"},
    };
    for (const auto& l : linked) {
        const QString table = QString::fromLatin1(l.Table);
        cases << TTermCase{l.Name, ItemsFilterShowTerm(l.Has), Count(table, "A", "> 0")}
              << TTermCase{l.Name, ItemsFilterShowTerm(l.HasNo), Count(table, "A", "= 0")}
              << TTermCase{l.Name, QString::fromLatin1(RptFlags[l.RptHas].FilterSql),
                           Count(table, "n", "> 0")}
              << TTermCase{l.Name, QString::fromLatin1(RptFlags[l.RptHasNo].FilterSql),
                           Count(table, "n", "= 0")};
    }
    for (const qint64 type : {1, 2, 3})
        cases << TTermCase{"valuation type", ItemsFilterCodeTerm(TFilterCode::ValType, type, false),
                           Count("tblVALUES", "A", "> 0",
                                 QStringLiteral(" AND tblVALUES.VALTYPE_ID = %1").arg(type))}
              << TTermCase{"other valuation type",
                           ItemsFilterCodeTerm(TFilterCode::ValType, type, true),
                           Count("tblVALUES", "A", "> 0",
                                 QStringLiteral(" AND tblVALUES.VALTYPE_ID <> %1").arg(type))};
    return cases;
}

// Items, and rows in the three tables pointing at them, at items that are gone, or at none.
QString RandomRowsSql(QRandomGenerator& random) {
    QString sql = QStringLiteral("BEGIN;");
    const int items = random.bounded(1, 60);
    for (int i = 1; i <= items; ++i)
        sql += QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES (%1, 'Item %1');").arg(i);
    auto itemID = [&random, items] {
        if (random.bounded(10) == 0)
            return QString::number(items + 1 + random.bounded(5));  // an item that is gone
        return QString::number(random.bounded(1, items + 1));
    };
    for (int n = random.bounded(items * 2); n > 0; --n)
        sql += QStringLiteral(
                   "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT) VALUES "
                   "(%1, %2, 2451545 + %3);")
                   .arg(itemID())
                   .arg(random.bounded(1, 4))
                   .arg(n);
    for (int n = random.bounded(items); n > 0; --n)
        sql += QStringLiteral("INSERT INTO tblIMAGES (ITEM_ID) VALUES (%1);").arg(itemID());
    for (int n = random.bounded(items); n > 0; --n)
        sql += QStringLiteral("INSERT INTO tblDOCUMENTS (ITEM_ID) VALUES (%1);").arg(itemID());
    return sql + QStringLiteral("COMMIT;");
}

// The IDs the condition lets through: the items list's own query for the items filter's terms
// (alias A), the items table for the reports' (alias n).
QList<qint64> Listed(TSQLite3Database& db, const QString& condition) {
    QList<qint64> ids;
    if (condition.contains(QLatin1String("n.ID"))) {
        std::unique_ptr<TSQLite3Statement> s(
            db.Prepare(QStringLiteral("SELECT n.ID FROM tblITEMS n WHERE 1 = 1") + condition +
                       QStringLiteral(" ORDER BY n.ID")));
        while (s->Step() == 100) ids << s->ColumnInt64(0);
        return ids;
    }
    TItemsStore store(&db);
    TItemsListQuery query;
    query.FilterCondition = condition;
    QString error;
    if (!store.List(
            query, [&ids](qint64 id) { ids << id; }, error))
        qWarning("%s", qPrintable(error));
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

class TestLinkedRowsFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameItemsWithAndWithoutTheIndexes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<TTermCase> cases = Cases();
        for (quint32 seed = 1; seed <= 12; ++seed) {
            QRandomGenerator random(seed);
            const QString file = MakeInventory(dir.filePath(QStringLiteral("R%1.db3").arg(seed)),
                                               RandomRowsSql(random));
            QVERIFY(!file.isEmpty());
            TSQLite3Database db;
            db.Open(file);
            QList<QList<qint64>> indexed;
            for (const TTermCase& c : cases) {
                const QList<qint64> listed = Listed(db, c.Term);
                QVERIFY2(
                    listed == Listed(db, c.Reference),
                    qPrintable(QStringLiteral("seed %1, %2: %3").arg(seed).arg(c.Name, c.Term)));
                indexed << listed;
            }
            // As a file written by another program of this format holds them: no index at all.
            for (const QString& statement : InventoryIndexStatements())
                db.Execute(QStringLiteral("DROP INDEX ") +
                           statement.section(QLatin1Char(' '), 5, 5));
            QCOMPARE(Rows(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                               "'index' AND name LIKE 'idx_%'")),
                     QStringList{QStringLiteral("0")});
            for (int i = 0; i < cases.size(); ++i)
                QVERIFY2(Listed(db, cases[i].Term) == indexed[i],
                         qPrintable(QStringLiteral("seed %1 without indexes, %2")
                                        .arg(seed)
                                        .arg(cases[i].Term)));
        }
    }
};

QTEST_MAIN(TestLinkedRowsFilter)
#include "tst_linkedrowsfilter.moc"
