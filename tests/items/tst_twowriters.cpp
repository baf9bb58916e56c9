// Two programs writing one inventory: this test's main window and another writer (the sqlite3
// shell, or a real second QIV process from tests/driver). A save writes only the fields edited
// here, merges what the other changed, asks when both changed one field, never recreates or
// silently writes a row the other deleted; clean records are read anew when the file changed.
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

#include "SubPagesTestKit.h"
#include "common/DrivenQiv.h"
#include "common/OtherWriter.h"
#include "items/DetailsPage.h"
#include "items/DocumentsPage.h"
#include "items/ValuesPage.h"
#include "shell/Settings.h"

using namespace subpagestest;

namespace {

const char* const kItemsSql =
    "INSERT INTO tblITEMS (ID, DESCR, MODEL, NOTES) VALUES (1, 'Item 1', 'M1', 'n1'), "
    "(2, 'Item 2', 'M2', 'n2'), (3, 'Item 3', 'M3', 'n3'), (4, 'Item 4', 'M4', 'n4');";

const char* const kValuationsSql =
    "INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
    "(1, 12, 2, 2451544.5, 100), (2, 12, 3, 2451545.5, 250);";

constexpr int kDescrCol = 2;
constexpr int kValueCol = 3;

// Opens the details dialog of the item through Row Edit, lets edit change it and presses OK.
bool EditItem(TItemsWindow& w, qint64 id, const std::function<void(TDetailsPage*)>& edit) {
    w.Select(id);
    TModalAnswer answer([&](QWidget* dialog) {
        edit(dialog->findChild<TDetailsPage*>());
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    w.Main->actRowEdit->trigger();
    return answer.Ran;
}

bool Other(const QString& file, const QString& sql) {
    QString error;
    const bool ok = WriteAsOtherProgram(file, sql, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

QString Item(const QString& file, qint64 id, const char* columns = "DESCR, MODEL, NOTES") {
    return Text(file, QStringLiteral("SELECT %1 FROM tblITEMS WHERE ID = %2")
                          .arg(QString::fromLatin1(columns))
                          .arg(id));
}

// This window and a real QIV process on one inventory.
class TTwoQivs {
public:
    explicit TTwoQivs(const QString& sql = QString::fromLatin1(kItemsSql))
        : Other(W.Env.SettingsFile(), W.Env.Dir.path()) {
        TDrivenQiv::WriteQuietSettings(W.Env.SettingsFile());
        File = MakeInventory(W.Env.Path(QStringLiteral("Shared.db3")), sql);
    }
    bool Open() { return W.Open(File) && Other.Start(File); }

    TItemsWindow W;
    TDrivenQiv Other;
    QString File;
};

}  // namespace

class TestTwoWriters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reported case: the other renames the item, this one then saves its notes.
    void fieldsChangedElsewhereAreMergedNotUndone() {
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Merge.db3")), kItemsSql)));
        QVERIFY(EditItem(w, 2, [](TDetailsPage* p) { p->mmoNotes->setPlainText("mine"); }));
        QVERIFY(Other(w.File(), "UPDATE tblITEMS SET DESCR = 'Renamed', MODEL = 'X' WHERE ID = 2"));

        w.Main->actTblSave->trigger();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        QCOMPARE(Item(w.File(), 2), QStringLiteral("Renamed|X|mine"));
        QVERIFY(w.Page()->NoUnsavedChanges);
        // The record took the other program's fields over: the list shows them at once.
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(2)), QStringLiteral("Renamed"));
        // And a later save of another field writes only that field.
        QVERIFY(Other(w.File(), "UPDATE tblITEMS SET NOTES = 'later' WHERE ID = 2"));
        QVERIFY(EditItem(w, 2, [](TDetailsPage* p) { p->edtModel->setText("Y"); }));
        w.Main->actTblSave->trigger();
        QCOMPARE(Item(w.File(), 2), QStringLiteral("Renamed|Y|later"));
    }

    void oneFieldChangedInBothAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("keep mine") << int(mrYes) << "Desk|M2|mine" << false;
        QTest::newRow("take theirs") << int(mrNo) << "Desk|M2|theirs" << false;
        QTest::newRow("cancel") << int(mrCancel) << "Item 2|M2|theirs" << true;
    }
    void oneFieldChangedInBothAsks() {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, unsaved);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Clash.db3")), kItemsSql)));
        QVERIFY(EditItem(w, 2, [](TDetailsPage* p) {
            p->edtDescr->setText("Desk");
            p->mmoNotes->setPlainText("mine");
        }));
        QVERIFY(Other(w.File(), "UPDATE tblITEMS SET NOTES = 'theirs' WHERE ID = 2"));

