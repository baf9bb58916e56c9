// A full-details report exported as CSV by the program itself, then imported through
// File > Import Items from CSV... into a fresh inventory: the items with all their details, their
// dates (with and without a time of day) and their latest valuations come back equal.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "ItemsTestKit.h"
#include "items/ImportItemsDialog.h"

using namespace itemstest;

namespace {

// Four items: details and dates with and without a time, a negative value, cents, a new
// valuation type, an item without any valuation and with texts that start like formulas.
const char* const kSourceSql =
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (2, 'APPRAISAL', 'Appraisal');"
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, SUBCATEGORY_ID, LOCATION_ID, OWNER_ID, "
    "CONDITION_ID, VALESCTYPE_ID, MANUFACTURER, MODEL, MODEL_YR, SERIAL_NBR, BARCODE, AUTHOR, "
    "COPYRIGHT, DT_ACQUIRED, DT_DISPOSED, NOTES) VALUES "
    "(1, 'Hammer, claw', 2, 2, 2, 2, 2, 2, 'Acme', 'H-1', 1999, 'SN1', '42', NULL, NULL, "
    "julianday('2019-06-30'), NULL, 'Line one\r\nLine \"two\"'),"
    "(2, 'Novel', 3, 3, 3, 3, 3, 1, NULL, NULL, NULL, NULL, NULL, 'A. Writer', '1988 Press', "
    "julianday('2018-01-02 09:15:00'), julianday('2023-03-04'), NULL),"
    "(3, 'Ärmel €', 1, 1, 1, 1, 1, 1, 'Ümlaut', '+1', NULL, '-2', '@SUM(A1)', "
    "'=HYPERLINK(\"http://x.test\",\"y\")', '''=quoted', NULL, NULL, char(9) || 'tab first'),"
    "(4, 'Vase', 2, 3, 3, 2, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "julianday('2001-02-03'), julianday('2022-12-31 23:59:59'), NULL);"
    "INSERT INTO tblVALUES (ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
    "(1, 2, julianday('2021-05-04 14:30:15'), 19.99),"
    "(2, 1, julianday('2022-02-02'), -250.5),"
    "(4, 1, julianday('2020-12-31 23:59:59'), 1234.5);";

const char* const kItemsSql =
    "SELECT A.DESCR, B.CODE, C.CODE, D.CODE, E.CODE, G.CODE, H.CODE, IFNULL(A.MANUFACTURER, ''), "
    "IFNULL(A.MODEL, ''), IFNULL(A.MODEL_YR, 0), IFNULL(A.SERIAL_NBR, ''), IFNULL(A.BARCODE, ''), "
    "IFNULL(A.AUTHOR, ''), IFNULL(A.COPYRIGHT, ''), datetime(A.DT_ACQUIRED), "
    "datetime(A.DT_DISPOSED), IFNULL(A.NOTES, '') FROM tblITEMS A JOIN tblCATEGORIES B ON B.ID = "
    "A.CATEGORY_ID JOIN tblSUBCATEGORIES C ON C.ID = A.SUBCATEGORY_ID JOIN tblLOCATIONS D ON D.ID "
    "= A.LOCATION_ID JOIN tblOWNERS E ON E.ID = A.OWNER_ID JOIN tblCONDITION G ON G.ID = "
    "A.CONDITION_ID JOIN tblVALESCTYPES H ON H.ID = A.VALESCTYPE_ID ORDER BY A.DESCR";

const char* const kValuesSql =
    "SELECT I.DESCR, datetime(V.VAL_DT), V.VALUE, T.CODE FROM tblVALUES V JOIN tblITEMS I ON I.ID "
    "= V.ITEM_ID JOIN tblVALTYPES T ON T.ID = V.VALTYPE_ID ORDER BY I.DESCR";

// The program's own export, as a user runs it.
bool ExportFullDetails(TItemsWindow& w, const QString& inventory, const QString& csv) {
    const TQivRun run = RunQivWithoutDisplay(
        {QStringLiteral("--export-report"), QStringLiteral("Full Details by Owner - All"),
         QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"), csv,
         inventory},
        w.Env.SettingsFile());
    if (run.Code != 0)
        qWarning("%s", run.Err.constData());
    return run.Code == 0;
}

QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestCsvRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFullDetailsExportImportsBackEqual() {
        TItemsWindow w;
        const QString source =
            MakeInventory(w.Env.Path(QStringLiteral("Source.db3")), QString::fromUtf8(kSourceSql));
        QVERIFY(!source.isEmpty());
        const QString csv = w.Env.Path(QStringLiteral("full.csv"));
        QVERIFY(ExportFullDetails(w, source, csv));
        // The forms a person reads.
        const QString text = ReadAll(csv);
        for (const char* form : {",2019-06-30,", ",2018-01-02 09:15:00,2023-03-04,",
                                 ",2021-05-04 14:30:15,APPRAISAL,19.99,", ",-250.50,", ",1234.50,"})
            QVERIFY2(text.contains(QString::fromUtf8(form)), form);
        // Texts that start like formulas are written as text, and read back as they were.
        for (const char* form :
             {",'+1,", ",'-2,", ",'@SUM(A1),", ",\"'=HYPERLINK(\"\"http://x.test\"\",\"\"y\"\")\",",
              ",''=quoted,", ",'\ttab first\r\n"})
            QVERIFY2(text.contains(QString::fromUtf8(form)), qPrintable(form + ("\n" + text)));
        QVERIFY(!text.contains(",=HYPERLINK"));

        const QString target = MakeInventory(w.Env.Path(QStringLiteral("Target.db3")));
        QVERIFY(w.Open(target));
        QString problems;
        w.Env.Dialogs.FileAnswers << csv;
        w.Env.Dialogs.MessageAnswers << mrYes;  // create the valuation type APPRAISAL
        TModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<TImportItemsDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            problems = Child<QPlainTextEdit>(dialog, "mmoProblems")->toPlainText();
            Child<QPushButton>(dialog, "btnImport")->click();
            if (dialog->isVisible())
                Child<QPushButton>(dialog, "btnCancel")->click();
        });
        w.Main->findChild<QAction*>(QStringLiteral("actFileImportItems"))->trigger();
        QVERIFY(answer.Ran);
        QCOMPARE(problems, QStringLiteral("None."));
        QVERIFY2(w.Env.Dialogs.MessageTexts().join('|').contains("VALTYPE: APPRAISAL"),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));

        const QStringList items = Rows(source, QString::fromLatin1(kItemsSql));
        QCOMPARE(items.size(), 4);
        QCOMPARE(Rows(target, QString::fromLatin1(kItemsSql)), items);
        const QStringList values = Rows(source, QString::fromLatin1(kValuesSql));
        QCOMPARE(values, (QStringList{"Hammer, claw|2021-05-04 14:30:15|19.99|APPRAISAL",
                                      "Novel|2022-02-02 00:00:00|-250.5|!_NS",
                                      "Vase|2020-12-31 23:59:59|1234.5|!_NS"}));
        // The item without a valuation gets none (its LAST_VALUE of 0.00 has no date).
        QCOMPARE(Rows(target, QString::fromLatin1(kValuesSql)), values);
    }
};

QTEST_MAIN(TestCsvRoundTrip)
#include "tst_csvroundtrip.moc"
