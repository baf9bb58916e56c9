// The Tools menu's maintenance commands driven through the main window: the copy and convert
// dialogs against real files, consolidating and synchronising the open inventory.
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "items/ItemsTestKit.h"
#include "shell/CommonDialogs.h"
#include "shell/ConvertInventoryDialog.h"
#include "shell/ConvertInventoryPage.h"
#include "shell/CopyInventoryDialog.h"
#include "shell/CopyInventoryPage.h"
#include "shell/ShellDialogs.h"
#include "storage/StorageTestKit.h"

using namespace itemstest;

namespace {

// These texts are compared with the boxes the program shows, line breaks and odd spacing included,
// so a change of wording there has to be repeated here.
const QString kNotQivFile =
    QStringLiteral("This file is NOT a QIV DB file.\r\nPlease choose a different one.");
const QString kNotVersion1 =
    QStringLiteral("This file is NOT a QIV DB version 1 file.\r\nPlease choose a different one.");
const QString kOverItself = QStringLiteral(
    "It is NOT possible to copy the inventory over itself.\r\nPlease select a different Name & / "
    "or  Location.");
const QString kExists = QStringLiteral(
    "This Inventory already exists.\r\nDo you want to over write it\r\nand replace its associated "
    "files?");

// Opening a file for writing does not create its folder, so the path is made first. Tests can then
// write into OldImages whether or not it exists.
void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    WriteTextFile(path, content);
}

// Bare names in name order, so that the result can be compared with a literal list. Sub-folders
// are left out.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The main window with an inventory open (two images, one document).
struct TToolsWindow : TItemsWindow {
    TToolsWindow() {
        RegisterShellDialogs();
        // The inventory and its files are laid down first and opened last, so the window starts
        // with all of them in place. Home.db3 goes with the folders HomeImages and HomeDocs beside
        // it.
        Home = MakeInventory(Env.Path(QStringLiteral("Home.db3")),
                             QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Lamp');"));
        Write(Env.Path(QStringLiteral("HomeImages/ITM1-IMG1.jpg")), "img1");
        Write(Env.Path(QStringLiteral("HomeImages/ITM1-IMG2.jpg")), "img2");
        Write(Env.Path(QStringLiteral("HomeDocs/ITM1-DOC1.pdf")), "doc1");
        Open(Home);
    }
    // Runs the action with handler answering its dialog; true when the dialog came up.
    bool Run(QAction* action, const std::function<void(QWidget*)>& handler) {
        // Must exist before trigger(), which does not return until the dialog has closed. The
        // handler therefore has to close the dialog itself, as those below do through btnCancel.
        TModalAnswer answer(handler);
        action->trigger();
        return answer.Ran;
    }
    QString Home;
};

}  // namespace

