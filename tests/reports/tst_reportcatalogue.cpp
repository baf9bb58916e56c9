// The report catalogue: fifty entries with their titles and descriptions, the parameters'
// defaults and their round trip through the settings file.
#include <QtTest>

#include "common/TestHelpers.h"
#include "reports/ReportCatalogue.h"
#include "shell/IniFile.h"

// Checks the process-wide report catalogue through lookups, exact text comparisons and a write and
// read of a settings file. The tests share that one catalogue and some change its Params in place,
// so init() restores it before every test function and every data row, which keeps the tests
// independent of their order. The _data functions supply rows of input and expected values, which
// the function of the same name fetches and compares. The restart test resets the catalogue once
// more in mid-test, so that what it reads afterwards can only come from the file.
class TestReportCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetReportCatalogue(); }
    void fiftyReportsWithTheirTitles_data();
    void fiftyReportsWithTheirTitles();
    void descriptions_data();
    void descriptions();
    void findByNameOrTitle();
    void freshSettingsGiveDefaults();
    void parametersSurviveARestart();
    void jsonEscaping_data();
    void jsonEscaping();
};

// The rows are a sample, not the whole catalogue. Group is the column a report groups by, empty
// where it has none, and selection is empty for all items, "N" for current and "D" for disposed
// ones. For example, frmReport042C expects "OWNER" and "D".
void TestReportCatalogue::fiftyReportsWithTheirTitles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("selection");
    QTest::newRow("010") << "frmReport010"
                         << "System Tables: Value Escalation Rates"
                         << ""
                         << "";
    QTest::newRow("020") << "frmReport020"
                         << "System Tables: Codes"
                         << ""
                         << "";
    QTest::newRow("030A") << "frmReport030A"
                          << "Concise: Items & Values by Category - All"
                          << "CATEGORY"
                          << "";
    QTest::newRow("031B") << "frmReport031B"
                          << "Concise: Items & Values by Location - Current"
                          << "LOCATION"
                          << "N";
    QTest::newRow("033C") << "frmReport033C"
                          << "Concise: Items & Values by Subcategory - Dispoosed"
                          << "SUBCATEGORY"
                          << "D";
    QTest::newRow("042C") << "frmReport042C"
                          << "Items & Values by Owner - Disposed"
                          << "OWNER"
                          << "D";
    QTest::newRow("050A") << "frmReport050A"
                          << "Sum of Item Values by Category - All"
                          << "CATEGORY"
                          << "";
    QTest::newRow("053B") << "frmReport053B"
                          << "Sum of Item Values by Subcategroy - Current"
                          << "SUBCATEGORY"
                          << "N";
    QTest::newRow("063C") << "frmReport063C"
                          << "Full Details by Subcategory - Disposed"
                          << "SUBCATEGORY"
                          << "D";
    // After the fifty: the schedules (current items unless asked otherwise) and the labels.
    QTest::newRow("071") << "frmReport071"
                         << "Insurance Schedule by Location"
                         << "LOCATION"
                         << "N";
    QTest::newRow("072") << "frmReport072"
                         << "Insurance Schedule by Owner"
                         << "OWNER"
                         << "N";
    QTest::newRow("080") << "frmReport080"
                         << "Item Labels"
                         << ""
                         << "";
}

void TestReportCatalogue::fiftyReportsWithTheirTitles() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, group);
    QFETCH(QString, selection);
    // The fifty reports, two insurance schedules and the item labels make 53. A report added to
    // the catalogue needs this number and the one for the titles raised together.
    QCOMPARE(int(ReportCatalogue().size()), 53);
    const TReport* report = FindReport(name);
    QVERIFY(report);
    QCOMPARE(report->Title(), title);
    QCOMPARE(report->Def().GroupColumn, group);
    QCOMPARE(report->Def().Selection, selection);
    // A set drops duplicates, so 53 distinct titles from 53 reports proves that no two share one.
    // Lookup by title depends on this.
    QSet<QString> titles;
    for (const TReport& r : ReportCatalogue()) titles << r.Title();
    QCOMPARE(titles.size(), 53);
    // The base report has a title of its own but is not an entry of the catalogue.
    QVERIFY(!titles.contains(BaseReport().Title()));
}

void TestReportCatalogue::descriptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    // Ending shared by the descriptions of the item reports below; the rates report does not have
    // it. The line breaks are CR LF pairs and are part of the compared text.
    const QString tail =
        "\r\n\r\nThe estimated value for each item is determined by applying "
        "each item's VAL_ESC_RATE.\r\n\r\nThe estimated value may be interperted "
        "as the approximate replacement cost.";
    QTest::newRow("rates") << "frmReport010"
                           << "Lists all of the value escalation rates by type that are available "
                              "in the Reference tables.\r\n\r\nThe Escalation Rate Types and "
                              "Rates can be added, edited or deleted using the menu selections "
                              "\"Tools > Edit Reference Tables\".";
    QTest::newRow("concise C") << "frmReport031C"
                               << "Lists all disposed items grouped by Location." + tail;
    QTest::newRow("sums sub-cat") << "frmReport053A"
                                  << "Sum of Item Values by Subcategory- All." + tail;
    QTest::newRow("sums owner") << "frmReport052B"
                                << "Sum of Item Values by Owner - Current." + tail;
    QTest::newRow("full B cat") << "frmReport060B"
                                << "Lists full details for current items grouped by Category." +
                                       tail;
    QTest::newRow("full C owner") << "frmReport062C"
                                  << "Lists full details for all disposed items grouped by Owner." +
                                         tail;
}

void TestReportCatalogue::descriptions() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    // The whole text is compared, not just its beginning. Params.Comments is read rather than
    // Def().Description, so this also shows that a reset copies the description into the editable
    // comments.
    QCOMPARE(FindReport(name)->Params.Comments, start);
}

