// The CSV of a report's work table, written for people: Julian dates as ISO dates (with the time
// only where it is not midnight), money with two decimals rounded half away from zero, the other
// columns and the quoting as before.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "reports/ReportCsv.h"
#include "storage/SQLite3Database.h"

namespace {

QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestReportCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The decimal as stored and shown, rounded half away from zero; the binary double of
        // 1234.565 or 2.675 lies a hair below the half, yet they round up as written.
        QTest::newRow("half up") << 1234.565 << "1234.57";
        QTest::newRow("half up, negative") << -1234.565 << "-1234.57";
        QTest::newRow("2.675") << 2.675 << "2.68";
        QTest::newRow("1.005") << 1.005 << "1.01";
        QTest::newRow("below half") << 1234.5649 << "1234.56";
        QTest::newRow("one decimal") << 10.5 << "10.50";
        QTest::newRow("whole") << 40.0 << "40.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("negative zero") << -0.0 << "0.00";
        QTest::newRow("small negative rounds to zero") << -0.004 << "0.00";
        QTest::newRow("half a cent") << 0.005 << "0.01";
        QTest::newRow("carry into the units") << 999.995 << "1000.00";
        QTest::newRow("negative carry") << -9.999 << "-10.00";
        QTest::newRow("sum with binary noise") << 0.1 + 0.2 << "0.30";
        QTest::newRow("tiny") << 1e-7 << "0.00";
        QTest::newRow("large, no separators") << 1234567.891 << "1234567.89";
        QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012.35";
        QTest::newRow("beyond fifteen digits") << 1e17 << "100000000000000000.00";
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CsvMoney(value), text);
    }

    void dates_data() {
        QTest::addColumn<double>("julian");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << 2459003.5 << "2020-06-03";
        QTest::newRow("morning") << 2459003.75 << "2020-06-03 06:00:00";
        QTest::newRow("evening") << 2459004.25 << "2020-06-03 18:00:00";
        QTest::newRow("one second") << 2451544.5 + 1.0 / 86400 << "2000-01-01 00:00:01";
        QTest::newRow("a hair after midnight") << 2451544.5 + 0.4 / 86400 << "2000-01-01";
        QTest::newRow("a hair before midnight") << 2451545.5 - 0.4 / 86400 << "2000-01-02";
        QTest::newRow("year 1") << 1721425.5 << "0001-01-01";
        QTest::newRow("no date of this program") << 1000.0 << "1000";
    }
    void dates() {
        QFETCH(double, julian);
        QFETCH(QString, text);
        QCOMPARE(CsvDate(julian), text);
    }

    // A work table through the real writer: only date and money columns change form; empty
    // values stay empty, text stays text, the header and quoting are as they were.
    void theWorkTableIsWrittenForPeople() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TSQLite3Database db;
        db.Open(dir.filePath(QStringLiteral("work.db3")));
        db.Execute(QStringLiteral(
            "CREATE TABLE tblTEMPz1 (DESCR, DT_ACQUIRED, LAST_VAL_DT, LAST_VALUE, NEW_VALUE, "
            "RATE, YEAR, DT_DISPOSED);"
            "INSERT INTO tblTEMPz1 VALUES ('Lamp, brass', julianday('2019-06-30'), "
            "julianday('2021-05-04 14:30:15'), 1234.565, -12.3456, 2.375, 2021, NULL),"
            "('Note \"x\"', NULL, NULL, 0, NULL, 1.0, 2020, julianday('2024-01-02 00:00:00')),"
            "('Text', 'unknown', 'n/a', 'free text', 7, NULL, NULL, 2459003.75);"));
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(WriteWorkTableCsv(&db, QStringLiteral("tblTEMPz1"), csv, &error),
                 qPrintable(error));
        QCOMPARE(ReadAll(csv),
                 QStringLiteral("DESCR,DT_ACQUIRED,LAST_VAL_DT,LAST_VALUE,NEW_VALUE,RATE,YEAR,"
                                "DT_DISPOSED\r\n"
                                "\"Lamp, brass\",2019-06-30,2021-05-04 14:30:15,1234.57,-12.35,"
                                "2.375,2021,\r\n"
                                "\"Note \"\"x\"\"\",,,0.00,,1,2020,2024-01-02\r\n"
                                "Text,unknown,n/a,free text,7.00,,,2020-06-03 06:00:00\r\n"));
    }

    // A text a spreadsheet would open as a live formula is written after a "'"; numbers, the
    // negative ones too, stay numbers, and "=" inside a text changes nothing.
    void formulaTextsAreWrittenAsText() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TSQLite3Database db;
        db.Open(dir.filePath(QStringLiteral("work.db3")));
        db.Execute(QStringLiteral(
            "CREATE TABLE tblTEMPz1 (DESCR, NOTES, LAST_VALUE, YEAR);"
            "INSERT INTO tblTEMPz1 VALUES ('=HYPERLINK(\"http://x.test\",\"y\")', '+1', -2.5, -3),"
            "('-2', '@SUM(A1)', 0, 1), (char(9) || 'tab', char(13) || 'cr', 1, 2),"
            "('''=already', 'a=b', 1, 2), ('''plain', '', 1, 2);"));
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(WriteWorkTableCsv(&db, QStringLiteral("tblTEMPz1"), csv, &error),
                 qPrintable(error));
        QCOMPARE(ReadAll(csv),
                 QStringLiteral("DESCR,NOTES,LAST_VALUE,YEAR\r\n"
                                "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"y\"\")\",'+1,-2.50,-3\r\n"
                                "'-2,'@SUM(A1),0.00,1\r\n"
                                "'\ttab,\"'\rcr\",1.00,2\r\n"
                                "''=already,a=b,1.00,2\r\n"
                                "'plain,,1.00,2\r\n"));
    }

    void theColumnsThatChangeForm() {
        for (const char* column : {"DT_ACQUIRED", "DT_DISPOSED", "LAST_VAL_DT", "VAL_DT", "DATE"})
            QVERIFY2(IsCsvDateColumn(QString::fromLatin1(column)), column);
        for (const char* column : {"VALUE", "LAST_VALUE", "NEW_VALUE", "SUM_LAST", "SUM_NEW"})
            QVERIFY2(IsCsvMoneyColumn(QString::fromLatin1(column)), column);
        // Percentages, counts, years and IDs stay numbers as they are.
        for (const char* column : {"RATE", "ITEM_COUNT", "YEAR", "LAST_VAL_YEAR", "ID", "MODEL_YR"})
            QVERIFY2(!IsCsvDateColumn(QString::fromLatin1(column)) &&
                         !IsCsvMoneyColumn(QString::fromLatin1(column)),
                     column);
    }
};

QTEST_GUILESS_MAIN(TestReportCsv)
#include "tst_reportcsv.moc"