class TestMaintenance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theCopyDialogStartsWithTheOpenInventory() {
        TToolsWindow w;
        // Values are collected in the handler and compared once the dialog is gone, because a
        // QCOMPARE that fails in a lambda returns from the lambda only. Yes and no states are kept
        // as "1" and "0".
        QStringList seen;
        QVERIFY(w.Run(w.Main->actToolsCopyDB, [&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            auto* close = Child<QPushButton>(dialog, "btnCancel");
            seen << dialog->windowTitle() << p->lblCurrentDBName->text()
                 << p->lblDBToCopyName->text() << p->lbl2->text()
                 << QString::number(!p->lblDBSize->text().isEmpty())
                 << QString::number(Child<QPushButton>(dialog, "btnOK")->isVisible())
                 << close->text() << QString::number(close->font().bold())
                 << QString::number(p->btnDoCopy->font().bold())
                 << QString::number(p->btnSelectDBtoCopyTo->isEnabled())
                 << QString::number(p->btnDoCopy->isEnabled());
            close->click();
        }));
        // The open inventory is already chosen as the source. A target can be selected, but
        // btnDoCopy stays disabled until there is one. btnOK is hidden, and btnCancel reads
        // "Close" in bold.
        QCOMPARE(seen, QStringList({"Copy an Inventory", w.Home, w.Home,
                                    "Size of Inventory & Associated Files:", "1", "0", "Close", "1",
                                    "1", "1", "0"}));
    }

    void theCopyPageRefusesWhatItCannotCopy() {
        TToolsWindow w;
        const QString text = w.Env.Path(QStringLiteral("Text.db3"));
        WriteTextFile(text, "not an inventory");
        // Made so that "sub/../Home.db3" leads through a real folder back to the same file.
        QDir().mkpath(w.Env.Path(QStringLiteral("sub")));
        const QString other = MakeInventory(w.Env.Path(QStringLiteral("Other.db3")));
        QStringList names;
        QVERIFY(w.Run(w.Main->actToolsCopyDB, [&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            w.Env.Dialogs.FileAnswers << text;
            p->btnSelectDBtoCopyFrom->click();
            // A refused choice keeps the earlier source, so this is still Home.
            names << p->lblDBToCopyName->text();
            // The source by its own path, by another path, and the open inventory.
            w.Env.Dialogs.MessageAnswers << mrYes << mrYes;
            // One file answer for each of the two clicks, and both name the same file. Comparing
            // the paths as plain text would let the second one through.
            w.Env.Dialogs.FileAnswers << w.Home << w.Env.Path(QStringLiteral("sub/../Home.db3"));
            p->btnSelectDBtoCopyTo->click();
            p->btnSelectDBtoCopyTo->click();
            names << p->lblDBNewName->text() << QString::number(p->btnDoCopy->isEnabled());
            // With Other as the source, Home is no longer the same file as the source but still
            // the open inventory, so the next refusal has a different reason.
            w.Env.Dialogs.FileAnswers << other;
            p->btnSelectDBtoCopyFrom->click();
            w.Env.Dialogs.MessageAnswers << mrYes;
            w.Env.Dialogs.FileAnswers << w.Home;
            p->btnSelectDBtoCopyTo->click();
            names << p->lblDBToCopyName->text() << p->lblDBNewName->text();
            Child<QPushButton>(dialog, "btnCancel")->click();
        }));
        // In order: the source after the refused text file, the target and the copy button after
        // two refusals, then the new source and a target that is still empty.
        QCOMPARE(names, QStringList({w.Home, QString(), "0", other, QString()}));
        const QStringList texts = w.Env.Dialogs.MessageTexts();
        // filter() keeps the messages that contain the text, so the sizes count boxes: one for the
        // wrong file, two for copying over itself, one for the open inventory.
        QCOMPARE(texts.filter(kNotQivFile).size(), 1);
        QCOMPARE(texts.filter(kOverItself).size(), 2);
        QCOMPARE(texts.filter(QStringLiteral("copy over the inventory that is open")).size(), 1);
    }

    void copyingOntoAnInventoryLeavesExactlyTheSourcesFiles() {
        TToolsWindow w;
        // The open inventory has an unchecked write in its WAL file.
        MainDB()->Execute(QStringLiteral("INSERT INTO tblITEMS (DESCR) VALUES ('Vase');"));
        const QString old = MakeInventory(w.Env.Path(QStringLiteral("Old.db3")));
        // EXTRA.jpg has no counterpart in the source and must disappear; the other file shares its
        // name with one of the source's images.
        Write(w.Env.Path(QStringLiteral("OldImages/EXTRA.jpg")), "extra");
        Write(w.Env.Path(QStringLiteral("OldImages/ITM1-IMG1.jpg")), "stale");
        bool stillOpen = false;
        QVERIFY(w.Run(w.Main->actToolsCopyDB, [&](QWidget* dialog) {
            auto* p = dialog->findChild<TCopyInventoryPage*>();
            w.Env.Dialogs.MessageAnswers << mrYes;  // the save dialog's overwrite question
            w.Env.Dialogs.FileAnswers << old;
            p->btnSelectDBtoCopyTo->click();
            // "No" to the copy's own question changes nothing.
            w.Env.Dialogs.MessageAnswers << mrNo;
            p->btnDoCopy->click();
            QCOMPARE(Files(w.Env.Path(QStringLiteral("OldImages"))),
                     QStringList({"EXTRA.jpg", "ITM1-IMG1.jpg"}));
            w.Env.Dialogs.MessageAnswers << mrYes;
            // The refused attempt kept the chosen target, so a second click asks again and, with
            // Yes, copies.
            p->btnDoCopy->click();
            // Read before the close button is clicked: a finished copy leaves the dialog on
            // screen.
            stillOpen = dialog->isVisible();
            Child<QPushButton>(dialog, "btnCancel")->click();
        }));
        QVERIFY(stillOpen);
        QVERIFY(w.Env.Dialogs.MessageTexts().contains(kExists));
        // Covers both times the question came up, the one answered No and the one answered Yes.
        for (const TMessageRequest& m : w.Env.Dialogs.Messages)
            if (m.Text == kExists)
                QCOMPARE(m.DefaultResult, int(mrNo));
        QCOMPARE(Files(w.Env.Path(QStringLiteral("OldImages"))),
                 QStringList({"ITM1-IMG1.jpg", "ITM1-IMG2.jpg"}));
        QCOMPARE(Files(w.Env.Path(QStringLiteral("OldDocs"))), QStringList({"ITM1-DOC1.pdf"}));
        // Vase was written just before the copy and could still be in the WAL file. Copying the
        // main file alone could have given Lamp only.
        QCOMPARE(Rows(old, QStringLiteral("SELECT DESCR FROM tblITEMS ORDER BY ID")),
                 QStringList({"Lamp", "Vase"}));
    }

    void theConvertDialogConvertsAVersion1File() {
        TToolsWindow w;
        const QString v1 = w.Env.Path(QStringLiteral("Old1.db3"));
        storagetest::MakeVersion1(v1);
        // Item 1 has a row in tblDETAILS and item 2 has none, so the conversion meets both cases.
        // Both items start with DISPOSED at 1.
        storagetest::Execute(
            v1, QStringLiteral(
                    "INSERT INTO tblITEMS (ID, DESCR, DISPOSED) VALUES (1, 'Lamp', 1), (2, 'Vase', "
                    "1);"
                    "INSERT INTO tblDETAILS (ITEM_ID, CONDITION_ID, MANUFACTURER, SERIAL_NBR, "
                    "NOTES) VALUES (1, 2, 'Acme', 'SN1', 'n1');"));
        QStringList seen;
        QVERIFY(w.Run(w.Main->actToolsDBConvert, [&](QWidget* dialog) {
            auto* p = dialog->findChild<TConvertInventoryPage*>();
            // Adds one snapshot in the form name|version|enabled, so the four calls below give
            // four strings to compare.
            auto state = [&] {
                seen << p->lblDBToConvertName->text() + QLatin1Char('|') + p->lblDBVersion->text() +
                            QLatin1Char('|') + QString::number(p->btnDoConvert->isEnabled());
            };
            seen << dialog->windowTitle() << p->lblCurrentDBName->text()
                 << Child<QPushButton>(dialog, "btnCancel")->text();
            w.Env.Dialogs.FileAnswers << w.Home;  // version 2: refused
            p->btnSelectDBtoConvert->click();
            state();
            w.Env.Dialogs.FileAnswers << v1;
            p->btnSelectDBtoConvert->click();
            state();
            // Works on the chosen file in place. Afterwards the label reads version 2 and the
            // button is disabled, so the same choice cannot be converted twice.
            p->btnDoConvert->click();
            state();
            w.Env.Dialogs.FileAnswers << QString();  // cancelled: nothing chosen any more
            p->btnSelectDBtoConvert->click();
            state();
            Child<QPushButton>(dialog, "btnCancel")->click();
        }));
        // Refusing Home and cancelling both leave "||0", with nothing chosen. The version 1 file
        // goes from "1|1", ready to convert, to "2|0", done.
        QCOMPARE(seen, QStringList({"Convert an Inventory to Version 2", w.Home, "Close", "||0",
                                    v1 + "|1|1", v1 + "|2|0", "||0"}));
        // The refusal of Home is the only box; converting and cancelling show none.
        QCOMPARE(w.Env.Dialogs.MessageTexts(), QStringList({kNotVersion1}));
        // The details now sit in tblITEMS: item 1 has 2, Acme, SN1 and n1. Item 2 had no details
        // and gets condition 1 and nulls. DISPOSED went from 1 to 0 for both.
        QCOMPARE(Rows(v1, QStringLiteral("SELECT ID, DISPOSED, CONDITION_ID, MANUFACTURER, "
                                         "SERIAL_NBR, NOTES FROM tblITEMS ORDER BY ID")),
                 QStringList({"1|0|2|Acme|SN1|n1", "2|0|1|<null>|<null>|<null>"}));
        QCOMPARE(Text(v1, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                         "'tblDETAILS'")),
                 QStringLiteral("0"));
    }

    void consolidateRemovesEveryRunsWorkTablesAndReportsErrors() {
        TToolsWindow w;
        // Old work tables, one of them large: consolidating gives its space back.
        MainDB()->Execute(QStringLiteral("CREATE TABLE tblTEMPz1 (A); CREATE TABLE tblTEMP2z2 (A);"
                                         "INSERT INTO tblTEMPz1 WITH RECURSIVE n(i) AS (SELECT 1 "
                                         "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT "
                                         "randomblob(200) FROM n;"
                                         "CREATE TABLE tblTEMP4") +
                          RunSuffix() + QStringLiteral(" (A);"));
        // Recent writes can be in the WAL file and not yet in the main one, so both sizes are
        // added. A missing WAL file counts as 0.
        const auto onDisk = [&w] {
            return quint64(QFileInfo(w.Home).size() + QFileInfo(w.Home + "-wal").size());
        };
        // Read after the work tables are filled: 3000 rows of 200 random bytes are at least
        // 600,000 bytes, enough for the drop below a quarter to show.
        const quint64 before = onDisk();
        QVERIFY(w.Main->actToolsDBVacuum->isEnabled());
        w.Main->actToolsDBVacuum->trigger();
        // One of the three tables carries RunSuffix(), so the current run's work tables must go as
        // well as the older ones.
        QCOMPARE(Rows(w.Home, QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE "
                                             "'tblTEMP%'")),
                 QStringList());
        const quint64 after = onDisk();
        QVERIFY2(after < before / 4, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // The log was checkpointed into the file: the file alone is what the inventory takes.
        QCOMPARE(QFileInfo(w.Home + "-wal").size(), qint64(0));
        // The box has to report the same two sums as measured here, so its "before" figure must
        // include the WAL file.
        QCOMPARE(w.Env.Dialogs.MessageTexts(),
                 QStringList({"Consolidated: " + ByteSizeText(before) + " before, " +
                              ByteSizeText(after) + " after."}));
        QCOMPARE(w.Env.Dialogs.Messages.first().Type, mtInformation);
        w.Env.Dialogs.Clear();
        // A statement left running makes VACUUM fail: the Error box says so, the program goes on.
        std::unique_ptr<TSQLite3Statement> running(
            MainDB()->Prepare(QStringLiteral("SELECT ID FROM tblITEMS")));
        // 100 is SQLite's code for a row being ready. The statement has stopped partway and is
        // still active, and VACUUM cannot run beside it.
        QCOMPARE(running->Step(), 100);
        w.Main->actToolsDBVacuum->trigger();
        QCOMPARE(w.Env.Dialogs.MessageTexts().size(), 1);
        QVERIFY(w.Env.Dialogs.MessageTexts().first().contains(QStringLiteral("VACUUM")));
        QCOMPARE(w.Env.Dialogs.Messages.first().Type, mtError);
        // overrideCursor() is null when no override is set, so a wait cursor left behind by the
        // failure would show up here.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Known missing codes: A1 and A2 lack a sub-category, B1 a category.
    void synchronizeTellsHowManyCodesItAdded() {
        TToolsWindow w;
        // Only the row with ID 1 stays in each list, which makes the counts known. C is in both
        // lists and needs nothing, so B1 gives the 1 and A1 and A2 give the 2 in the message.
        MainDB()->Execute(QStringLiteral(
            "DELETE FROM tblCATEGORIES WHERE ID <> 1; DELETE FROM tblSUBCATEGORIES WHERE ID <> 1;"
            "INSERT INTO tblCATEGORIES (CODE, DESCR) VALUES ('A1', 'a1'), ('A2', 'a2'), ('C', "
            "'c'); INSERT INTO tblSUBCATEGORIES (CODE, DESCR) VALUES ('B1', 'b1'), ('C', 'c');"));
        w.Main->actToolsSynchronizeCategories->trigger();
        // The question and then the outcome. No answer was queued, so the question got its
        // default, Yes.
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(w.Env.Dialogs.Messages.last().Type, mtInformation);
        QCOMPARE(w.Env.Dialogs.Messages.last().Text,
                 QStringLiteral("Synchronized: 1 code added to the categories, 2 codes added to "
                                "the sub-categories."));
        QVERIFY(CategoriesList().IDOf(QStringLiteral("B1")) > 0);
        QVERIFY(SubCategoriesList().IDOf(QStringLiteral("A2")) > 0);
        // The lists are equal after the first run, so this one finds nothing to add and gets a
        // wording of its own.
        w.Main->actToolsSynchronizeCategories->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.last().Text,
                 QStringLiteral("Synchronized: no codes were added (both lists already hold the "
                                "same codes)."));
        // Only one list short: the other says none.
        MainDB()->Execute(
            QStringLiteral("INSERT INTO tblSUBCATEGORIES (CODE, DESCR) VALUES ('B2', 'b2');"));
        // B2 is missing from the categories alone, so the counts are 1 and none. Together with the
        // first run this covers the singular, plural and "no codes" forms.
        w.Main->actToolsSynchronizeCategories->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.last().Text,
                 QStringLiteral("Synchronized: 1 code added to the categories, no codes added to "
                                "the sub-categories."));
    }

    void synchronizeAddsTheMissingCodesBothWays() {
        TToolsWindow w;
        MainDB()->Execute(
            QStringLiteral("INSERT INTO tblSUBCATEGORIES (CODE, DESCR) VALUES "
                           "('LAMPS', 'Lamps');"));
        LoadReferenceLists(MainDB());
        w.Env.Dialogs.MessageAnswers << mrNo;
        w.Main->actToolsSynchronizeCategories->trigger();
        // IDOf gives 0 for a code that is not in the list, so answering No added nothing.
        QCOMPARE(CategoriesList().IDOf(QStringLiteral("LAMPS")), qint64(0));
        w.Main->actToolsSynchronizeCategories->trigger();  // the default answer is Yes
        // Three boxes so far: the question answered No, the question answered Yes, and its
        // outcome. The last but one, at index 1, is the question.
        QCOMPARE(w.Env.Dialogs.Messages.at(w.Env.Dialogs.Messages.size() - 2).Text,
                 QStringLiteral("Do you want to synchronize the \r\nCategory and Sub-Category "
                                "lists?"));
        QCOMPARE(w.Env.Dialogs.Messages.at(w.Env.Dialogs.Messages.size() - 2).DefaultResult,
                 int(mrYes));
        // LAMPS had to travel from the sub-categories to the categories; TOOLS on the next line
        // checks the other direction.
        QVERIFY(CategoriesList().IDOf(QStringLiteral("LAMPS")) > 0);
        QVERIFY(SubCategoriesList().IDOf(QStringLiteral("TOOLS")) > 0);
        // Counted before another run over equal lists. The number must stay the same, or codes
        // would be entered twice.
        const QString before =
            Rows(w.Home, QStringLiteral("SELECT COUNT(*) FROM tblCATEGORIES")).join(',');
        w.Main->actToolsSynchronizeCategories->trigger();
        QCOMPARE(Rows(w.Home, QStringLiteral("SELECT COUNT(*) FROM tblCATEGORIES")).join(','),
                 before);
        // A failing script is shown in the Error box.
        MainDB()->Execute(QStringLiteral("DROP TABLE tblSUBCATEGORIES;"));
        w.Env.Dialogs.Clear();
        // The question comes before the script runs, so there are still two boxes, with the error
        // in place of the outcome.
        w.Main->actToolsSynchronizeCategories->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(w.Env.Dialogs.Messages.last().Type, mtError);
        // The error text has to name the missing table, so that the user can see what failed.
        QVERIFY(w.Env.Dialogs.Messages.last().Text.contains(QStringLiteral("tblSUBCATEGORIES")));
    }
};

// Each test function builds its own TToolsWindow, so none relies on another having run first.
QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
