// The Reports tab: defaults, the immediate writes into the selected report, the enable rules,
// the filter texts, the preview with its PDF and CSV commands, and the description across a
// restart.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "common/DrivenQiv.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPages.h"
#include "reports/ReportPreviewDialog.h"
#include "reports/ReportsPage.h"
#include "reports/ReportsTestKit.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/TabbedPageHost.h"
#include "storage/InventoryDatabase.h"

using namespace rpttest;

namespace {

const QString kItems = QStringLiteral(
    "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, LOCATION_ID, OWNER_ID) VALUES "
    "(1, 'Hammer', 2, 2, 2), (2, 'Saw', 2, 3, 1), (3, 'Novel', 3, 3, 1), (4, 'Atlas', 3, 2, 3);"
    "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (1, 2459000.5, 10), (2, 2459001.5, "
    "20), (3, 2459002.5, 30), (4, 2459003.5, 40);");

// A shown Reports page on its own temporary environment, with or without an open inventory. The
// code lists, the report catalogue and SelectedReport are shared by the whole process, so the
// constructor puts them back to a known state before it builds the page.
class TPageFixture {
public:
    // The order matters: clear what an earlier test left, open the inventory, load the code lists,
    // read the settings, and only then build the page, which shows what it finds in them. With
    // false the lists stay empty and so do the combo boxes.
    explicit TPageFixture(bool openInventory = true) {
        ClearLists();
        ResetReportCatalogue();
        SelectedReport = nullptr;
        if (openInventory) {
            {
                // The inner scope destroys this local database object before MainDB() opens the
                // same file.
                TSQLite3Database db;
                MakeInventory(db, Env.Path("inv.db3"), kItems);
            }
            // A constructor cannot hand a failure back to the test, so qFatal ends the whole
            // program instead of letting the checks run without data.
            if (!OpenInventory(MainDB(), Env.Path("inv.db3")))
                qFatal("inventory not opened");
            SetCurrentInventory(Env.Path("inv.db3"));
            LoadReferenceLists(MainDB());
        }
        ReadReportSettings(SharedIni(), InstanceSection());
        Page = std::make_unique<TReportsPage>(nullptr, TPageParams());
        Page->resize(1100, 760);
        Page->show();
    }
    ~TPageFixture() {
        // The page goes first, while the lists it was filled from still hold their codes.
        Page.reset();
        ClearLists();
    }
    // Static, so that the main window test, which builds no fixture, can empty the same lists
    // before and after its run.
    static void ClearLists() {
        for (TCodeList* list :
             {&CategoriesList(), &ConditionsList(), &DocTypesList(), &LocationsList(),
              &OwnersList(), &SubCategoriesList(), &ValEscTypesList(), &ValTypesList()})
            list->Clear();
    }
    // Finds a control by object name and never returns null, so callers can chain on the result. A
    // control of another type than T counts as not found too.
    template <class T>
    T* Find(const QString& name) {
        T* w = Page->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Selects a report as a user would, through the list, and checks that the page moved
    // SelectedReport along. A failed QCOMPARE returns from this helper only: the failure is
    // recorded, but the calling test goes on.
    void Choose(const QString& title) {
        auto* list = Find<QListWidget>("lstRpts");
        const auto items = list->findItems(title, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        list->setCurrentItem(items.first());
        QCOMPARE(SelectedReport->Title(), title);
    }
    void Click(const QString& name) {
        QAbstractButton* b = Find<QAbstractButton>(name);
        // Clicks near the left edge, at half height: a check box or radio button reacts only on
        // its indicator and label, and the centre of a widely stretched one may lie beyond both.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Declared before Page, so it is built first and outlives the page.
    TQivTestEnv Env;
    std::unique_ptr<TReportsPage> Page;
};

// Runs while the preview is up: records what it shows, runs more, and closes it.
// A QObject, so that its timers die with it when the preview never came.
struct TPreviewProbe : QObject {
    // Stays -1 when no finished preview was seen, so a comparison with a real page count fails.
    int Pages = -1;
    QString Title;
    // Optional; called once, with the finished dialog still open.
    std::function<void(TReportPreviewDialog*)> While;
    // Call this before the click on Preview. That click returns only when the modal dialog closes,
    // so the zero timer has to be waiting already; it fires inside the dialog's own event loop.
    void Arm() {
        QTimer::singleShot(0, this, [this] { Look(0); });
    }
    // Polls every 20 ms, up to 200 more times, which makes about four seconds for the dialog to
    // appear and complete its report.
    void Look(int tries) {
        // Looked at once the report is complete.
        auto* dialog = qobject_cast<TReportPreviewDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal window is up and when it is another kind of
        // dialog; either way the next try looks again.
        if (!dialog || dialog->IsWorking()) {
            if (tries < 200)
                QTimer::singleShot(20, this, [this, tries] { Look(tries + 1); });
            return;
        }
        // Copied now, because the tests read these after the dialog has closed.
        Title = dialog->windowTitle();
        Pages = dialog->PageCount();
        if (While)
            While(dialog);
        // Ends the modal loop, which lets the test's click on Preview return.
        dialog->reject();
    }
};

}  // namespace

// Qt Test runs the private slots in the order declared here and feeds a slot from the one of the
// same name ending in _data. Shared state outlives a slot, so every test starts with a
// TPageFixture or, for the main window, with the same resets done by hand.
class TestReportsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshSettingsShowDefaults();
    void controlsWriteIntoTheSelectedReport();
    void filterTextsAndSql_data();
    void filterTextsAndSql();
    void previewShowsTheReportAndSavesPdfAndCsv();
    void savingOverTheInventoryIsRefused();
    void savingOverAnotherDatabaseIsRefusedOrAsked();
    void noOwnerFilterKeepsTheReservedOwner();
    void printedEstimateFollowsOnlyItsOwnRates();
    void previewWithoutInventoryShowsTheError();
    void longPreviewAnswersAndCancels();
    void descriptionSurvivesARestart();
    void inventoryOpenedLaterKeepsStoredCodes();
    void mainWindowOpensTheReportsTab();
};

void TestReportsPage::freshSettingsShowDefaults() {
    TPageFixture f;
    auto* list = f.Find<QListWidget>("lstRpts");
    QCOMPARE(list->count(), 53);  // the fifty, the two schedules and the labels
    QStringList titles;
    for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
    // Sorting a copy checks the list order without spelling out the titles. QString's < compares
    // code units, so the order expected here is case-sensitive.
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(titles, sorted);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(SelectedReport->Title(), titles.first());
    // The text box gives its lines back with a bare \n, so the \r\n of the stored description is
    // converted before the comparison.
    QCOMPARE(f.Find<QPlainTextEdit>("mmoRptDescr")->toPlainText(),
             QString(SelectedReport->Def().Description).replace("\r\n", "\n"));
    QVERIFY(f.Find<QRadioButton>("rbAll")->isChecked());
    QVERIFY(f.Find<QRadioButton>("rbCategory")->isChecked());
    QVERIFY(f.Find<QRadioButton>("rbCategoryNot")->isChecked());
    QVERIFY(!f.Find<QCheckBox>("chkWith")->isChecked());
    QVERIFY(!f.Find<QCheckBox>("chkWithNot")->isChecked());
    // The radio buttons above are preselected, yet both groups stay disabled until their check box
    // is ticked.
    QVERIFY(!f.Find<QWidget>("grp1")->isEnabled());
    QVERIFY(!f.Find<QWidget>("grp2")->isEnabled());
    QCOMPARE(f.Find<QLineEdit>("edtSuperTitle")->text(), QString("My Super-Title"));
    QCOMPARE(f.Find<QLineEdit>("edtSubTitle")->text(), QString("My Sub-Title"));
    QCOMPARE(f.Find<QLineEdit>("edtFtr1B")->text(), QString("Prepared with QIV"));
    for (const char* name : {"chkIncludeSuperTitle", "chkIncludeSubTitle", "chkIncludeFtr1B"})
        QVERIFY(!f.Find<QCheckBox>(name)->isChecked());
    QVERIFY(!f.Find<QLineEdit>("edtSuperTitle")->isEnabled());
    // isHidden() tells that the button itself was hidden; isVisible() would also be false merely
    // because a parent is not shown.
    QVERIFY(f.Find<QRadioButton>("rbDateDISPOSED")->isHidden());
    QVERIFY(f.Find<QRadioButton>("rbNoDateDisposed")->isHidden());
    // text() returns the raw caption; the doubled ampersand is shown as a single one instead of
    // marking a shortcut key.
    QCOMPARE(f.Find<QPushButton>("btnPreview")->text(), QString("Preview && / or Print"));
    QVERIFY(f.Find<QPushButton>("btnPreview")->isEnabled());
    // Codes in upper case, in list order; the first one chosen.
    auto* owners = f.Find<QComboBox>("cbbOwner");
    QCOMPARE(owners->count(), 3);
    QCOMPARE(owners->itemText(0), QString("!_NS"));
    QCOMPARE(owners->currentIndex(), 0);
}

void TestReportsPage::controlsWriteIntoTheSelectedReport() {
    TPageFixture f;
    f.Choose("Items & Values by Location - Current");
    // Kept as a pointer, so the checks below look at this report's parameters whatever
    // SelectedReport points to later.
    TReport* report = SelectedReport;
    f.Click("chkIncludeImages");
    f.Click("chkIncludeSuperTitle");
    // Checked before typing, since a disabled field takes no keys.
    QVERIFY(f.Find<QLineEdit>("edtSuperTitle")->isEnabled());
    f.Find<QLineEdit>("edtSuperTitle")->clear();
    QTest::keyClicks(f.Find<QLineEdit>("edtSuperTitle"), "Insurance");
    f.Click("rbNoOWNER");
    // Both boxes are ticked before the radio buttons are clicked: fresh settings leave the two
    // groups disabled, and a disabled button ignores clicks.
    f.Click("chkWith");
    f.Click("chkWithNot");
    f.Click("rbLocation");
    f.Click("rbLocationNot");
    QVERIFY(f.Find<QComboBox>("cbbLocation")->isEnabled());
    QVERIFY(!f.Find<QComboBox>("cbbCategory")->isEnabled());
    // The include and exclude sides get different positions, 2 (GARAGE) and 1 (ATTIC), so a value
    // written to the wrong side would show.
    f.Find<QComboBox>("cbbLocation")->setCurrentIndex(2);
    f.Find<QComboBox>("cbbLocationNot")->setCurrentIndex(1);
    const TReportParams& p = report->Params;
    QVERIFY(p.IncludeImages && !p.IncludeDocs);
    QVERIFY(p.IncludeSuperTitle);
    QCOMPARE(p.SuperTitle, QString("Insurance"));
    QVERIFY(p.Flags[rfNoOwner] && !p.Flags[rfAll]);
    // The flags exclude one another: choosing rbNoOWNER has to clear rfAll, leaving exactly one
    // set.
    QCOMPARE(std::count(p.Flags.begin(), p.Flags.end(), true), 1);
    QVERIFY(p.FilterWith && p.FilterWithOut);
    QVERIFY(p.With[rcLocation] && !p.With[rcCategory]);
    QVERIFY(p.Not[rcLocation] && !p.Not[rcCategory]);
    QCOMPARE(p.WithIndex[rcLocation], 2);
    QCOMPARE(p.NotIndex[rcLocation], 1);
    // Another report keeps its own values; coming back shows these again.
    f.Choose("Full Details by Owner - All");
    QVERIFY(f.Find<QRadioButton>("rbAll")->isChecked());
    QVERIFY(!f.Find<QCheckBox>("chkIncludeImages")->isChecked());
    QVERIFY(!f.Find<QWidget>("grp1")->isEnabled());
    f.Choose("Items & Values by Location - Current");
    QVERIFY(f.Find<QRadioButton>("rbNoOWNER")->isChecked());
    QCOMPARE(f.Find<QComboBox>("cbbLocation")->currentIndex(), 2);
    QCOMPARE(f.Find<QComboBox>("cbbLocationNot")->currentIndex(), 1);
    QCOMPARE(f.Find<QLineEdit>("edtSuperTitle")->text(), QString("Insurance"));
}

// Each row names the buttons to click and the exact text and SQL expected. An empty "with" or
// "notWith" leaves that side's check box unticked.
void TestReportsPage::filterTextsAndSql_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("with");  // radio name or empty
    QTest::addColumn<QString>("notWith");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::newRow("all") << "rbAll"
                         << ""
                         << ""
                         << ""
                         << "";
    // The spaces are part of the expected result: the flag's piece ends with one and the next
    // piece starts with one, hence the double space after NO OWNER. The SQL compares IDs, the text
    // shows codes: ATTIC is position 1 in its list but LOCATION_ID 3.
    QTest::newRow("flag, include and exclude")
        << "rbNoOWNER"
        << "rbCategory"
        << "rbLocationNot"
        << "Filtered by: NO OWNER  AND (Category = TOOLS) AND (Location <> ATTIC)"
        << " AND (n.OWNER_ID = 1)  AND n.CATEGORY_ID = 2 AND n.LOCATION_ID <> 3";
    // Without a flag the text drops the leading AND, while the SQL keeps it. The test never sets
    // this combo box, so its first code, !_NS with ID 1, is the one used.
    QTest::newRow("include only") << "rbAll"
                                  << "rbValEscType"
                                  << ""
                                  << "Filtered by: (Val. Esc. Type = !_NS)"
                                  << " AND n.VALESCTYPE_ID = 1";
    QTest::newRow("exclude only") << "rbAll"
                                  << ""
                                  << "rbSubCategoryNot"
                                  << "Filtered by: (Sub-Category <> HAND)"
                                  << " AND n.SUBCATEGORY_ID <> 2";
    // With a flag alone, the trailing space stays at the end of both the text and the SQL.
    QTest::newRow("documents") << "rbDOCUMENTS"
                               << ""
                               << ""
                               << "Filtered by: HAS DOCUMENTS "
                               << " AND (n.ID IN (SELECT ITEM_ID FROM tblDOCUMENTS WHERE "
                                  "ITEM_ID IS NOT NULL)) ";
    QTest::newRow("no serial") << "rbNoSerialNbr"
                               << ""
                               << ""
                               << "Filtered by: NO SERIAL NBR "
                               << " AND n.SERIAL_NBR IS NULL ";
}

void TestReportsPage::filterTextsAndSql() {
    QFETCH(QString, flag);
    QFETCH(QString, with);
    QFETCH(QString, notWith);
    QFETCH(QString, text);
    QFETCH(QString, sql);
    TPageFixture f;
    f.Choose("Concise: Items & Values by Owner - All");
    f.Click(flag);
    if (!with.isEmpty()) {
        f.Click("chkWith");
        f.Click(with);
    }
    if (!notWith.isEmpty()) {
        f.Click("chkWithNot");
        f.Click(notWith);
    }
    // Category: !_NS, BOOKS, TOOLS; Location: !_NS, ATTIC, GARAGE; Sub-category: !_NS, HAND, NOVEL.
    f.Find<QComboBox>("cbbCategory")->setCurrentIndex(2);
    // The positions are set in every row, also where the matching radio button is not chosen; the
    // expected strings then show that only the chosen code type gets into the filter.
    f.Find<QComboBox>("cbbLocationNot")->setCurrentIndex(1);
    f.Find<QComboBox>("cbbSubCategoryNot")->setCurrentIndex(1);
    // Called directly, so parameters and filter can be checked without opening a preview.
    f.Page->GenerateRptParams();
    f.Page->GenerateRptFilter();
    QCOMPARE(SelectedReport->Params.FilterText, text);
    QCOMPARE(SelectedReport->Params.FilterSql, sql);
}

void TestReportsPage::previewShowsTheReportAndSavesPdfAndCsv() {
    TPageFixture f;
    f.Choose("Items & Values by Category - All");
    const QString pdf = f.Env.Path("schedule.pdf");
    const QString csv = f.Env.Path("schedule.csv");
    // The answers are used up in order, and the loop below triggers the actions in toolbar order,
    // so the PDF has to come first in both.
    f.Env.Dialogs.FileAnswers << pdf << csv;
    TPreviewProbe probe;
    QString status;
    probe.While = [&status](TReportPreviewDialog* dialog) {
        // The label belongs to the dialog, so its text is copied while the dialog is still open.
        status = dialog->findChild<QLabel*>("lblPreviewProgress")->text();
        auto* bar = dialog->findChild<QToolBar*>();
        for (QAction* a : bar->actions())
            if (a->objectName() == "actSavePdf" || a->objectName() == "actExportCsv")
                a->trigger();
    };
    probe.Arm();
    f.Click("btnPreview");
    QCOMPARE(probe.Title, QString("Items & Values by Category - All"));
    QCOMPARE(probe.Pages, 1);
    QCOMPARE(status, QString("1 page"));
    // Neither target file existed, so not even an overwrite question may have been asked.
    QVERIFY(f.Env.Dialogs.Messages.isEmpty());
    QVERIFY(QFile(pdf).size() > 1000);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends with \r\n; skipping empty parts drops the empty string after it. The five
    // lines left are the header and the four items.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.first().startsWith("ITEM_ID,DESCR,CATEGORY,SUBCATEGORY,LOCATION,OWNER"));
    // Atlas comes first because BOOKS sorts before TOOLS and Atlas before Novel. Its sub-category
    // was never set and prints as !_NS.
    QVERIFY2(lines.at(1).startsWith("4,Atlas,BOOKS,!_NS,GARAGE,YOU,!_NS,2020-06-03,"),
             qPrintable(lines.at(1)));
    // The page's own Export CSV prepares the data itself.
    f.Env.Dialogs.FileAnswers << f.Env.Path("page.csv");
    f.Choose("Sum of Item Values by Owner - All");
    f.Click("btnExportCsv");
    QFile sums(f.Env.Path("page.csv"));
    QVERIFY(sums.open(QIODevice::ReadOnly));
    // Saw (20) and Novel (30) make the 50.00 of !_NS; Hammer is ME's 10.00 and Atlas YOU's 40.00.
    QCOMPARE(QString::fromUtf8(sums.readAll()),
             QString("GROUP_ITEM,ITEM_COUNT,SUM_LAST,SUM_NEW\r\n!_NS,2,50.00,50.00\r\n"
                     "ME,1,10.00,10.00\r\nYOU,1,40.00,40.00\r\n"));
}

// Saving or exporting over the open inventory, its journal or the settings file is refused with
// the Error box; the files stay as they were.
void TestReportsPage::savingOverTheInventoryIsRefused() {
    TPageFixture f;
    f.Choose("Sum of Item Values by Owner - All");
    const QString inventory = f.Env.Path("inv.db3");
    // Gives the settings file known contents on disk, so it can be read here and compared at the
    // end.
    WriteTextFile(f.Env.SettingsFile(), "[Kept]\r\n");
    // The -wal file is SQLite's write-ahead journal; it is there to be read because the fixture
    // keeps the inventory open.
    const QStringList targets{inventory, inventory + "-wal", f.Env.SettingsFile()};
    QList<QByteArray> before;
    for (const QString& t : targets) {
        QFile file(t);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before << file.readAll();
    }
    for (const QString& target : targets) {
        // Emptied on each pass, so a refusal recorded for an earlier target cannot satisfy the
        // check for this one.
        f.Env.Dialogs.Messages.clear();
        f.Env.Dialogs.FileAnswers << target;
        // Yes carries the export past the ordinary overwrite question, so that only the refusal
        // can stop it.
        f.Env.Dialogs.MessageAnswers << mrYes;  // "Overwrite it?"
        f.Click("btnExportCsv");
        QVERIFY2(f.Env.Dialogs.MessageTexts().join('|').contains("Please choose another name"),
                 qPrintable(f.Env.Dialogs.MessageTexts().join('|')));
    }
    // The same refusal once more, now by way of the preview's own PDF action.
    f.Env.Dialogs.Messages.clear();
    f.Env.Dialogs.FileAnswers << inventory;
    f.Env.Dialogs.MessageAnswers << mrYes;
    TPreviewProbe probe;
    probe.While = [](TReportPreviewDialog* dialog) {
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (a->objectName() == "actSavePdf")
                a->trigger();
    };
    probe.Arm();
    f.Click("btnPreview");
    QVERIFY2(f.Env.Dialogs.MessageTexts().join('|').contains("is the inventory itself."),
             qPrintable(f.Env.Dialogs.MessageTexts().join('|')));
    for (int i = 0; i < targets.size(); ++i) {
        QFile file(targets[i]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte as before: neither the refused saves nor the preparing of the report data
        // may have changed these files.
        QVERIFY2(file.readAll() == before[i], qPrintable(targets[i]));
    }
    QCOMPARE(Rows(*MainDB(), "PRAGMA integrity_check"), QStringList{"ok"});
}

// Another inventory, open in a real running QIV, is refused by Export CSV and Save as PDF with
// the Error box; before another program's database is replaced the user is asked, and No
// leaves it as it was. The running QIV goes on with its file.
void TestReportsPage::savingOverAnotherDatabaseIsRefusedOrAsked() {
    TPageFixture f;
    f.Choose("Sum of Item Values by Owner - All");
    const QString other = f.Env.Path("other.db3");
    const QString plain = f.Env.Path("music.sqlite");
    {
        TSQLite3Database db;
        MakeInventory(db, other, kItems);
    }
    {
        TSQLite3Database db;
        // A plain SQLite file with a single table of its own, so it is a database but not a QIV
        // inventory.
        db.Open(plain);
        db.Execute("CREATE TABLE albums (title TEXT); INSERT INTO albums VALUES ('Blue');");
    }
    const QString settings = f.Env.Path("running.ini");
    // The second QIV is a separate process and gets its own settings file, apart from the
    // fixture's.
    TDrivenQiv::WriteQuietSettings(settings);
    TDrivenQiv running(settings, f.Env.Dir.path());
    QVERIFY2(running.Start(other), qPrintable(running.LogTail()));
    const auto bytes = [](const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as "missing", so one that was deleted differs from
        // its earlier contents and fails the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    // Read only after the other QIV has started, so anything it writes on opening is already
    // included.
    const QByteArray otherBefore = bytes(other);
    const QByteArray plainBefore = bytes(plain);
    const QString refusal = other + " is a QIV inventory.\r\nPlease choose another name or folder.";

    f.Env.Dialogs.FileAnswers << other;
    f.Env.Dialogs.MessageAnswers << mrYes;  // "Overwrite it?"
    f.Click("btnExportCsv");
    // Message 0 is the overwrite question and message 1 the refusal. value() gives an empty
    // default when there was no second message, so the test fails with a comparison instead of an
    // assertion in the list.
    QCOMPARE(f.Env.Dialogs.MessageTexts().value(1), refusal);
    QCOMPARE(f.Env.Dialogs.Messages.value(1).Caption, QString("Error"));
    // Starts the recording afresh, so that the refusal is message 1 again for the PDF.
    f.Env.Dialogs.Clear();
    f.Env.Dialogs.FileAnswers << other;
    f.Env.Dialogs.MessageAnswers << mrYes;
    TPreviewProbe probe;
    probe.While = [](TReportPreviewDialog* dialog) {
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (a->objectName() == "actSavePdf")
                a->trigger();
    };
    probe.Arm();
    f.Click("btnPreview");
    QCOMPARE(f.Env.Dialogs.MessageTexts().value(1), refusal);
    QCOMPARE(bytes(other), otherBefore);

    // Another program's database: asked, No by default, and Yes replaces it.
    const QString question = plain +
                             " is a database, not a report.\r\nReplace it with the report all "
                             "the same?";
    f.Env.Dialogs.Clear();
    f.Env.Dialogs.FileAnswers << plain;
    // Only one answer is queued; the second question finds none and falls back to its default.
    f.Env.Dialogs.MessageAnswers << mrYes;  // "Overwrite it?", then the default: No
    f.Click("btnExportCsv");
    QCOMPARE(f.Env.Dialogs.MessageTexts(),
             (QStringList{"File " + plain + " exists.\r\nOverwrite it?", question}));
    QCOMPARE(f.Env.Dialogs.Messages.value(1).DefaultResult, int(mrNo));
    QCOMPARE(bytes(plain), plainBefore);
    f.Env.Dialogs.Clear();
    f.Env.Dialogs.FileAnswers << plain;
    // One Yes for each question, in the order they are asked.
    f.Env.Dialogs.MessageAnswers << mrYes << mrYes;
    f.Click("btnExportCsv");
    QCOMPARE(f.Env.Dialogs.Messages.size(), 2);
    QVERIFY2(bytes(plain).startsWith("GROUP_ITEM,ITEM_COUNT,"), bytes(plain).constData());

    // Shows that the other process still has its inventory in working order: it changes the
    // description of item 1, reports the change as unsaved, then saves it.
    QCOMPARE(running.Ask("describe 1 Still mine"), QString("done unsaved"));
    QCOMPARE(running.Ask("save"), QString("done"));
    // The other QIV ends before its file is opened here, and the check opens it read-only so as
    // not to alter what it examines.
    running.Quit();
    TSQLite3Database check;
    check.OpenReadOnly(other);
    QCOMPARE(Rows(check, "PRAGMA integrity_check"), QStringList{"ok"});
    QCOMPARE(Rows(check, "SELECT DESCR FROM tblITEMS WHERE ID = 1"), QStringList{"Still mine"});
}

void TestReportsPage::noOwnerFilterKeepsTheReservedOwner() {
    TPageFixture f;
    f.Choose("Concise: Items & Values by Category - All");
    f.Click("rbNoOWNER");
    TPreviewProbe probe;
    probe.Arm();
    f.Click("btnPreview");
    // One page also proves that the preview came up and finished; otherwise the probe would still
    // hold -1.
    QCOMPARE(probe.Pages, 1);
    // Reads the report's work table, which is still there after the preview has closed. Saw and
    // Novel belong to owner 1, the reserved !_NS, and so count as having no owner.
    QCOMPARE(Rows(*MainDB(), "SELECT ITEM_ID FROM " + WorkTableName(0) + " ORDER BY ITEM_ID"),
             (QStringList{"2", "3"}));
}

void TestReportsPage::printedEstimateFollowsOnlyItsOwnRates() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    TPageFixture f;
    // A drill of type ELECTRONIC valued four years ago, whose rates of -10 % start the year after.
    const int y = CurrentYear();
    // The rates cover y-3 to y, four years in all, and none is given for y-4, the year of the
    // valuation itself. The estimate therefore takes off 10 % exactly four times.
    MainDB()->Execute(
        QStringLiteral(
            "INSERT INTO tblVALESCTYPES (ID, CODE, DESCR) VALUES (4, 'ELECTRONIC', 'Electronics'), "
            "(5, 'GENERAL', 'General');"
            "INSERT INTO tblITEMS (ID, DESCR, CATEGORY_ID, VALESCTYPE_ID) VALUES (5, 'Drill', 2, "
            "4);"
            "INSERT INTO tblVALUES (ITEM_ID, VAL_DT, VALUE) VALUES (5, %1, 129.99);"
            "INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) VALUES (4, %2, -10), (4, %3, "
            "-10), (4, %4, -10), (4, %5, -10);")
            .arg(Jd(-4))
            .arg(y - 3)
            .arg(y - 2)
            .arg(y - 1)
            .arg(y));
    f.Choose("Concise: Items & Values by Category - All");
    // The drill's line of the printed report, through the preview's Save as PDF.
    auto drillLine = [&](const QString& name) {
        // Each call needs a new file name: an existing file would bring up the overwrite question,
        // and the last check expects no messages at all.
        const QString pdf = f.Env.Path(name);
        f.Env.Dialogs.FileAnswers << pdf;
        TPreviewProbe probe;
        probe.While = [](TReportPreviewDialog* dialog) {
            for (QAction* a : dialog->findChild<QToolBar*>()->actions())
                if (a->objectName() == "actSavePdf")
                    a->trigger();
        };
        probe.Arm();
        f.Click("btnPreview");
        QProcess p;
        // -raw keeps the text in the order it was written instead of imitating the page layout
        // with runs of spaces, so the line can be compared as "5 Drill" and the amount.
        p.start(pdftotext, {"-raw", pdf, "-"});
        p.waitForFinished(20000);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        const QStringList drill = lines.filter("Drill");
        // With no line or several for the drill, the whole text is returned; the comparison then
        // fails and shows what was printed.
        return drill.size() == 1 ? drill.first() : lines.join('\n');
    };
    // 129.99 × 0.9 four times is 129.99 × 0.6561, about 85.29.
    const QString estimate = "5 Drill " + FormatMoney(129.99 * 0.9 * 0.9 * 0.9 * 0.9);
    QCOMPARE(drillLine("before.pdf"), estimate);
    // A GENERAL rate for the drill's valuation year leaves it alone.
    MainDB()->Execute(QStringLiteral("INSERT INTO tblVALESCRATES (VALESCTYPE_ID, YEAR, RATE) "
                                     "VALUES (5, %1, 3);")
                          .arg(y - 4));
    QCOMPARE(drillLine("after.pdf"), estimate);
    QVERIFY(f.Env.Dialogs.Messages.isEmpty());
}

// A long report shows its first pages while the rest is laid out, and Cancel ends the work at
// once; the next preview makes the whole report.
void TestReportsPage::longPreviewAnswersAndCancels() {
    TPageFixture f;
    MainDB()->Execute(ManyItemsSql(1500));
    f.Choose("Full Details by Category - All");
    // Lays the whole report out here first, giving the full page count that both the cancelled and
    // the complete preview are measured against.
    const int total = RunReport(MainDB(), *SelectedReport).PageCount;
    QVERIFY(total > 400);
    // Filled in while the dialog is up and checked after it has closed. PagesAtCancel stays -1 if
    // Cancel was never clicked.
    struct TSeen {
        bool Painted = false;
        int PagesAtCancel = -1;
        QString Progress;
    } seen;
    // Owns the timers and the signal connection below, so they end with it. It is declared after
    // "seen" and thus destroyed before it.
    QObject probe;
    // Runs again every 5 ms until it has clicked Cancel or found the preview complete. It holds
    // itself by reference in order to set its own next timer.
    std::function<void()> look = [&] {
        auto* preview = qobject_cast<TReportPreviewDialog*>(QApplication::activeModalWidget());
        // Cancels only once a page has really been painted while the layout was still running,
        // which is the state this test is about.
        if (preview && preview->IsWorking() && seen.Painted) {
            seen.PagesAtCancel = preview->PageCount();
            seen.Progress = preview->findChild<QLabel*>("lblPreviewProgress")->text();
            QTest::mouseClick(preview->findChild<QPushButton*>("btnCancelPreview"), Qt::LeftButton);
            return;
        }
        // The mark on the dialog keeps the signal from being connected again on every look.
        if (preview && !preview->property("probed").toBool()) {
            preview->setProperty("probed", true);
            QObject::connect(preview, &TReportPreviewDialog::PagePainted, &probe,
                             [&seen](int) { seen.Painted = true; });
        }
        if (preview && !preview->IsWorking())
            preview->reject();  // complete before anything was seen: the checks below fail
        else
            QTimer::singleShot(5, &probe, look);
    };
    QTimer::singleShot(0, &probe, look);
    f.Click("btnPreview");
    QVERIFY2(seen.PagesAtCancel > 0, "no page was shown while the report was laid out");
    // Fewer pages than the full report shows that Cancel cut the layout short and did not just
    // close a finished preview.
    QVERIFY2(seen.PagesAtCancel < total, qPrintable(QString::number(seen.PagesAtCancel)));
    QVERIFY2(seen.Progress.contains(QRegularExpression("\\d+ pages? so far")),
             qPrintable(seen.Progress));
    // Cancel closed the dialog as well, and the next check makes sure it was not reported as an
    // error.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(f.Env.Dialogs.Messages.isEmpty());

    TPreviewProbe whole;
    whole.Arm();
    f.Click("btnPreview");
    // The probe reads the count only when the dialog has stopped working, so this is the final
    // number; nothing of the cancelled run may be left in it.
    QCOMPARE(whole.Pages, total);
}

void TestReportsPage::previewWithoutInventoryShowsTheError() {
    TPageFixture f(false);
    f.Choose("System Tables: Codes");
    // No probe is armed: the click is expected to end in a message, with no preview opened.
    f.Click("btnPreview");
    QCOMPARE(f.Env.Dialogs.MessageTexts(), QStringList{"No inventory is open."});
    QCOMPARE(SelectedReport->Title(), QString("System Tables: Codes"));
}

void TestReportsPage::descriptionSurvivesARestart() {
    {
        TPageFixture f;
        f.Choose("Full Details by Location - Disposed");
        auto* memo = f.Find<QPlainTextEdit>("mmoRptDescr");
        memo->selectAll();
        QTest::keyClicks(memo, "First line");
        QTest::keyClick(memo, Qt::Key_Return);
        // The line break, quotes, slash and backslash are the characters that need escaping in the
        // settings file.
        QTest::keyClicks(memo, "Second \"line\" / with \\ signs");
        f.Click("chkIncludeFtr1B");
        // Program end: the settings are written and the file closed.
        SaveReportSettings();
        CloseSharedIni();
        const QString ini = QString::fromUtf8([&] {
            QFile file(f.Env.SettingsFile());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }());
        QVERIFY(ini.contains("[1-frmReport061C]"));
        QVERIFY2(
            ini.contains("rscrptComments=First line\\nSecond \\\"line\\\" \\/ with \\\\ signs"),
            qPrintable(ini));
        QVERIFY(!ini.contains("frmReport000"));
        // Start again on the same settings file.
        ResetReportCatalogue();
        // The catalogue, the selection and the page are all dropped before the settings are read
        // again, so whatever shows up afterwards can only have come from the file.
        SelectedReport = nullptr;
        f.Page.reset();
        ReadReportSettings(SharedIni(), InstanceSection());
        f.Page = std::make_unique<TReportsPage>(nullptr, TPageParams());
        f.Choose("Full Details by Location - Disposed");
        QCOMPARE(f.Find<QPlainTextEdit>("mmoRptDescr")->toPlainText(),
                 QString("First line\nSecond \"line\" / with \\ signs"));
        QVERIFY(f.Find<QCheckBox>("chkIncludeFtr1B")->isChecked());
        f.Choose("Full Details by Location - All");
        // The setting belongs to the one report: its neighbour for all items still has the
        // default.
        QVERIFY(!f.Find<QCheckBox>("chkIncludeFtr1B")->isChecked());
    }
}

void TestReportsPage::inventoryOpenedLaterKeepsStoredCodes() {
    TPageFixture f(false);
    f.Choose("Items & Values by Owner - All");
    // Set directly, as if they had come from the settings, while the combo boxes are still empty.
    SelectedReport->Params.WithIndex[rcLocation] = 2;
    SelectedReport->Params.NotIndex[rcOwner] = 9;  // past the end: the first code
    QCOMPARE(f.Find<QComboBox>("cbbLocation")->count(), 0);
    {
        TSQLite3Database db;
        MakeInventory(db, f.Env.Path("late.db3"), kItems);
    }
    QVERIFY(OpenInventory(MainDB(), f.Env.Path("late.db3")));
    LoadReferenceLists(MainDB());
    f.Page->NeedsDisplay = true;  // as the main window asks of its pages after an open
    f.Page->UpdateForm();
    // Position 2 was kept through the time without an inventory and now finds its code.
    QCOMPARE(f.Find<QComboBox>("cbbLocation")->currentText(), QString("GARAGE"));
    QCOMPARE(f.Find<QComboBox>("cbbOwnerNot")->currentIndex(), 0);
    // The empty combo boxes, which had nothing at position 2 to show, must not have written their
    // own index back into the report.
    QCOMPARE(SelectedReport->Params.WithIndex[rcLocation], 2);
    f.Click("chkWith");
    f.Click("rbLocation");
    f.Page->GenerateRptFilter();
    // GARAGE has position 2 and also ID 2; the SQL uses the ID.
    QCOMPARE(SelectedReport->Params.FilterSql, QString(" AND n.LOCATION_ID = 2"));
}

void TestReportsPage::mainWindowOpensTheReportsTab() {
    TQivTestEnv env;
    // No TPageFixture here, because the main window has to create the page itself; the same resets
    // are done by hand.
    TPageFixture::ClearLists();
    ResetReportCatalogue();
    SelectedReport = nullptr;
    {
        TSQLite3Database db;
        MakeInventory(db, env.Path("main.db3"), kItems);
    }
    // With the tab not opened at start, the page found later can only come from the action; the
    // check before the trigger confirms that none exists yet.
    QivPrefs.TabOpenOnStartRpts = false;
    // Registered before the window is built, so that the window can offer the Reports tab.
    RegisterReportPages();
    auto main = std::make_unique<TMainWindow>();
    main->show();
    QVERIFY(main->OpenInventoryFile(env.Path("main.db3")));
    QVERIFY(!main->findChild<TReportsPage*>());
    QAction* reports = MainFormAction("actRpts");
    QVERIFY(reports && reports->isEnabled());
    reports->trigger();
    // The page may appear only after further events, so this waits for it instead of checking
    // once.
    QTRY_VERIFY(main->findChild<TReportsPage*>());
    auto* page = main->findChild<TReportsPage*>();
    QVERIFY(page->isVisible());
    // TOOLS at position 2 shows that opening the inventory through the window loaded the code
    // lists as well; this test never loads them itself.
    QCOMPARE(page->findChild<QComboBox*>("cbbCategory")->itemText(2), QString("TOOLS"));
    QCOMPARE(page->findChild<QListWidget*>("lstRpts")->count(), 53);
    // The page scrolls rather than making the window taller than a 1280 x 720 screen (2560 x 1440
    // at 200 %), which would put the Preview button out of reach.
    QVERIFY2(main->minimumSizeHint().height() <= 600,
             qPrintable(QString::number(main->minimumSizeHint().height())));
    // The window and its pages go before the lists are emptied, the same order as in the fixture's
    // destructor.
    main.reset();
    TPageFixture::ClearLists();
}

// Supplies main() with the QApplication that these widgets need. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestReportsPage)
#include "tst_reportspage.moc"
