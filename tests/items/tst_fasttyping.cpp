// Typing as fast as a typist or a barcode scanner does: every key goes to the widget that has the
// focus at that moment, with nothing run in between, so a cell editor that Enter closes must be
// closed before the next key is read. Each key acts on what the keys before it left: a row added
// right after Enter takes the typing that follows, and the rows already there keep their values.
#include <QtTest>

#include "SubPagesTestKit.h"
#include "items/ImagesPage.h"
#include "items/ValuesPage.h"
#include "reftables/RefTablesTestKit.h"

namespace {

const QString kEnter = QStringLiteral("<Enter>");
const QString kAdd = QStringLiteral("<Ctrl+Ins>");

// Sends the keys one after the other to the application's focus widget (shortcuts first, as the
// window system's keys go). A token is a special key or text typed character by character.
void Burst(QWidget* window, const QStringList& tokens) {
    auto focus = [window] {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget : window;
    };
    for (const QString& token : tokens) {
        if (token == kEnter) {
            QTest::keyClick(focus(), Qt::Key_Return, Qt::NoModifier, 0);
        } else if (token == kAdd) {
            QTest::keyClick(focus(), Qt::Key_Insert, Qt::ControlModifier, 0);
        } else {
            for (const QChar c : token) QTest::keyClick(focus(), c.toLatin1(), Qt::NoModifier, 0);
        }
    }
}

// A grid's rows as "ID:text|text|..." of the columns given.
QStringList Cells(TDataGrid* grid, const QList<int>& cols) {
    QStringList rows;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        QStringList texts;
        for (int col : cols) texts << grid->CellText(col, row, false);
        rows << QString::number(grid->RowID(row)) + QLatin1Char(':') + texts.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

class TestFastTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void codeTableRowsFollowTheKeysInOrder() {
        reftest::TRefDialog d;
        TDataGrid* grid = d.Grid(reftest::tabCategories);
        grid->setFocus();
        QVERIFY(grid->FocusCell(1, d.RowOf(reftest::tabCategories, 3)));
        // Code, Enter, description, Enter, and the next row at once: twice.
        Burst(d.Dlg.get(),
              {kAdd, QStringLiteral("HAMMERS"), kEnter, QStringLiteral("Claw"), kEnter, kAdd,
               QStringLiteral("NAILS"), kEnter, QStringLiteral("Steel"), kEnter});
        QCOMPARE(Cells(grid, {1, 2}),
                 QStringList({"1:!_NS|Not Specified / Unknown", "2:TOOLS|Tools", "5:HAMMERS|Claw",
                              "6:NAILS|Steel", "3:BOOKS|Books", "4:SPARE|Unused"}));
        QVERIFY(!grid->EditorMode());
        d.Dlg->actTblSave->trigger();
        QVERIFY(d.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(reftest::Rows(d.File, "SELECT ID, CODE, DESCR FROM tblCATEGORIES ORDER BY ID"),
                 QStringList({"1|!_NS|Not Specified / Unknown", "2|TOOLS|Tools", "3|BOOKS|Books",
                              "4|SPARE|Unused", "5|HAMMERS|Claw", "6|NAILS|Steel"}));
    }

    void codeTableTypingAfterTheLastRowNeverReachesTheReservedRow() {
        // Enter on the last row's description wraps to the first row: the reserved row, whose
        // code cannot be typed. The row added at once takes the typing instead.
        reftest::TRefDialog d;
        TDataGrid* grid = d.Grid(reftest::tabLocations);
        d.Activate(reftest::tabLocations);
        grid->setFocus();
        QVERIFY(grid->FocusCell(2, d.RowOf(reftest::tabLocations, 3)));
        Burst(d.Dlg.get(), {QStringLiteral("Garden shed"), kEnter, kAdd, QStringLiteral("LOFT"),
                            kEnter, QStringLiteral("Roof space"), kEnter});
        QCOMPARE(Cells(grid, {1, 2}),
                 QStringList({"4:LOFT|Roof space", "1:!_NS|Not Specified / Unknown",
                              "2:GARAGE|Garage", "3:SHED|Garden shed"}));
    }

    void valuationsFollowTheKeysInOrder() {
        using namespace subpagestest;
        TItemsWindow w;
        auto* page = OpenSubPage<TValuesPage>(
            w, QStringLiteral("Values.db3"), 12, &TMainWindow::actViewValues,
            QStringLiteral("INSERT INTO tblVALUES (ID, ITEM_ID, VALTYPE_ID, VAL_DT, VALUE) VALUES "
                           "(3, 12, 2, 2459000.5, 1234.5), (4, 12, 3, 2459100.5, 50);"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        grid->setFocus();
        QVERIFY(grid->FocusCell(3, RowOfID(grid, 3)));
        // An amount for a new row; Enter moves to the next (existing) row, where a second new
        // row is added at once and gets a date and an amount.
        Burst(w.Main.get(),
              {kAdd, QStringLiteral("4242"), kEnter, kAdd, QStringLiteral("2021-03-04"), kEnter,
               kEnter, QStringLiteral("77"), kEnter});
        QVERIFY(!grid->EditorMode());
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        const QString file = w.File();
        QCOMPARE(Rows(file, QStringLiteral("SELECT ID, VALTYPE_ID, VALUE FROM tblVALUES "
                                           "WHERE ID IN (3, 4) ORDER BY ID")),
                 QStringList({"3|2|1234.5", "4|3|50.0"}));
        QCOMPARE(Rows(file, QStringLiteral("SELECT VALUE FROM tblVALUES WHERE ID > 4 ORDER BY ID")),
                 QStringList({"4242.0", "77.0"}));
        QCOMPARE(Text(file, QStringLiteral("SELECT date(VAL_DT) FROM tblVALUES WHERE VALUE = 77")),
                 QStringLiteral("2021-03-04"));
    }

    void imageRowsFollowTheKeysInOrder() {
        using namespace subpagestest;
        TItemsWindow w;
        auto* page = OpenSubPage<TImagesPage>(
            w, QStringLiteral("Images.db3"), 12, &TMainWindow::actViewImages,
            QStringLiteral("INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR, NOTES) VALUES "
                           "(7, 12, 2459000.5, 'front', 'old'), (8, 12, 2459001.5, 'back', '');"));
        QVERIFY(page);
        TDataGrid* grid = page->Grid1;
        grid->setFocus();
        QVERIFY(grid->FocusCell(2, RowOfID(grid, 7)));
        Burst(w.Main.get(),
              {kAdd, QStringLiteral("Label"), kEnter, QStringLiteral("Faded"), kEnter, kAdd,
               QStringLiteral("2022-01-02"), kEnter, QStringLiteral("Base"), kEnter});
        QVERIFY(!grid->EditorMode());
        w.Main->actTblSave->trigger();
        QVERIFY(w.Env.Dialogs.Messages.isEmpty());
        QCOMPARE(
            Rows(w.File(), QStringLiteral("SELECT ID, DESCR, NOTES FROM tblIMAGES ORDER BY ID")),
            QStringList({"7|front|old", "8|back|", "9|Label|Faded", "10|Base|"}));
        QCOMPARE(Text(w.File(), QStringLiteral("SELECT date(DATE) FROM tblIMAGES WHERE ID = 10")),
                 QStringLiteral("2022-01-02"));
    }
};

QTEST_MAIN(TestFastTyping)
#include "tst_fasttyping.moc"