void TestReportCatalogue::findByNameOrTitle() {
    // Names match whatever their case, while titles must match exactly: the lower-case title in
    // the last check finds nothing. An unknown name gives null.
    QCOMPARE(FindReport("FRMREPORT041b")->Name(), QString("frmReport041B"));
    QCOMPARE(FindReport("Full Details by Owner - All")->Name(), QString("frmReport062A"));
    QVERIFY(!FindReport("frmReport000"));
    QVERIFY(!FindReport("full details by owner - all"));
}

void TestReportCatalogue::freshSettingsGiveDefaults() {
    TQivTestEnv env;
    TIniFile ini(env.SettingsFile());
    ReadReportSettings(ini, "1");
    for (const TReport& r : ReportCatalogue()) {
        const TReportParams& p = r.Params;
        QVERIFY(p.Flags[rfAll]);
        // Together with the check above, a count of one means that every flag other than rfAll is
        // off.
        QCOMPARE(std::count(p.Flags.begin(), p.Flags.end(), true), 1);
        QVERIFY(p.With[rcCategory] && p.Not[rcCategory]);
        QVERIFY(!p.FilterWith && !p.FilterWithOut);
        QCOMPARE(p.SuperTitle, QString("My Super-Title"));
        QCOMPARE(p.SubTitle, QString("My Sub-Title"));
        QCOMPARE(p.Ftr1B, QString("Prepared with QIV"));
        QVERIFY(!p.IncludeSuperTitle && !p.IncludeSubTitle && !p.IncludeFtr1B);
        QVERIFY(!p.IncludeDocs && !p.IncludeImages);
        // Without a stored value, the comments fall back to each report's own description.
        QCOMPARE(p.Comments, r.Def().Description);
    }
}

void TestReportCatalogue::parametersSurviveARestart() {
    TQivTestEnv env;
    // Holds the characters that need escaping (quotes, slash, backslash, CR LF and tab) and two
    // non-ASCII letters that must pass through unchanged.
    const QString comments = QString::fromUtf8("Mine \"quoted\" / back\\slash\r\nline two\tÅ€");
    {
        TReport* r = FindReport("frmReport030A");
        r->Params.Comments = comments;
        r->Params.Flags[rfAll] = false;
        r->Params.Flags[rfNoOwner] = true;
        // The two indexes differ, so a mix-up of WithIndex and NotIndex would show when they are
        // read back.
        r->Params.WithIndex[rcLocation] = 3;
        r->Params.NotIndex[rcLocation] = 5;
        r->Params.FilterWithOut = true;
        // The equals sign checks that a value may contain the character that separates key and
        // value in an INI line.
        r->Params.SubTitle = "Home = contents";
        r->Params.IncludeSubTitle = true;
        TIniFile ini(env.SettingsFile());
        WriteReportSettings(ini, "2");
        BaseReport().WriteSettings(ini, "2");
        QVERIFY(ini.UpdateFile());
    }
    // Stands in for the restart: memory is back to defaults, and a new TIniFile reads what the
    // first one wrote.
    ResetReportCatalogue();
    TIniFile ini(env.SettingsFile());
    // The base report writes no section even though its WriteSettings was called, whereas an
    // unchanged report such as 063C does get one.
    QVERIFY(!ini.SectionExists("2-frmReport000"));
    QVERIFY(ini.SectionExists("2-frmReport063C"));
    // Reads the raw stored form: the line break is kept as the four characters \r\n, so the value
    // stays on one line of the file.
    QCOMPARE(ini.ReadString("2-frmReport030A", "rscrptComments", {}),
             QString::fromUtf8("Mine \\\"quoted\\\" \\/ back\\\\slash\\r\\nline two\\tÅ€"));
    // Another instance's sections are its own.
    ReadReportSettings(ini, "1");
    // Must come before instance "2" is read, while the catalogue still holds defaults; the changed
    // comments appearing here would mean that the instances share sections.
    QCOMPARE(FindReport("frmReport030A")->Params.Comments,
             FindReport("frmReport030A")->Def().Description);
    ReadReportSettings(ini, "2");
    const TReportParams& p = FindReport("frmReport030A")->Params;
    QCOMPARE(p.Comments, comments);
    QVERIFY(!p.Flags[rfAll] && p.Flags[rfNoOwner]);
    QCOMPARE(p.WithIndex[rcLocation], 3);
    QCOMPARE(p.NotIndex[rcLocation], 5);
    QVERIFY(p.FilterWithOut);
    QCOMPARE(p.SubTitle, QString("Home = contents"));
    QVERIFY(p.IncludeSubTitle);
    // The neighbouring report keeps its default, so the change to 030A stayed with that report.
    QVERIFY(FindReport("frmReport030B")->Params.Flags[rfAll]);
}

void TestReportCatalogue::jsonEscaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("line breaks") << "a\r\nb"
                                 << "a\\r\\nb";
    // Three characters, a quote, a slash and a backslash, become six, each gaining a backslash in
    // front.
    QTest::newRow("specials") << "\"/\\"
                              << "\\\"\\/\\\\";
    QTest::newRow("control") << QString(QChar(1)) << "\\u0001";
    QTest::newRow("non-ascii") << QString::fromUtf8("Ä€") << QString::fromUtf8("Ä€");
}

void TestReportCatalogue::jsonEscaping() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(JsonEscape(text), stored);
    // Each row is checked in both directions, so unescaping must undo escaping exactly.
    QCOMPARE(JsonUnescape(stored), text);
}

QTEST_MAIN(TestReportCatalogue)
#include "tst_reportcatalogue.moc"