        // Nothing is written while the box waits, not even the field only this one changed.
        QString whileAsked;
        w.Env.Dialogs.OnMessage = [&](const TMessageRequest&) { whileAsked = Item(w.File(), 2); };
        w.Env.Dialogs.MessageAnswers.enqueue(answer);
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const TMessageRequest box = w.Env.Dialogs.Messages.first();
        QCOMPARE(whileAsked, QStringLiteral("Item 2|M2|theirs"));
        QCOMPARE(box.Caption, QStringLiteral("Verify"));
        QVERIFY2(
            box.Text.contains(QStringLiteral("ID 2 \"Desk\"")) &&
                box.Text.contains(QStringLiteral("NOTES: yours \"mine\", theirs \"theirs\"")) &&
                !box.Text.contains(QStringLiteral("DESCRIPTION")),
            qPrintable(box.Text));
        QCOMPARE(box.ButtonTexts.mid(0, 2), (QList<QString>{"Keep mine", "Take theirs"}));
        QCOMPARE(Item(w.File(), 2), stored);
        QCOMPARE(!w.Page()->NoUnsavedChanges, unsaved);
        QCOMPARE(w.Grid()->RowModified(w.RowOf(2)), unsaved);
        if (!unsaved)
            return;
        // Left for later: the next save asks again.
        w.Env.Dialogs.MessageAnswers.enqueue(mrYes);
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 2);
        QCOMPARE(Item(w.File(), 2), QStringLiteral("Desk|M2|mine"));
    }

    void itemDeletedElsewhereIsNeverRecreatedUnasked_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("desks");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("keep as a new row") << int(mrYes) << 1 << false;
        QTest::newRow("drop them") << int(mrNo) << 0 << false;
        QTest::newRow("cancel") << int(mrCancel) << 0 << true;
    }
    void itemDeletedElsewhereIsNeverRecreatedUnasked() {
        QFETCH(int, answer);
        QFETCH(int, desks);
        QFETCH(bool, unsaved);
        TItemsWindow w;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Gone.db3")), kItemsSql)));
        QVERIFY(EditItem(w, 2, [](TDetailsPage* p) { p->edtDescr->setText("Desk"); }));
        QVERIFY(Other(w.File(), "DELETE FROM tblITEMS WHERE ID = 2"));

        w.Env.Dialogs.MessageAnswers.enqueue(answer);
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        const TMessageRequest box = w.Env.Dialogs.Messages.first();
        QVERIFY2(box.Text.contains(QStringLiteral("Another program deleted ID 2 \"Desk\"")),
                 qPrintable(box.Text));
        QCOMPARE(box.ButtonTexts.mid(0, 2), (QList<QString>{"Keep as new row", "Drop them"}));
        QCOMPARE(Text(w.File(), "SELECT COUNT(*) FROM tblITEMS WHERE ID = 2"), QStringLiteral("0"));
        QCOMPARE(Text(w.File(), "SELECT COUNT(*) FROM tblITEMS WHERE DESCR = 'Desk'"),
                 QString::number(desks));
        QCOMPARE(!w.Page()->NoUnsavedChanges, unsaved);
        QCOMPARE(w.RowOf(2) >= 0, unsaved);
        if (desks == 0)
            return;
        // Kept whole, under a new ID the list now shows.
        const QString id = Text(w.File(), "SELECT ID FROM tblITEMS WHERE DESCR = 'Desk'");
        QCOMPARE(Item(w.File(), id.toLongLong()), QStringLiteral("Desk|M2|n2"));
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(id.toLongLong())), QStringLiteral("Desk"));
    }

    // The details dialog, a tab entered and the window activated show what the other saved;
    // an item with unsaved edits keeps them.
    void cleanRecordsAreReadAnewAfterAnotherWriterSaved() {
        TItemsWindow w;
        // Unsaved edits stay on the Items tab while others are visited.
        QivPrefs.SaveChangesOnTabChanging = false;
        QVERIFY(w.Open(MakeInventory(w.Env.Path(QStringLiteral("Fresh.db3")), kItemsSql)));
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(3)), QStringLiteral("Item 3"));
        QVERIFY(EditItem(w, 4, [](TDetailsPage* p) { p->edtDescr->setText("Mine"); }));

        QVERIFY(Other(w.File(),
                      "UPDATE tblITEMS SET DESCR = 'Fresh' WHERE ID = 3;"
                      "UPDATE tblITEMS SET DESCR = 'Theirs' WHERE ID = 4"));
        QString shown;
        QVERIFY(EditItem(w, 3, [&](TDetailsPage* p) { shown = p->edtDescr->text(); }));
        QCOMPARE(shown, QStringLiteral("Fresh"));

        QVERIFY(Other(w.File(), "UPDATE tblITEMS SET DESCR = 'Fresher' WHERE ID = 1"));
        w.Main->actViewValues->trigger();
        w.Main->actViewItems->trigger();
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(1)), QStringLiteral("Fresher"));
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(4)), QStringLiteral("Mine"));

        // Another window takes the focus, then this one gets it back.
        QVERIFY(Other(w.File(), "UPDATE tblITEMS SET DESCR = 'Freshest' WHERE ID = 1"));
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(1)), QStringLiteral("Fresher"));
        w.Main->activateWindow();
        QTRY_COMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(1)), QStringLiteral("Freshest"));
        QCOMPARE(w.Grid()->CellText(kDescrCol, w.RowOf(4)), QStringLiteral("Mine"));
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        QVERIFY(w.Grid()->RowModified(w.RowOf(4)));
    }

    // The other deletes the last valuation; SQLite hands its ID to the next one added here.
    void addNeverShowsOrWritesADeletedRowsValues() {
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(w, QStringLiteral("Reuse.db3"), 12,
                                              &TMainWindow::actViewValues, kValuationsSql);
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QCOMPARE(grid->CellText(kValueCol, RowOfID(grid, 2)), QStringLiteral("250.00"));
        QVERIFY(Other(w.File(), "DELETE FROM tblVALUES WHERE ID = 2"));

        grid->SelectRow(RowOfID(grid, 1));
        w.Main->actRowAdd->trigger();
        const int added = grid->Row();
        QCOMPARE(grid->RowID(added), qint64(2));
        QCOMPARE(grid->CellText(kValueCol, added), QStringLiteral("0.00"));
        QVERIFY(EditCell(grid, kValueCol, RowOfID(grid, 1), QStringLiteral("120")));
        w.Main->actTblSave->trigger();
        QVERIFY2(w.Env.Dialogs.Messages.isEmpty(),
                 qPrintable(w.Env.Dialogs.MessageTexts().join('|')));
        QCOMPARE(Rows(w.File(), "SELECT ID, VALTYPE_ID, VALUE FROM tblVALUES ORDER BY ID"),
                 (QStringList{"1|2|120.0", "2|1|0.0"}));
    }

    void noRowIsAddedUnderAnItemDeletedElsewhere() {
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(w, QStringLiteral("Orphan.db3"), 12,
                                              &TMainWindow::actViewValues, kValuationsSql);
        QVERIFY(page);
        QVERIFY(Other(w.File(),
                      "DELETE FROM tblVALUES WHERE ITEM_ID = 12;"
                      "DELETE FROM tblITEMS WHERE ID = 12"));
        const int rows = page->Grid1->RowCount();
        w.Main->actRowAdd->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(w.Env.Dialogs.MessageTexts().first().contains(
                     QStringLiteral("The item no longer exists in the inventory")),
                 qPrintable(w.Env.Dialogs.MessageTexts().first()));
        QCOMPARE(page->Grid1->RowCount(), rows);
        QCOMPARE(Text(w.File(), "SELECT COUNT(*) FROM tblVALUES"), QStringLiteral("0"));
    }

    // A valuation: the other's type change is merged; a value both changed is asked about.
    void subGridRowsMergeAndAsk() {
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(w, QStringLiteral("SubRows.db3"), 12,
                                              &TMainWindow::actViewValues, kValuationsSql);
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        QVERIFY(EditCell(grid, kValueCol, RowOfID(grid, 1), QStringLiteral("300")));
        QVERIFY(EditCell(grid, kValueCol, RowOfID(grid, 2), QStringLiteral("400")));
        QVERIFY(Other(w.File(),
                      "UPDATE tblVALUES SET VALTYPE_ID = 3 WHERE ID = 1;"
                      "UPDATE tblVALUES SET VALUE = 999 WHERE ID = 2"));
        w.Env.Dialogs.MessageAnswers.enqueue(mrNo);  // take theirs
        w.Main->actTblSave->trigger();
        QCOMPARE(w.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(
            w.Env.Dialogs.MessageTexts().first().contains(QStringLiteral("the valuation ID 2")) &&
                w.Env.Dialogs.MessageTexts().first().contains(
                    QStringLiteral("VALUE: yours \"400\", theirs \"999\"")),
            qPrintable(w.Env.Dialogs.MessageTexts().first()));
        QCOMPARE(Rows(w.File(), "SELECT ID, VALTYPE_ID, VALUE FROM tblVALUES ORDER BY ID"),
                 (QStringList{"1|3|300.0", "2|3|999.0"}));
        QCOMPARE(grid->CellText(kValueCol, RowOfID(grid, 2)), QStringLiteral("999.00"));
        QCOMPARE(grid->CellText(2, RowOfID(grid, 1)), QStringLiteral("PAID"));
        QVERIFY(page->NoUnsavedChanges);
    }

    // Two real QIV processes: neither undoes the other's saved name or notes.
    void twoQivsNeverUndoEachOther() {
        TTwoQivs t;
        QVERIFY2(t.Open(), qPrintable(t.Other.LogTail()));
        // As reported: the other renames and saves, then this one edits the notes and saves.
        QCOMPARE(t.Other.Ask(QStringLiteral("describe 2 Renamed")), QStringLiteral("done unsaved"));
        QCOMPARE(t.Other.Ask(QStringLiteral("save")), QStringLiteral("done"));
        QVERIFY(EditItem(t.W, 2, [](TDetailsPage* p) { p->mmoNotes->setPlainText("my notes"); }));
        t.W.Main->actTblSave->trigger();
        QVERIFY(t.W.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Item(t.File, 2), QStringLiteral("Renamed|M2|my notes"));
        // And with this one's notes already typed when the other saves its name.
        QVERIFY(EditItem(t.W, 1, [](TDetailsPage* p) { p->mmoNotes->setPlainText("typed"); }));
        QCOMPARE(t.Other.Ask(QStringLiteral("describe 1 Lamp")), QStringLiteral("done unsaved"));
        QCOMPARE(t.Other.Ask(QStringLiteral("save")), QStringLiteral("done"));
        t.W.Main->actTblSave->trigger();
        QVERIFY(t.W.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(Item(t.File, 1), QStringLiteral("Lamp|M1|typed"));

        // Both change the notes of item 3: the one saving second is asked, and keeps its own.
        QCOMPARE(t.Other.Ask(QStringLiteral("notes 3 theirs")), QStringLiteral("done unsaved"));
        QVERIFY(EditItem(t.W, 3, [](TDetailsPage* p) { p->mmoNotes->setPlainText("mine"); }));
        t.W.Main->actTblSave->trigger();
        QCOMPARE(Item(t.File, 3, "NOTES"), QStringLiteral("mine"));
        QCOMPARE(t.Other.Ask(QStringLiteral("answer 6")), QStringLiteral("done"));
        const QString answer = t.Other.Ask(QStringLiteral("save"));
        QVERIFY2(answer.startsWith(QLatin1String("done errors 1 Another program changed ID 3")) &&
                     answer.contains(QLatin1String("NOTES: yours \"theirs\", theirs \"mine\"")) &&
                     !answer.endsWith(QLatin1String("unsaved")),
                 qPrintable(answer));
        QCOMPARE(Item(t.File, 3, "NOTES"), QStringLiteral("theirs"));
        // This one's list shows it once its window is active again.
        QCOMPARE(t.Other.Ask(QStringLiteral("descr 2")), QStringLiteral("text Renamed"));
        QCOMPARE(Text(t.File, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // A document's date edited here, its description and notes by the other QIV's sub-page.
    void twoQivsOnASubGrid() {
        TTwoQivs t(QString::fromLatin1(kItemsSql) +
                   "INSERT INTO tblDOCUMENTS (ID, ITEM_ID, DESCR, NOTES) VALUES "
                   "(5, 1, 'doc', 'doc notes');");
        QVERIFY2(t.Open(), qPrintable(t.Other.LogTail()));
        t.W.Select(1);
        auto* page = ShowTab<TDocumentsPage>(t.W, t.W.Main->actViewDocs);
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        const int row = RowOfID(grid, 5);
        QVERIFY(row >= 0);
        QVERIFY(EditCell(grid, 1, row, QStringLiteral("2011-03-04")));
        QVERIFY(EditCell(grid, 4, row, QStringLiteral("mine")));

        QCOMPARE(t.Other.Ask(QStringLiteral("subpages 5 1 1")), QStringLiteral("done"));
        QCOMPARE(Text(t.File, "SELECT DESCR, NOTES FROM tblDOCUMENTS WHERE ID = 5"),
                 QStringLiteral("v5|v5"));
        t.W.Env.Dialogs.MessageAnswers.enqueue(mrYes);  // keep mine
        t.W.Main->actTblSave->trigger();
        QCOMPARE(t.W.Env.Dialogs.Messages.size(), 1);
        QVERIFY2(
            t.W.Env.Dialogs.MessageTexts().first().contains(QStringLiteral("the document ID 5")),
            qPrintable(t.W.Env.Dialogs.MessageTexts().first()));
        QCOMPARE(Text(t.File, "SELECT date(DATE), DESCR, NOTES FROM tblDOCUMENTS WHERE ID = 5"),
                 QStringLiteral("2011-03-04|v5|mine"));
        QCOMPARE(grid->CellText(2, row), QStringLiteral("v5"));
    }
};

QTEST_MAIN(TestTwoWriters)
#include "tst_twowriters.moc"
