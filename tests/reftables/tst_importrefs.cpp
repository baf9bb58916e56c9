// Importing codes from another inventory, on real files: the dialog and its page, choosing the
// file (the same file, foreign files and older versions refused), what each box copies, the
// question before codes in use are lost, all or nothing on failure, the lists reloaded after.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "RefTablesTestKit.h"
#include "reftables/CodeImport.h"
#include "reftables/CodeTablePages.h"
#include "reftables/ImportCodesDialog.h"
#include "reftables/ImportCodesPage.h"
#include "shell/CodesChangedNotice.h"
#include "shell/MainWindow.h"

using namespace reftest;

namespace {

// Compared character by character with the text the fake dialogs record, so the \r\n pair has to
// stay as the page writes it.
const QString kSameFile = QStringLiteral(
    "This file is the same as the current inventory file.\r\nPlease choose a different one.");
const QString kNotInventory =
    QStringLiteral("This file is NOT a QIV Inventory file.\r\nPlease choose a different one.");

// The other inventory: a category under the ID of TOOLS, TOOLS again under a new ID, codes
// equal to GARAGE and RECEIPT (used in the current file) under other IDs, a rate, a misc row.
const char* const kSourceSql =
    "INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (2, 'HAND TOOLS', 'Hand tools'), (7, "
    "'tools', 'Tools again');"
    "INSERT INTO tblLOCATIONS (ID, CODE, DESCR) VALUES (9, 'Garage', 'Their garage');"
    "INSERT INTO tblDOCTYPES (ID, CODE, DESCR) VALUES (8, 'receipt', 'Their receipts');"
    "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (3, 'INSURANCE', 'Insurance');"
    "INSERT INTO tblVALESCRATES (ID, VALESCTYPE_ID, YEAR, RATE) VALUES (1, 3, 2030, 9);"
    "INSERT INTO tblMISC (ID, NAME, VALUE) VALUES (1, 'LAST', 'imported');";

// The reserved row (ID 1) keeps the current file's code; an incoming reserved code under
// another ID is left out.
QString CopyStatement(const char* table) {
    // Expected text of one table's copy, compared literally with ImportScriptText(), so even the
    // mixed case of "Select A.id" and "a.descr" counts. QString::arg fills all four %1 markers.
    // REPLACE removes a current row that clashes by ID or code: incoming (9, 'Garage') removes (2,
    // 'GARAGE'). The ascending ID order matters too: row 2 turns TOOLS into HAND TOOLS before (7,
    // 'tools') arrives. NOCASE makes an incoming '!_ns' count as the reserved code.
    return QStringLiteral(
               "INSERT OR REPLACE INTO %1 (id, code, descr) Select A.id, CASE WHEN A.id = 1 THEN "
               "IFNULL((SELECT R.code FROM main.%1 R WHERE R.id = 1), A.code) ELSE A.code END, "
               "a.descr From DB2.%1 A WHERE A.id = 1 OR A.code <> IFNULL((SELECT R.code FROM "
               "main.%1 R WHERE R.id = 1), '') COLLATE NOCASE Order by a.ID;")
        .arg(QString::fromLatin1(table));
}

// Rates have no reserved row, so this copy has no CASE or WHERE. Source rate 1 (type 3, 2030, 9)
// takes the place of the current rate 1 (type 3, 2019, 1.5).
const QString kRatesStatement = QStringLiteral(
    "INSERT OR REPLACE INTO tblVALESCRATES (id, valesctype_id, year, rate) Select a.id, "
    "a.valesctype_id, a.year, a.rate From DB2.tblVALESCRATES A Order by a.ID;");
// No check box stands for this table; its copy is expected at the end of the script whatever is
// checked.
const QString kMiscStatement = QStringLiteral(
    "INSERT OR REPLACE INTO tblMISC (id, name, value) Select A.id, A.name, a.value From "
    "DB2.tblMISC A Order by a.ID;");

// The import dialog on the open inventory, shown (not modal).
class TImportDialog : public TOpenInventory {
public:
    // The base class has already opened the current inventory on the main connection when this
    // body runs, so the page can show its name. Source is created here but not chosen; a test may
    // still alter it before calling Choose.
    TImportDialog() {
        Source =
            MakeInventory(Env.Path(QStringLiteral("Other.db3")), QString::fromLatin1(kSourceSql));
        Dlg = std::make_unique<TImportCodesDialog>();
        Dlg->CreateChildForms();
        Dlg->show();
        // The dialog is shown without its own modal loop, so the tests can click its controls
        // directly and check the state after each click.
        if (!QTest::qWaitForWindowExposed(Dlg.get()))
            qWarning("dialog not exposed");
    }
    TImportCodesPage* Page() const { return Dlg->Page(); }
    // Answers the open dialog with file and clicks "Import Values From ...".
    void Choose(const QString& file) {
        // The answer has to be queued before the click, because the click handler asks for the
        // file before it returns. A click with nothing queued acts as a cancelled file dialog.
        Env.Dialogs.FileAnswers.enqueue(file);
        Page()->btnSelectImportDB->click();
    }
    bool Attached(const QString& schema) const {
        std::unique_ptr<TSQLite3Statement> s(MainDB()->Prepare("PRAGMA database_list;"));
        while (s->Step() == 100)
            if (s->ColumnText(1).compare(schema, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    QString Source;
    // Declared in the derived class, so the dialog is destroyed before the inventory and
    // environment of TOpenInventory that it works on.
    std::unique_ptr<TImportCodesDialog> Dlg;
};

// Takes the wanted state as a parameter so that a mixed set fails both ways; negating a check for
// "enabled" would let one disabled box pass for nine. An empty list gives true, which is why
// dialogAndPage checks the size separately.
bool AllEnabled(const QList<QCheckBox*>& boxes, bool enabled) {
    for (QCheckBox* box : boxes)
        if (box->isEnabled() != enabled)
            return false;
    return true;
}

}  // namespace

// Each test starts from its own environment and files, so none depends on another having run.
// Copied data is read back through a fresh connection, which sees just what was committed, while
// the code lists and the attached schemas are checked in the running program.
class TestImportRefs : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void dialogAndPage() {
        TImportDialog d;
        QCOMPARE(d.Dlg->windowTitle(), QStringLiteral("Import Reference Table Values"));
        QVERIFY(!d.Dlg->PageControl1->tabBar()->isVisible());
        QCOMPARE(d.Dlg->PageControl1->tabText(0), QStringLiteral(" "));
        QVERIFY(!d.Dlg->btnOK->isVisible() && !d.Dlg->btnReset->isVisible());
        QCOMPARE(d.Dlg->btnCancel->text(), QStringLiteral("Close"));
        QVERIFY(d.Dlg->btnCancel->font().bold());
        TImportCodesPage* page = d.Page();
        QCOMPARE(HelpContextOf(page), 32340);
        QCOMPARE(HelpContextOf(page->btnSelectImportDB), 32555);
        QCOMPARE(HelpContextOf(page->btnImport), 32565);
        QCOMPARE(page->lblCurrentDB->text(), QStringLiteral("Current Inventory file:"));
        QCOMPARE(page->lblCurrentDBName->text(), d.File);
        // "XX" is the label's text until a first file is chosen; a refused file leaves it empty
        // instead, as refusedFiles checks.
        QCOMPARE(page->lblImportDB->text(), QStringLiteral("XX"));
        QCOMPARE(page->lblValuesToImport->text(), QStringLiteral("Values To Import:"));
        QCOMPARE(page->btnSelectImportDB->text(), QStringLiteral("Import Values From ..."));
        QCOMPARE(page->btnImport->text(), QStringLiteral("Do Import"));
        for (QWidget* w :
             {static_cast<QWidget*>(page->lblValuesToImport),
              static_cast<QWidget*>(page->btnSelectImportDB),
              static_cast<QWidget*>(page->btnSelectAll), static_cast<QWidget*>(page->btnSelectNone),
              static_cast<QWidget*>(page->btnImport)})
            QVERIFY2(w->font().bold(), qPrintable(w->objectName()));
        const char* const boxes[][2] = {{"chkCategories", "Categories"},
                                        {"chkConditionTypes", "Condition Types"},
                                        {"chkDocTypes", "Document Types"},
                                        {"chkLocations", "Locations"},
                                        {"chkOwners", "Owners"},
                                        {"chkSubCategories", "Sub-Categories"},
                                        {"chkValEscRates", "Value Escalation Rates"},
                                        {"chkValEscTypes", "Value Escalation Types"},
                                        {"chkValTypes", "Value Types"}};
        // The order of CheckBoxes() is fixed here as well as its size. The tables of the import
        // script and the lines of the refusal message follow the same order.
        QCOMPARE(page->CheckBoxes().size(), 9);
        for (int i = 0; i < 9; ++i) {
            QCheckBox* box = page->CheckBoxes()[i];
            QCOMPARE(box->objectName(), QString::fromLatin1(boxes[i][0]));
            QCOMPARE(box->text(), QString::fromLatin1(boxes[i][1]));
            // The boxes start checked although they are disabled, so accepting a file and
            // importing at once copies every table.
            QVERIFY(box->isChecked());
        }
        // Nothing to import from yet.
        QVERIFY(AllEnabled(page->CheckBoxes(), false));
        QVERIFY(!page->btnImport->isEnabled());
        // Calls the handler directly, since click() on a disabled button does nothing. The handler
        // has its own guard: it returns false and shows a message.
        QVERIFY(!page->btnImportClick());
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"Please choose the inventory file to import from first."}));
        // Choosing starts at the current inventory.
        d.Choose(d.Source);
        // The list of requests has one entry, so the attempt to import without a file did not open
        // the file dialog by itself.
        QCOMPARE(d.Env.Dialogs.FileRequests.size(), 1);
        const TFileRequest& request = d.Env.Dialogs.FileRequests[0];
        QCOMPARE(request.Title, QStringLiteral("Open an Existing QiV Inventory"));
        QCOMPARE(request.Filter, QStringLiteral("Database file (*.db3)|*.db3"));
        // The suggested name is the bare file name, without the directory that d.File includes.
        QCOMPARE(request.FileName, QStringLiteral("Home.db3"));
        QCOMPARE(page->lblImportDB->text(), d.Source);
        QCOMPARE(ImportFileName(), d.Source);
        QVERIFY(AllEnabled(page->CheckBoxes(), true));
        QVERIFY(page->btnImport->isEnabled());
        // Select None and Select All leave the boxes enabled.
        page->btnSelectNone->click();
        for (QCheckBox* box : page->CheckBoxes()) QVERIFY(!box->isChecked());
        page->btnSelectAll->click();
        for (QCheckBox* box : page->CheckBoxes()) QVERIFY(box->isChecked() && box->isEnabled());
        // Cancelling a later choice keeps the accepted file.
        d.Page()->btnSelectImportDB->click();
        // No answer was queued for this click, so it counts as cancelled. That differs from
        // choosing a bad file, which does take the accepted one back.
        QCOMPARE(page->lblImportDB->text(), d.Source);
        QVERIFY(page->btnImport->isEnabled());
    }

    // Each kind selects a branch in refusedFiles that prepares the file. A kind without a branch
    // of its own falls into the last one, which is meant for "lowername", so a new row needs a new
    // branch.
    void refusedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("the same file") << "same" << kSameFile;
        QTest::newRow("the same in other letter case") << "upper" << kSameFile;
        QTest::newRow("through a symbolic link") << "link" << kSameFile;
        QTest::newRow("through ..") << "dotdot" << kSameFile;
        QTest::newRow("a text file") << "text" << kNotInventory;
        QTest::newRow("another SQLite file") << "sqlite" << kNotInventory;
        QTest::newRow("an inventory of version 1") << "version1" << kNotInventory;
        QTest::newRow("APP_NAME in lower case") << "lowername" << kNotInventory;
    }
    void refusedFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TImportDialog d;
        QString file;
        if (kind == "same") {
            file = d.File;
        } else if (kind == "upper") {
            // Puts the whole path in upper case, directories included. On a case-sensitive file
            // system this names no existing file, yet the row expects the same-file message, so
            // that test must ignore case and come before the file is examined as an inventory.
            file = d.File.toUpper();
        } else if (kind == "link") {
            file = d.Env.Path(QStringLiteral("Link.db3"));
            // The link has a different name from its target, so comparing the two paths as text
            // would not find them equal.
            QVERIFY(QFile::link(d.File, file));
        } else if (kind == "dotdot") {
            // The directory has to exist, or the system could not resolve "sub/.." when the path
            // is opened.
            QVERIFY(QDir(d.Env.Dir.path()).mkdir(QStringLiteral("sub")));
            file = d.Env.Dir.path() + QStringLiteral("/sub/../Home.db3");
        } else if (kind == "text") {
            file = d.Env.Path(QStringLiteral("Text.db3"));
            WriteTextFile(file, "not a database");
        } else if (kind == "sqlite") {
            file = d.Env.Path(QStringLiteral("Plain.db3"));
            // A valid database, so it opens without error; it is refused because it lacks what
            // marks an inventory.
            Execute(file, QStringLiteral("CREATE TABLE t (x);"));
        } else if (kind == "version1") {
            file = d.Source;
            Execute(file,
                    QStringLiteral(
                        "UPDATE tblSYSCONSTS SET VALUE = '1' WHERE NAME = 'APP_DB_VERSION';"));
        } else {
            // Changes nothing but the letter case of the stored name. The application name is
            // compared exactly, unlike the file path, where case is ignored.
            file = d.Source;
            Execute(file, QStringLiteral(
                              "UPDATE tblSYSCONSTS SET VALUE = 'qiv' WHERE NAME = 'APP_NAME';"));
        }
        // An accepted file first: a refusal takes it back at once.
        const QString accepted = MakeInventory(d.Env.Path(QStringLiteral("Good.db3")));
        // A separate file is used because some kinds alter d.Source or choose it as the bad file.
        d.Choose(accepted);
        QVERIFY(d.Page()->btnImport->isEnabled());
        d.Choose(file);
        // The list holds exactly one message, so accepting the first file raised none.
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({message}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtError);
        QCOMPARE(d.Page()->lblImportDB->text(), QString());
        // ImportFileName() holds the last file chosen, even a refused one. Whether a file may be
        // imported is told by AcceptedFile(), which is empty here.
        QCOMPARE(ImportFileName(), file);
        QVERIFY(AllEnabled(d.Page()->CheckBoxes(), false));
        QVERIFY(!d.Page()->btnImport->isEnabled());
        QVERIFY(d.Page()->AcceptedFile().isEmpty());
    }

    void withNoBoxCheckedOnlyMiscIsCopied() {
        TImportDialog d;
        d.Choose(d.Source);
        d.Page()->btnSelectNone->click();
        d.Page()->btnImport->click();
        // The script is the misc copy alone: unchecked tables leave no trace in it, not even an
        // empty statement.
        QCOMPARE(ImportScriptText(), kMiscStatement);
        QCOMPARE(Rows(d.File, "SELECT ID, NAME, VALUE FROM tblMISC"),
                 QStringList({"1|LAST|imported"}));
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("TOOLS"));
        QVERIFY(!d.Attached(QStringLiteral("DB2")));
        // The source holds 'Garage' and 'receipt', which would replace codes in use, but their
        // tables are unchecked, so no question is asked.
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
    }

    void theCheckedTablesAreCopiedAndTheListsReloaded() {
        TImportDialog d;
        d.Choose(d.Source);
        // The boxes start checked, so these clicks uncheck Locations and Document Types. Those two
        // tables hold the codes that would raise the question about codes in use, and this test
        // queues no answer for it.
        d.Page()->chkLocations->click();
        d.Page()->chkDocTypes->click();
        // IDOf gives 0 for a code the list does not hold. This is the starting point for the check
        // after the import that the lists in memory were reloaded.
        QVERIFY(CategoriesList().IDOf(QStringLiteral("HAND TOOLS")) == 0);
        d.Page()->btnImport->click();
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        // The statements follow the order of the check boxes, with the two unchecked tables
        // missing and the misc copy last.
        QCOMPARE(ImportScriptText(),
                 CopyStatement("tblCATEGORIES") + CopyStatement("tblCONDITION") +
                     CopyStatement("tblOWNERS") + CopyStatement("tblSUBCATEGORIES") +
                     kRatesStatement + CopyStatement("tblVALESCTYPES") +
                     CopyStatement("tblVALTYPES") + kMiscStatement);
        // Same ID: the row takes the other file's code; a new ID is added.
        QCOMPARE(Rows(d.File, "SELECT ID, CODE FROM tblCATEGORIES ORDER BY ID"),
                 QStringList({"1|!_NS", "2|HAND TOOLS", "3|BOOKS", "4|SPARE", "7|tools"}));
        // The source's 9 reads back as 9.0 because the rate is stored as a real number.
        QCOMPARE(Text(d.File, "SELECT VALESCTYPE_ID, YEAR, RATE FROM tblVALESCRATES WHERE ID = 1"),
                 QStringLiteral("3|2030|9.0"));
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblLOCATIONS WHERE ID = 2"),
                 QStringLiteral("GARAGE"));
        QVERIFY(!d.Attached(QStringLiteral("DB2")));
        QCOMPARE(CategoriesList().IDOf(QStringLiteral("HAND TOOLS")), qint64(2));
        QCOMPARE(ValTypesList().IDOf(QStringLiteral("INSURANCE")), qint64(3));
    }

    // An incoming row 1 brings its description but not its code; an incoming "!_NS" under
    // another ID would replace the reserved row and is left out.
    void theReservedRowKeepsItsCode() {
        // The source is changed before it is chosen. Its tblOWNERS then has both cases: row 1 with
        // a foreign code, and the reserved code in lower case under ID 5.
        TImportDialog d;
        Execute(
            d.Source,
            QStringLiteral("UPDATE tblCATEGORIES SET CODE = 'RING', DESCR = 'Rings' WHERE ID = 1;"
                           "UPDATE tblOWNERS SET CODE = 'OTHER' WHERE ID = 1;"
                           "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (5, '!_ns', 'Theirs'), "
                           "(6, 'ANN', 'Ann');"));
        d.Choose(d.Source);
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);  // the codes in use that other tables lose
        QVERIFY(d.Page()->btnImportClick());
        // Row 1 is the mixed result: the CASE keeps the current code '!_NS', while the description
        // 'Rings' comes from the source's 'RING' row.
        QCOMPARE(
            Rows(d.File, "SELECT ID, CODE, DESCR FROM tblCATEGORIES WHERE ID <= 2 ORDER BY ID"),
            QStringList({"1|!_NS|Rings", "2|HAND TOOLS|Hand tools"}));
        // Row 5 is missing because '!_ns' equals '!_NS' under NOCASE. Had it been copied, REPLACE
        // would have deleted row 1 and with it the code that items without an owner refer to.
        QCOMPARE(Rows(d.File, "SELECT ID, CODE FROM tblOWNERS ORDER BY ID"),
                 QStringList({"1|!_NS", "6|ANN"}));
        // Items without a category still show the reserved code.
        QCOMPARE(Text(d.File,
                      "SELECT C.CODE FROM tblITEMS I JOIN tblCATEGORIES C ON "
                      "C.ID = I.CATEGORY_ID WHERE I.CATEGORY_ID = 1 LIMIT 1"),
                 QString());
        // Item 1 was inserted without an OWNER_ID, and the join finds the reserved row for it, so
        // the column must hold 1.
        QCOMPARE(Text(d.File,
                      "SELECT C.CODE FROM tblITEMS I JOIN tblOWNERS C ON C.ID = "
                      "I.OWNER_ID WHERE I.ID = 1"),
                 QStringLiteral("!_NS"));
    }

    void codesStillInUseAreNotDroppedWithoutAsking_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(mrNo);
        QTest::newRow("yes") << int(mrYes);
    }
    // Item 1 uses location 2 (GARAGE) and document type 2 (RECEIPT); the source brings the same
    // codes as 9 and 8, so IDs 2 would vanish. Category 2 is not listed although three items use
    // it: the source has a row 2 as well, so the ID survives with another code.
    void codesStillInUseAreNotDroppedWithoutAsking() {
        QFETCH(int, answer);
        TImportDialog d;
        d.Choose(d.Source);
        // Queued before the click, because the question is asked while btnImportClick() is still
        // running.
        d.Env.Dialogs.MessageAnswers.enqueue(answer);
        // The open grids hear of the import only when it was done.
        int notices = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged,
                             [&notices] { ++notices; });
        QCOMPARE(d.Page()->btnImportClick(), answer == mrYes);
        // The notice object is shared by the whole program and the lambda refers to a local
        // variable, so the connection is ended as soon as the import has been counted.
        QObject::disconnect(counting);
        // One notice for the whole import, not one for each table copied.
        QCOMPARE(notices, answer == mrYes ? 1 : 0);
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList({"The import would replace codes that items, valuations or "
                              "documents still use:\r\n\r\nDocument Types: 1\r\nLocations: "
                              "1\r\n\r\nWhat uses them would then refer to codes that no longer "
                              "exist.\r\n\r\nImport anyway?"}));
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtConfirmation);
        // No is the default, so pressing Enter without reading keeps the codes.
        QCOMPARE(d.Env.Dialogs.Messages[0].DefaultResult, int(mrNo));
        QVERIFY(!d.Attached(QStringLiteral("DB2")));
        if (answer == mrNo) {
            // Nothing at all was copied.
            QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 2"),
                     QStringLiteral("TOOLS"));
            // tblMISC is copied in every import that goes through, so its being empty shows that
            // the script was not run at all.
            QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblMISC"), QStringLiteral("0"));
        } else {
            // Row 2 (GARAGE) is gone: (9, 'Garage') has the same code apart from letter case, so
            // REPLACE removed it.
            QCOMPARE(Rows(d.File, "SELECT ID, CODE FROM tblLOCATIONS ORDER BY ID"),
                     QStringList({"1|!_NS", "3|SHED", "9|Garage"}));
            QCOMPARE(LocationsList().IDOf(QStringLiteral("Garage")), qint64(9));
        }
    }

    // What the editors refuse does not come in through the import either: codes with a space
    // before or after them (" !_NS" would read as the reserved code), empty codes, rates at
    // -100 % or below or beyond a number. The Error box names them; nothing is copied.
    void codesAndRatesTheEditorsRefuseAreNotImported() {
        // The rates mark the limit: -100 is refused, 1e999 is too large for a double and becomes
        // infinity, and -99.5 is allowed. ' !_NS' with its space differs from the reserved code,
        // so the WHERE clause of the copy would not have held it back.
        TImportDialog d;
        Execute(d.Source,
                QStringLiteral("INSERT INTO tblCATEGORIES (ID, CODE, DESCR) VALUES (8, ' !_NS', "
                               "'Spaced');"
                               "INSERT INTO tblOWNERS (ID, CODE, DESCR) VALUES (7, 'ANN ', 'Ann');"
                               "INSERT INTO tblVALTYPES (ID, CODE, DESCR) VALUES (4, '', 'None');"
                               "INSERT INTO tblVALESCRATES (ID, VALESCTYPE_ID, YEAR, RATE) VALUES "
                               "(2, 3, 2031, -100), (3, 3, 2032, 1e999), (4, 3, 2033, -99.5);"));
        d.Choose(d.Source);
        // No answer is queued although the source would also replace codes in use. The values are
        // checked first, and a refusal ends the import before that question.
        QVERIFY(!d.Page()->btnImportClick());
        const QString space = QStringLiteral("a code cannot begin or end with a space");
        const QString rate = QStringLiteral("a rate must be above -100 %");
        // One line for each bad value, grouped in the order of the check boxes. The rate of 2033
        // (-99.5) is not listed. The rates appear as SQLite writes them as text, hence '-100.0'
        // and 'Inf'.
        QCOMPARE(d.Env.Dialogs.MessageTexts(),
                 QStringList{"The file holds values that cannot be imported:\r\n\r\n"
                             "Categories: ' !_NS' - " +
                             space + "\r\nOwners: 'ANN ' - " + space +
                             "\r\nValue Escalation Rates: the rate of 2031 ('-100.0') - " + rate +
                             "\r\nValue Escalation Rates: the rate of 2032 ('Inf') - " + rate +
                             "\r\nValue Types: '' - a code cannot be empty\r\n\r\n"
                             "Nothing was imported."});
        QCOMPARE(d.Env.Dialogs.Messages[0].Type, mtError);
        QVERIFY(!d.Attached(QStringLiteral("DB2")));
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("TOOLS"));
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblMISC"), QStringLiteral("0"));
        // The pattern also matches a code with spaces around it, so ' !_NS' would raise the count
        // to 2; the reserved row alone gives 1.
        QCOMPARE(Text(d.File, "SELECT COUNT() FROM tblCATEGORIES WHERE CODE LIKE '%!_NS%'"),
                 QStringLiteral("1"));
        // Unchecked, those tables are not looked at.
        d.Page()->chkCategories->click();
        d.Page()->chkOwners->click();
        d.Page()->chkValEscRates->click();
        d.Page()->chkValTypes->click();
        d.Env.Dialogs.Clear();
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);  // the codes in use that other tables lose
        // The file was not chosen again: bad values stop the import but do not take the accepted
        // file back, so unchecking the tables is enough to go on.
        QVERIFY(d.Page()->btnImportClick());
        QCOMPARE(Text(d.File, "SELECT VALUE FROM tblMISC WHERE ID = 1"),
                 QStringLiteral("imported"));
    }

    // The trigger sits on tblVALTYPES because it is the last code table in the script: categories,
    // locations and rates have been written when it fires. RAISE(ABORT) undoes just the failing
    // statement, so the earlier tables return to their old state only if the import rolls back its
    // whole transaction.
    void aFailedImportChangesNothingAndDetaches() {
        TImportDialog d;
        Execute(d.File, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblVALTYPES BEGIN "
                                       "SELECT RAISE(ABORT, 'no value types'); END;"));
        d.Choose(d.Source);
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);  // lose the codes in use
        QVERIFY(!d.Page()->btnImportClick());
        // The first message is the question about codes in use, answered Yes; the second is the
        // error, which must carry the text given by SQLite.
        QCOMPARE(d.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(d.Env.Dialogs.Messages[1].Type, mtError);
        QVERIFY2(d.Env.Dialogs.Messages[1].Text.contains(QStringLiteral("no value types")),
                 qPrintable(d.Env.Dialogs.Messages[1].Text));
        // The tables copied before the failure are back as they were.
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("TOOLS"));
        QCOMPARE(Text(d.File, "SELECT YEAR FROM tblVALESCRATES WHERE ID = 1"),
                 QStringLiteral("2019"));
        // SQLite cannot detach a database in the middle of a transaction, so the rollback has to
        // come before the detach.
        QVERIFY(!d.Attached(QStringLiteral("DB2")));
        // The connection is free for the next try.
        Execute(d.File, QStringLiteral("DROP TRIGGER refuse;"));
        // The first answer has been used up, and the rollback brought the codes in use back, so
        // the question comes again. The accepted file is still in place.
        d.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        QVERIFY(d.Page()->btnImportClick());
        QCOMPARE(Text(d.File, "SELECT CODE FROM tblCATEGORIES WHERE ID = 2"),
                 QStringLiteral("HAND TOOLS"));
    }

    // SQLite by default creates a missing file when it is opened or attached. The import therefore
    // has to find out that the file is gone without creating an empty one in its place, which the
    // check after the click confirms.
    void aFileThatWentAwayIsNotAttached() {
        TImportDialog d;
        d.Choose(d.Source);
        QVERIFY(QFile::remove(d.Source));
        QVERIFY(!d.Page()->btnImportClick());
        QCOMPARE(d.Env.Dialogs.MessageTexts(), QStringList({kNotInventory}));
        QVERIFY(!QFile::exists(d.Source));
        // Here the accepted file is taken back, unlike after bad values or a failed copy, where
        // the import can be tried again.
        QVERIFY(!d.Page()->btnImport->isEnabled());
    }

    // Uses the bare environment instead of TOpenInventory, because the main window opens the
    // inventory itself. The environment is declared before the window, so it outlives it.
    void toolsMenuOpensTheDialog() {
        RegisterRefTablePages();
        TQivTestEnv env;
        const QString file = MakeInventory(env.Path(QStringLiteral("Main.db3")));
        TMainWindow main;
        main.show();
        QVERIFY(main.OpenInventoryFile(file));
        QVERIFY(main.actToolsImportRefTblVals->isEnabled());
        QString shown;
        // Has to be set up before the action is triggered: trigger() does not return until the
        // modal dialog closes, so the checks run from the timer inside the dialog's loop. The
        // handler must close the dialog, and it copies the label's text out for the comparison
        // afterwards.
        TModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<TImportCodesDialog*>(modal);
            QVERIFY(dialog);
            shown = dialog->Page()->lblCurrentDBName->text();
            QVERIFY(dialog->btnCancel->font().bold());
            dialog->btnCancel->click();
        });
        main.actToolsImportRefTblVals->trigger();
        // Shows that a modal dialog did appear; without one, the handler and the checks inside it
        // would simply not have run.
        QVERIFY(answer.Ran);
        QCOMPARE(shown, file);
    }
};

// Supplies main() with an application object, which the widgets need. The moc file is included
// below it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestImportRefs)
#include "tst_importrefs.moc"
