// The data grid: row styling, option rules, header sorting handed to the page, fixed-cell
// clicks, Enter and Tab movement, virtual texts on a large grid, row marks and in-place editors.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

#include "controls/Beep.h"
#include "controls/DataGrid.h"
#include "controls/NumberEdit.h"

namespace {

// Distinct plain colours so that every rule of the styling shows in the result.
TDataGridColors TestColors() {
    // Sets every colour the style tests compare except RowDeleteBkGnd and RowDeleteText. Those two
    // keep their defaults, 0xC0C0C0 and 0x808080, which is why the deleted cases below spell the
    // numbers out instead of reading them from here.
    TDataGridColors c;
    c.CellBkGnd = 0x111111;
    c.CellText = 0x121212;
    c.RowAlternate1BkGnd = 0x222222;
    c.RowAlternate2BkGnd = 0x333333;
    c.RowModifiedBkGnd = 0x444444;
    c.RowModifiedText = 0x454545;
    c.FocusedCellBkGnd = 0x555555;
    c.FocusedCellText = 0x565656;
    c.SelectedCellBkGnd = 0x666666;
    c.SelectedCellText = 0x676767;
    c.SelectedRangeBkGnd = 0x777777;
    c.SelectedRangeText = 0x787878;
    // The low byte is red: 0x99AABB paints as QColor(0xBB, 0xAA, 0x99) and 0x0000FF as pure red,
    // as the pixel tests check. The greys above have three equal bytes and would not show a
    // swapped order, so keep at least one uneven colour here.
    c.FixedCellBkGnd = 0x99AABB;
    c.FixedCellText = 0x000000;
    c.FixedCellIndication = 0x0000FF;
    return c;
}

// A grid set up the way the pages set theirs: 4 columns (fixed + 3), `rows` data rows whose
// IDs are row * 10, texts "c<col>r<row>" and header texts "H<col>".
void SetUpGrid(TDataGrid& grid, int rows, TDataGridOptions options) {
    // The options go in before any row exists, and the text handler is in place before the rows
    // that will ask it. Options2 is left at its default, so a test that needs other values sets
    // them after this call. A test may also replace the handler afterwards.
    grid.SetColCount(4);
    grid.SetOptions(options);
    grid.SetColors(TestColors());
    grid.OnGetTextData = [](TDataGrid*, int col, int row, QString& text, bool) {
        text =
            row == 0 ? QStringLiteral("H%1").arg(col) : QStringLiteral("c%1r%2").arg(col).arg(row);
    };
    grid.BeginUpdate();
    // An ID of row * 10 never equals its row index, so a test can tell a moved row from a
    // renumbered one: the row with ID 40 starts at index 4 and still reads 40 after an insert
    // pushes it to 5.
    for (int r = 1; r <= rows; ++r) grid.AppendRow(r * 10);
    grid.EndUpdate();
}

// Waits until the window is exposed, because cell rectangles, header positions and simulated
// clicks depend on a laid-out window. Tests that only read state, such as cellStyle, do without
// it.
void ShowGrid(TDataGrid& grid, QSize size = QSize(420, 300)) {
    grid.resize(size);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// Works in the coordinates of the header's viewport. sectionViewportPosition gives the leading
// edge along the header, so half the section size is added to it: a section starting at 100 and 64
// wide is hit at 164 - 32 = 132. The other axis uses the middle of the header itself.
QPoint SectionCentre(QHeaderView* header, int logical) {
    const int pos = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
    return header->orientation() == Qt::Horizontal ? QPoint(pos, header->height() / 2)
                                                   : QPoint(header->width() / 2, pos);
}

// Clicks the header cell of grid column `col`.
void ClickHeader(TDataGrid& grid, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Header sections count from the first column that is not fixed, so with one fixed column grid
    // column 2 is section 1. The click goes to the header's viewport, which is the widget that
    // receives mouse events in an item view.
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, mods,
                      SectionCentre(header, col - grid.FixedCols()));
}

void ClickFixedCol(TDataGrid& grid, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The same shift for rows: with one fixed row, grid row 4 is section 3 of the vertical header.
    QHeaderView* header = grid.verticalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, mods,
                      SectionCentre(header, row - grid.FixedRows()));
}

QAbstractButton* CornerButton(TDataGrid& grid) {
    // The table view offers no accessor for its corner button, so it is looked up by type. Only
    // direct children are searched, which keeps buttons deeper in the widget tree out of the
    // result. The result is null when there is no such child.
    return grid.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QColor PixelAt(const QImage& image, const QPoint& p) {
    return image.pixelColor(p);
}

}  // namespace

// Qt Test runs the private slots in turn; a slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. The class has no fields: each test builds
// its own grid, so the tests do not depend on their order.
class TestKGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsAndModelChecks();
    void cellStyle_data();
    void cellStyle();
    void paintedPixels();
    void options2Rules_data();
    void options2Rules();
    void indicateSelectionAndArrow();
    void headerClickCyclesSortModes();
    void headerClickUnsortedShowsNoArrow();
    void sortArrowLeavesTheCaptionWhole();
    void fixedCellClicksSelect();
    void fixedCellClicksWithoutRangeSelect();
    void enterKey_data();
    void enterKey();
    void tabKey_data();
    void tabKey();
    void keyDownRunsFirst();
    void largeGridAsksVisibleRowsOnly();
    void autoSizeMeasuresVisibleRows();
    void insertDeleteKeepMarksAligned();
    void batchedReloadKeepsCurrentCell();
    void rowsTakenOverWhole();
    void editorRoundTrip();
    void editorStartKeys();
    void typingIsKeptFromTheFirstKey_data();
    void typingIsKeptFromTheFirstKey();
    void refusedValueStaysInTheEditor();
    void refusalByABoxThatTakesTheFocus();
    void cellClicks();
};

void TestKGrid::defaultsAndModelChecks() {
    // A grid nobody has configured. Its row count is already 1, because the fixed header row
    // counts as a row; every RowCount in these tests is therefore the number of data rows plus
    // one.
    TDataGrid grid;
    QVERIFY(grid.objectName().isEmpty());
    QCOMPARE(grid.FixedRows(), 1);
    QCOMPARE(grid.FixedCols(), 1);
    QCOMPARE(grid.RowCount(), 1);
    // The whole set is compared, not single flags, so adding or dropping a default fails here.
    // Other tests lean on this set, for example the trimming that autoSizeMeasuresVisibleRows
    // switches off.
    QCOMPARE(int(grid.Options2()),
             int(go2AtoZEdits | go2ColorAlternateRows | go2ColorDeleteRow | go2ColorModifiedRow |
                 go2EnterWraps | go2FixedRCClickSelect | go2TrimWhiteSpace |
                 go2RowDeleteFontStyles | go2RowModifiedFontStyles));
    QCOMPARE(grid.RowDeleteFontStyle(), TDataGridFontStyles(fsStrikeOut));
    QCOMPARE(grid.RowModifiedFontStyle(), TDataGridFontStyles(fsBold));
    QCOMPARE(grid.Colors().RowDeleteBkGnd, 0xC0C0C0);
    QCOMPARE(grid.Colors().RowDeleteText, 0x808080);

    // Every column created after the defaults are set carries them.
    grid.SetDfltFmtStr4Fmt("G");
    grid.SetDfltFmtStr4FmtCurr("#,##0.00");
    grid.SetDfltFmtStr4FmtDT("YYYY-MM-DD");
    grid.SetDfltFmtStr4FmtFlt("0.000E+0000");
    // Growing to 8 columns creates indexes up to 7, so the columns read below did not exist when
    // the formats were set.
    grid.SetColCount(8);
    QCOMPARE(grid.ColCount(), 8);
    QCOMPARE(grid.ColFormats(7).FmtCurr, QString("#,##0.00"));
    QCOMPARE(grid.ColFormats(5).FmtDT, QString("YYYY-MM-DD"));
    QCOMPARE(grid.ColFormats(6).FmtFlt, QString("0.000E+0000"));
    QCOMPARE(grid.ColFormats(7).Fmt, QString("G"));

    // The model stays consistent through every kind of change the pages make.
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Texts follow the rows' IDs, as a page's texts follow its records.
    grid.OnGetTextData = [](TDataGrid* g, int col, int row, QString& text, bool) {
        text = QString::number(col * 1000 + g->RowID(row));
    };
    // Six rows are the header and five data rows, which then get the IDs 1 to 5. Inserting at 2
    // gives 1, 0, 2, 3, 4, 5, and deleting row 4 takes out ID 3. The model tester checks the
    // model's signals and indexes at each of these steps.
    grid.SetRowCount(6);
    for (int r = 1; r < 6; ++r) grid.SetRowID(r, r);
    grid.InsertRow(2);
    grid.DeleteRow(4);
    // Clearing and refilling happen inside one update, the way a page reloads its records, so the
    // tester also sees a batched change and not just single inserts and deletes.
    grid.BeginUpdate();
    grid.ClearRows();
    for (int i = 0; i < 20; ++i) grid.AppendRow(i + 1);
    grid.EndUpdate();
    grid.SetColCount(3);
    // Taking the fixed column and row away and putting them back shifts the mapping between grid
    // and model coordinates twice. The counts and texts below prove that it ends up where it
    // began.
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    QCOMPARE(grid.RowCount(), 21);
    QCOMPARE(grid.model()->rowCount(), 20);
    // Model coordinates leave out the fixed cells: index (0, 0) is grid column 1, row 1, whose
    // text is 1 * 1000 + ID 1 = 1001. Header section 1 is grid column 2, and since the header
    // row's ID is 0 its text is 2000.
    QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), QString("1001"));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("2000"));
    QCOMPARE(grid.ColCount(), 3);
}

void TestKGrid::cellStyle_data() {
    // Each case gives the option set, the row with its marks and the kind of selection, then the
    // three parts of the style expected for the cell in column 2.
    QTest::addColumn<int>("options2");
    QTest::addColumn<bool>("rowSelect");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("selection");  // 0 none, 1 in range, 2 selection base, 3 focused
    QTest::addColumn<int>("bk");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("font");

    // Most cases start from the full default set or from the set without alternate colours and
    // take one flag away, so that a case shows the effect of a single option.
    const int all = int(kDataGridDefaultOptions2);
    const int noAlt = all & ~int(go2ColorAlternateRows);
    const TDataGridColors c = TestColors();
    QTest::newRow("alternate off")
        << noAlt << false << 3 << false << false << 0 << c.CellBkGnd << c.CellText << 0;
    QTest::newRow("alternate on, odd row")
        << all << false << 3 << false << false << 0 << c.RowAlternate1BkGnd << c.CellText << 0;
    QTest::newRow("alternate on, even row")
        << all << false << 4 << false << false << 0 << c.RowAlternate2BkGnd << c.CellText << 0;
    QTest::newRow("deleted") << all << false << 3 << true << false << 0 << 0xC0C0C0 << 0x808080
                             << int(fsStrikeOut);
    // The two marks do not mix: with both set, nothing of the modified style shows, neither its
    // colours nor bold.
    QTest::newRow("both marks: deleted style only")
        << all << false << 4 << true << true << 0 << 0xC0C0C0 << 0x808080 << int(fsStrikeOut);
    QTest::newRow("modified") << all << false << 3 << false << true << 0 << c.RowModifiedBkGnd
                              << c.RowModifiedText << int(fsBold);
    QTest::newRow("modified over range selection")
        << all << false << 3 << false << true << 1 << c.RowModifiedBkGnd << c.RowModifiedText
        << int(fsBold);
    // Marks rank above the range selection and above the selection base, but below the focused
    // cell. The next cases pin the other end of that order.
    QTest::newRow("deleted over selection base")
        << all << false << 5 << true << false << 2 << 0xC0C0C0 << 0x808080 << int(fsStrikeOut);
    QTest::newRow("range selection") << all << false << 3 << false << false << 1
                                     << c.SelectedRangeBkGnd << c.SelectedRangeText << 0;
    QTest::newRow("selection base") << all << false << 3 << false << false << 2
                                    << c.SelectedCellBkGnd << c.SelectedCellText << 0;
    // Focus replaces both marks entirely, font included: the expected font is 0 although the row
    // is deleted and modified.
    QTest::newRow("focused cell wins over marks")
        << all << false << 3 << true << true << 3 << c.FocusedCellBkGnd << c.FocusedCellText << 0;
    // With goRowSelect the focus sits in column 1 while the style is read in column 2, so this
    // case passes only if the focus colours cover the whole row.
    QTest::newRow("focused row with row select")
        << all << true << 4 << false << true << 3 << c.FocusedCellBkGnd << c.FocusedCellText << 0;
    // Colour and font of a mark are switched separately. Without go2ColorDeleteRow, row 3 falls
    // back to the odd-row background and the normal text colour, yet stays struck out.
    QTest::newRow("deleted colour off keeps its font")
        << (all & ~int(go2ColorDeleteRow)) << false << 3 << true << false << 0
        << c.RowAlternate1BkGnd << c.CellText << int(fsStrikeOut);
    // Switching the deleted colours off does not let the modified colours through: the row shows
    // plain cell colours, and its font is strike-out only.
    QTest::newRow("deleted colour off still beats modified")
        << (noAlt & ~int(go2ColorDeleteRow)) << false << 3 << true << true << 0 << c.CellBkGnd
        << c.CellText << int(fsStrikeOut);
    QTest::newRow("modified font off")
        << (all & ~int(go2RowModifiedFontStyles)) << false << 3 << false << true << 0
        << c.RowModifiedBkGnd << c.RowModifiedText << 0;
    // The counterpart of the previous case: the colours go and bold stays. Alternate colours are
    // off here as well, so the background falls back to CellBkGnd.
    QTest::newRow("modified colour off")
        << (noAlt & ~int(go2ColorModifiedRow)) << false << 3 << false << true << 0 << c.CellBkGnd
        << c.CellText << int(fsBold);
}

void TestKGrid::cellStyle() {
    QFETCH(int, options2);
    QFETCH(bool, rowSelect);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(bool, modified);
    QFETCH(int, selection);

    TDataGrid grid;  // never shown: it has no keyboard focus
    TDataGridOptions options = kDataGridDefaultOptions | goRangeSelect;
    // The grid has no keyboard focus, so its current cell would take the colours of the selection
    // base, which is what selection 2 expects. goDrawFocusSelected makes it draw as focused all
    // the same.
    if (selection == 3)
        options |= goDrawFocusSelected;
    if (rowSelect)
        options |= goRowSelect;
    SetUpGrid(grid, 8, options);
    grid.SetOptions2(TDataGridOptions2(options2));
    grid.SetRowDeleted(row, deleted);
    grid.SetRowModified(row, modified);
    const int col = 2;
    // Codes 2 and 3 both make the tested cell current and differ only in the option set above.
    // With row select the focus goes to column 1 instead, leaving the tested cell elsewhere in the
    // same row.
    if (selection >= 2) {
        grid.FocusCell(rowSelect ? 1 : col, row);
    } else {
        // Parks the current cell away from the tested row, so that focus and selection base have
        // no part in the result. Code 1 then adds the tested cell to the selection without moving
        // the current cell; the model index is one less on both axes because of the fixed row and
        // column.
        grid.FocusCell(1, 1);
        if (selection == 1)
            grid.selectionModel()->select(grid.model()->index(row - 1, col - 1),
                                          QItemSelectionModel::Select);
    }

    const TDataGridCellStyle style = grid.CellStyle(col, row);
    QTEST(int(style.BkGnd), "bk");
    QTEST(int(style.Text), "text");
    QTEST(int(style.FontStyle), "font");
}

void TestKGrid::paintedPixels() {
    TDataGrid grid;
    SetUpGrid(grid, 6, kDataGridDefaultOptions);
    grid.SetOptions2(kDataGridDefaultOptions2 | go2FocusedRowArrow);
    // The wider fixed column leaves room between the arrow in its middle and the sample point near
    // its right edge, so the indication colour can be read beside the arrow.
    grid.SetColWidths(0, 40);
    grid.SetRowDeleted(2, true);
    // Row 1 holds the focus, so rows 2, 3 and 4 show their deleted, odd and even colours
    // undisturbed.
    grid.FocusCell(1, 1);
    ShowGrid(grid);

    // The whole grid is grabbed, headers included. CellRect gives positions in the grid's own
    // coordinates, so they index this image directly; code that works on the viewport has to
    // subtract the viewport's position first.
    const QImage image = grid.grab().toImage();
    // Sample right of the texts, away from the lines.
    auto inside = [&](int col, int row) {
        const QRect r = grid.CellRect(col, row);
        return QPoint(r.right() - 5, r.center().y());
    };
    QCOMPARE(PixelAt(image, inside(2, 2)), QColor(0xC0, 0xC0, 0xC0));  // deleted row
    QCOMPARE(PixelAt(image, inside(2, 3)), QColor(0x22, 0x22, 0x22));  // odd row
    QCOMPARE(PixelAt(image, inside(2, 4)), QColor(0x33, 0x33, 0x33));  // even row
    // The arrow sits in the middle of the fixed cell of the focused row, on the indication.
    QCOMPARE(PixelAt(image, grid.CellRect(0, 1).center()), QColor(0, 0, 0));
    QCOMPARE(PixelAt(image, inside(0, 1)), QColor(0xFF, 0, 0));
    QCOMPARE(PixelAt(image, inside(0, 2)), QColor(0xBB, 0xAA, 0x99));
    // Strike-out goes through the middle of the deleted row's text.
    const QRect textCell = grid.CellRect(1, 2);
    // The height of the strike line depends on the font, so a band of five pixels around the
    // middle is searched, over 16 pixels of width. One pixel in the exact deleted text colour is
    // enough, and both loops stop at the first hit.
    bool struck = false;
    for (int x = textCell.left() + 4; x < textCell.left() + 20 && !struck; ++x)
        for (int dy = -2; dy <= 2 && !struck; ++dy)
            struck =
                PixelAt(image, QPoint(x, textCell.center().y() + dy)) == QColor(0x80, 0x80, 0x80);
    QVERIFY(struck);
}

void TestKGrid::options2Rules_data() {
    // The rule under test: for the same key, appending a row and wrapping exclude each other and
    // appending wins. Enter and Tab are judged separately, and flags outside the pairs pass
    // through untouched.
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("Enter pair") << int(go2EnterAppendsRow | go2EnterWraps)
                                << int(go2EnterAppendsRow);
    QTest::newRow("Tab pair") << int(go2TabAppendsRow | go2TabWraps) << int(go2TabAppendsRow);
    QTest::newRow("both pairs") << int(go2EnterAppendsRow | go2EnterWraps | go2TabAppendsRow |
                                       go2TabWraps | go2TrimWhiteSpace)
                                << int(go2EnterAppendsRow | go2TabAppendsRow | go2TrimWhiteSpace);
    QTest::newRow("wraps alone stay")
        << int(go2EnterWraps | go2TabWraps) << int(go2EnterWraps | go2TabWraps);
    // Only the Enter pair is in conflict, so go2EnterWraps goes while go2TabWraps stays.
    QTest::newRow("Enter appends keeps Tab wraps")
        << int(go2EnterAppendsRow | go2EnterWraps | go2TabWraps)
        << int(go2EnterAppendsRow | go2TabWraps);
}

void TestKGrid::options2Rules() {
    QFETCH(int, set);
    TDataGrid grid;
    grid.SetOptions2(TDataGridOptions2(set));
    QTEST(int(grid.Options2()), "expected");
    // Switching one option on through SetOption2 follows the same rule.
    TDataGrid other;
    // Starts with wrapping alone, which is kept as set. Switching appending on must then remove
    // it, leaving go2EnterAppendsRow as the only flag.
    other.SetOptions2(go2EnterWraps);
    other.SetOption2(go2EnterAppendsRow, true);
    QCOMPARE(int(other.Options2()), int(go2EnterAppendsRow));
}

void TestKGrid::indicateSelectionAndArrow() {
    TDataGrid grid;
    SetUpGrid(grid, 4, kDataGridDefaultOptions);  // without goIndicateSelection
    QVERIFY(!(grid.Options() & goIndicateSelection));
    // The arrow is drawn on the indication, so switching it on also switches goIndicateSelection
    // on. The dependency works in one direction for each change: removing the indication removes
    // the arrow, but bringing the indication back does not bring the arrow back.
    grid.SetOption2(go2FocusedRowArrow, true);
    QVERIFY(grid.Options() & goIndicateSelection);
    grid.FocusCell(1, 2);
    ShowGrid(grid);
    // The point where the arrow is drawn. It is read again after the arrow is gone, and by then
    // the texts are empty, so no letter of the fixed cell can cover the background there.
    const QPoint centre = grid.CellRect(0, 2).center();
    QCOMPARE(grid.grab().toImage().pixelColor(centre), QColor(0, 0, 0));

    // The fixed cell shows its text again, on its plain background.
    grid.OnGetTextData = [](TDataGrid*, int, int, QString& text, bool) { text.clear(); };
    grid.SetOption(goIndicateSelection, false);
    QVERIFY(!(grid.Options2() & go2FocusedRowArrow));
    QCOMPARE(grid.grab().toImage().pixelColor(centre), QColor(0xBB, 0xAA, 0x99));

    // Without the arrow, indication alone colours the fixed cell of the focused row.
    grid.SetOption(goIndicateSelection, true);
    QVERIFY(!(grid.Options2() & go2FocusedRowArrow));
    // Row 2 is the focused row and row 3 is not; both are read through CellStyle, without
    // painting.
    QCOMPARE(grid.CellStyle(0, 2).BkGnd, TestColors().FixedCellIndication);
    QCOMPARE(grid.CellStyle(0, 3).BkGnd, TestColors().FixedCellBkGnd);
}

void TestKGrid::headerClickCyclesSortModes() {
    TDataGrid grid;
    SetUpGrid(grid, 10, kDataGridDefaultOptions | goRowSorting | goRowSelect);
    // Records what the grid asks for and which column is current at that moment, so the order of
    // the grid's steps can be checked as well as their outcome.
    QList<QPair<int, TDataGridSortMode>> asked;
    QList<int> currentColAtSort;
    // The mode arrives already advanced to the one the click asks for. The handler reloads the
    // rows in that order and sets sorted, which makes the grid keep the mode and show it.
    grid.OnCustomSortRows = [&](TDataGrid* g, int col, TDataGridSortMode& mode, bool& sorted) {
        asked.append({col, mode});
        currentColAtSort.append(g->Col());
        // The page re-queries: all rows come back in its order.
        g->BeginUpdate();
        g->ClearRows();
        // For smUp the IDs run backwards: row 1 gets (11 - 1) * 10 = 100 and row 10 gets 10. For
        // the other modes row r gets r * 10.
        for (int r = 1; r <= 10; ++r) g->AppendRow(mode == smUp ? (11 - r) * 10 : r * 10);
        g->EndUpdate();
        sorted = true;
    };
    grid.FocusCell(1, 4);
    ShowGrid(grid);

    // Down, up, none: the third click on the same header returns to the unsorted order.
    const TDataGridSortMode cycle[] = {smDown, smUp, smNone};
    for (TDataGridSortMode expected : cycle) {
        ClickHeader(grid, 2);
        QCOMPARE(asked.last().first, 2);
        QCOMPARE(asked.last().second, expected);
        QCOMPARE(grid.SortMode(2), expected);
        // The clicked column is already current when the handler runs, so a page may read Col()
        // there. The focus began in column 1, so the first pass would show a late move.
        QCOMPARE(currentColAtSort.last(), 2);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 4);  // the focused row index survives the reload
    }
    QCOMPARE(asked.size(), 3);
    // The last request was smNone, so the rows came back in their natural order with ID 10 first.
    QCOMPARE(grid.RowID(1), 10);

    ClickHeader(grid, 2);  // down again
    QCOMPARE(grid.SortMode(2), smDown);
    ClickHeader(grid, 3);  // another column starts its own cycle; only one arrow shows
    QCOMPARE(asked.last().second, smDown);
    QCOMPARE(grid.SortMode(3), smDown);
    QCOMPARE(grid.SortMode(2), smNone);

    grid.ClearSortMode();
    QCOMPARE(grid.SortMode(3), smNone);

    // Without goRowSorting the page is not asked.
    grid.SetOption(goRowSorting, false);
    ClickHeader(grid, 2);
    // Five requests in all: three in the loop, one more on column 2 and one on column 3. The click
    // after goRowSorting was switched off adds none.
    QCOMPARE(asked.size(), 5);
}

void TestKGrid::headerClickUnsortedShowsNoArrow() {
    TDataGrid grid;
    // No data rows, so the header must take clicks and set the current column with nothing below
    // it.
    SetUpGrid(grid, 0, kDataGridDefaultOptions | goRowSorting);
    QList<TDataGridSortMode> asked;
    // Captured by reference and switched later, so one handler first declines the sort and then
    // accepts it.
    bool answer = false;
    grid.OnCustomSortRows = [&](TDataGrid*, int, TDataGridSortMode& mode, bool& sorted) {
        asked.append(mode);
        sorted = answer;
    };
    ShowGrid(grid);
    ClickHeader(grid, 3);
    QCOMPARE(grid.Col(), 3);  // current column even with no rows
    QCOMPARE(grid.Row(), -1);
    QCOMPARE(grid.SortMode(3), smNone);
    ClickHeader(grid, 3);
    // A declined request leaves the column at smNone, so the second click asks for smDown again
    // instead of moving on to smUp.
    QCOMPARE(asked, QList<TDataGridSortMode>({smDown, smDown}));
    answer = true;
    ClickHeader(grid, 3);
    QCOMPARE(grid.SortMode(3), smDown);
}

// A column just wide enough for its caption widens when its arrow appears: the caption still
// paints whole, pixel for pixel as in a wide column, with the arrow beside it.
void TestKGrid::sortArrowLeavesTheCaptionWhole() {
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goRowSorting);
    grid.OnGetTextData = [](TDataGrid*, int col, int row, QString& text, bool) {
        text = row == 0 ? (col == 2 ? QStringLiteral("CATEGORY") : QStringLiteral("H"))
                        : QStringLiteral("x");
    };
    grid.OnCustomSortRows = [](TDataGrid*, int, TDataGridSortMode&, bool& sorted) {
        sorted = true;
    };
    // The current column's header shows its own colour: current before and after the click.
    grid.FocusCell(2, 1);
    ShowGrid(grid, QSize(500, 200));
    // The fractional text width is rounded up, so the area compared below cannot cut the last
    // letter.
    const int text = int(std::ceil(QFontMetricsF(grid.font()).horizontalAdvance("CATEGORY")));
    QHeaderView* header = grid.horizontalHeader();
    // Copies only the left part of the header cell, as wide as the caption plus 4 pixels. The
    // arrow lies outside this area, so the images before and after sorting can be equal. The
    // position is looked up at each call because column widths change in between.
    const auto caption = [&] {
        const int left = header->sectionViewportPosition(2 - grid.FixedCols());
        return header->viewport()->grab().toImage().copy(
            QRect(left, 0, text + 4, header->height()));
    };
    // The picture taken in a 300 pixel column is the reference: here the caption certainly has
    // enough room to be painted in full.
    grid.SetColWidths(2, 300);
    const QImage whole = caption();
    // Room for the caption and its paddings, not for an arrow as well.
    const int fitted = text + 8;
    grid.SetColWidths(2, fitted);
    // Checks the narrow column before any arrow exists, so that a later difference can only come
    // from the arrow.
    QCOMPARE(caption(), whole);
    ClickHeader(grid, 2);
    QCOMPARE(grid.SortMode(2), smDown);
    QVERIFY(grid.ColWidths(2) > fitted);
    QCOMPARE(caption(), whole);
    // Up, and back to none: the width stays, the caption too.
    ClickHeader(grid, 2);
    QCOMPARE(caption(), whole);
    // The width is read while the arrow still shows and compared after it has gone: a widened
    // column does not shrink back, so the headers do not jump while the user clicks through the
    // modes.
    const int sortedWidth = grid.ColWidths(2);
    ClickHeader(grid, 2);
    QCOMPARE(grid.SortMode(2), smNone);
    QCOMPARE(grid.ColWidths(2), sortedWidth);
    // A column wide enough already keeps its width.
    grid.SetColWidths(3, 300);
    ClickHeader(grid, 3);
    QCOMPARE(grid.ColWidths(3), 300);
}

void TestKGrid::fixedCellClicksSelect() {
    TDataGrid grid;
    SetUpGrid(grid, 10, kDataGridDefaultOptions | goRangeSelect);
    // One reported click, together with whether the far end of the clicked row or column was
    // already selected at that moment.
    struct Click {
        int col, row;
        bool selectedBefore;
    };
    QList<Click> clicks;
    grid.OnMouseClickCellFixed = [&](TDataGrid* g, int col, int row, Qt::KeyboardModifiers) {
        // The selection has been made before the page hears of the click.
        const int probeCol = col == 0 ? 3 : col;
        // The probe is the cell furthest from the click: row 10 for a column header, column 3 for
        // a row header, and cell (3, 10) for the corner. A selection that covers only the nearest
        // cells therefore does not pass.
        const int probeRow = row == 0 ? 10 : row;
        clicks.append({col, row, g->IsCellSelected(probeCol, probeRow)});
    };
    grid.FocusCell(1, 1);
    ShowGrid(grid);

    ClickHeader(grid, 2);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0].col, 2);
    QCOMPARE(clicks[0].row, 0);
    QVERIFY(clicks[0].selectedBefore);
    // A plain header click selects that column alone; its neighbours on both sides are checked to
    // stay out.
    QVERIFY(grid.IsCellSelected(2, 1));
    QVERIFY(!grid.IsCellSelected(1, 5));
    QVERIFY(!grid.IsCellSelected(3, 5));
    QCOMPARE(grid.Col(), 2);

    // With Shift the earlier click on column 2 is the anchor, so columns 2 and 3 are selected and
    // column 1 is not. The plain click on row 4 that follows drops this range and sets a new
    // anchor.
    ClickHeader(grid, 3, Qt::ShiftModifier);  // extends to column 3
    QVERIFY(grid.IsCellSelected(2, 7));
    QVERIFY(grid.IsCellSelected(3, 7));
    QVERIFY(!grid.IsCellSelected(1, 7));

    ClickFixedCol(grid, 4);
    QCOMPARE(clicks.last().col, 0);
    QCOMPARE(clicks.last().row, 4);
    QVERIFY(clicks.last().selectedBefore);
    QVERIFY(grid.IsCellSelected(1, 4));
    QVERIFY(!grid.IsCellSelected(2, 5));
    QCOMPARE(grid.Row(), 4);

    ClickFixedCol(grid, 6, Qt::ShiftModifier);  // rows 4 to 6
    // Row 5 was never clicked; it is selected because it lies between the anchor row 4 and the
    // clicked row 6.
    QVERIFY(grid.IsCellSelected(2, 5));
    QVERIFY(grid.IsCellSelected(3, 6));
    QVERIFY(!grid.IsCellSelected(3, 7));

    QAbstractButton* corner = CornerButton(grid);
    QVERIFY(corner);
    QTest::mouseClick(corner, Qt::LeftButton);
    QCOMPARE(clicks.last().col, 0);
    QCOMPARE(clicks.last().row, 0);
    QVERIFY(clicks.last().selectedBefore);
    QVERIFY(grid.IsCellSelected(1, 1));
    QVERIFY(grid.IsCellSelected(3, 10));
    // The corner acts as a switch: it clears the selection only when everything is selected
    // already. The click is reported either way, which makes six in all: two on headers, two on
    // row headers and two on the corner.
    QTest::mouseClick(corner, Qt::LeftButton);  // everything was selected: cleared
    QVERIFY(!grid.IsCellSelected(3, 10));
    QVERIFY(!grid.IsCellSelected(1, 1));
    QCOMPARE(clicks.size(), 6);
}

void TestKGrid::fixedCellClicksWithoutRangeSelect() {
    TDataGrid grid;
    SetUpGrid(grid, 10, kDataGridDefaultOptions & ~TDataGridOptions(goRangeSelect));
    int clicks = 0;
    grid.OnMouseClickCellFixed = [&](TDataGrid*, int, int, Qt::KeyboardModifiers) { ++clicks; };
    grid.FocusCell(1, 3);
    ShowGrid(grid);
    // Without a range, a fixed cell moves only one coordinate of the current cell. The header
    // click takes (1, 3) to (3, 3), and the click on row 6 then takes it to (3, 6).
    ClickHeader(grid, 3);  // one cell stays selected: the current one moves to the column
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.Row(), 3);
    QVERIFY(!grid.IsCellSelected(3, 5));
    ClickFixedCol(grid, 6);
    QCOMPARE(grid.Row(), 6);
    QVERIFY(grid.IsCellSelected(3, 6));
    QVERIFY(!grid.IsCellSelected(2, 6));
    // The corner has nothing to select when ranges are not allowed, but its click is still
    // reported and counted.
    QTest::mouseClick(CornerButton(grid), Qt::LeftButton);
    QVERIFY(!grid.IsCellSelected(1, 1));
    QCOMPARE(clicks, 3);

    // Without go2FixedRCClickSelect a fixed-column click only reports.
    grid.SetOption2(go2FixedRCClickSelect, false);
    // The current row stays at 6 while the click count goes up to 4.
    ClickFixedCol(grid, 2);
    QCOMPARE(grid.Row(), 6);
    QCOMPARE(clicks, 4);
}

void TestKGrid::enterKey_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("options2");
    QTest::addColumn<int>("startCol");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("expCol");
    QTest::addColumn<int>("expRow");
    QTest::addColumn<int>("expRowCount");

    // All cases run on three data rows and columns 1 to 3, so the last cell is (3, 3) and the row
    // count is 4, or 5 once a row was appended.
    const int moves = int(kDataGridDefaultOptions | goEnterMoves);
    const int rowSel = moves | int(goRowSelect);
    QTest::newRow("next cell") << moves << 0 << 1 << 1 << 2 << 1 << 4;
    QTest::newRow("row end to next row") << moves << 0 << 3 << 1 << 1 << 2 << 4;
    QTest::newRow("last cell wraps") << moves << int(go2EnterWraps) << 3 << 3 << 1 << 1 << 4;
    QTest::newRow("last cell stays") << moves << 0 << 3 << 3 << 3 << 3 << 4;
    // Both flags are passed on purpose. SetOptions2 drops the wrapping one, so Enter in the last
    // cell goes to (1, 4) in a new row and not to (1, 1).
    QTest::newRow("last cell appends")
        << moves << int(go2EnterAppendsRow | go2EnterWraps) << 3 << 3 << 1 << 4 << 5;
    // With row select Enter steps from row to row and the column stays as it was, so wrapping and
    // appending also keep column 2.
    QTest::newRow("row select: next row") << rowSel << 0 << 2 << 1 << 2 << 2 << 4;
    QTest::newRow("row select: last row wraps")
        << rowSel << int(go2EnterWraps) << 2 << 3 << 2 << 1 << 4;
    QTest::newRow("row select: last row appends")
        << rowSel << int(go2EnterAppendsRow) << 2 << 3 << 2 << 4 << 5;
    // Without goEnterMoves the wrapping flag has no effect, and the current cell stays put.
    QTest::newRow("no goEnterMoves")
        << int(kDataGridDefaultOptions) << int(go2EnterWraps) << 2 << 1 << 2 << 1 << 4;
}

void TestKGrid::enterKey() {
    QFETCH(int, options);
    QFETCH(int, options2);
    QFETCH(int, startCol);
    QFETCH(int, startRow);
    TDataGrid grid;
    // SetUpGrid does not touch Options2, so the case's flags are set after it. They replace the
    // defaults completely, so a case with 0 neither wraps nor appends.
    SetUpGrid(grid, 3, TDataGridOptions(options));
    grid.SetOptions2(TDataGridOptions2(options2));
    ShowGrid(grid);
    QVERIFY(grid.FocusCell(startCol, startRow));
    QTest::keyClick(&grid, Qt::Key_Return);
    QTEST(grid.Col(), "expCol");
    QTEST(grid.Row(), "expRow");
    QTEST(grid.RowCount(), "expRowCount");
    // An appended row is a new row: ID 0 and no marks.
    QCOMPARE(grid.RowID(grid.Row()), grid.Row() == 4 ? 0 : grid.Row() * 10);
    // Row 4 exists only in the cases that append, and its ID must be 0 there. In the other cases
    // this confirms that moving about leaves no marks on the old rows.
    QVERIFY(!grid.RowDeleted(grid.Row()) && !grid.RowModified(grid.Row()));
}

void TestKGrid::tabKey_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("options2");
    QTest::addColumn<bool>("hideCol2");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("startCol");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("expCol");
    QTest::addColumn<int>("expRow");
    QTest::addColumn<int>("expRowCount");

    // The grid is the same as in the Enter cases: three data rows, last cell (3, 3), row count 4.
    const int tabs = int(kDataGridDefaultOptions | goTabs);
    const int rowSel = tabs | int(goRowSelect);
    const int tab = Qt::Key_Tab;
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so the cases
    // send it in that form.
    const int back = Qt::Key_Backtab;
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("next cell") << tabs << 0 << false << tab << 0 << 1 << 1 << 2 << 1 << 4;
    // With column 2 hidden, Tab goes from column 1 straight to column 3; the focus never lands
    // where the user cannot see it.
    QTest::newRow("skips hidden column") << tabs << 0 << true << tab << 0 << 1 << 1 << 3 << 1 << 4;
    QTest::newRow("row end to next row") << tabs << 0 << false << tab << 0 << 3 << 1 << 1 << 2 << 4;
    QTest::newRow("last cell wraps")
        << tabs << int(go2TabWraps) << false << tab << 0 << 3 << 3 << 1 << 1 << 4;
    QTest::newRow("last cell stays") << tabs << 0 << false << tab << 0 << 3 << 3 << 3 << 3 << 4;
    QTest::newRow("last cell appends")
        << tabs << int(go2TabAppendsRow) << false << tab << 0 << 3 << 3 << 1 << 4 << 5;
    QTest::newRow("shift-tab previous")
        << tabs << 0 << false << back << shift << 2 << 2 << 1 << 2 << 4;
    QTest::newRow("shift-tab skips hidden")
        << tabs << 0 << true << back << shift << 3 << 2 << 1 << 2 << 4;
    QTest::newRow("shift-tab to previous row end")
        << tabs << 0 << false << back << shift << 1 << 2 << 3 << 1 << 4;
    QTest::newRow("shift-tab first cell wraps")
        << tabs << int(go2TabWraps) << false << back << shift << 1 << 1 << 3 << 3 << 4;
    // Appending only applies when moving forward. Going back from the first cell with
    // go2TabAppendsRow set leaves both the cell and the row count as they were.
    QTest::newRow("shift-tab first cell stays")
        << tabs << int(go2TabAppendsRow) << false << back << shift << 1 << 1 << 1 << 1 << 4;
    QTest::newRow("without goTabs") << int(kDataGridDefaultOptions) << int(go2TabWraps) << false
                                    << tab << 0 << 1 << 1 << 1 << 1 << 4;
    // Only plain Tab and Shift+Tab move the cell; with Alt held the grid leaves the current cell
    // alone even though goTabs is on.
    QTest::newRow("alt-tab") << tabs << 0 << false << tab << int(Qt::AltModifier) << 1 << 1 << 1
                             << 1 << 4;
    QTest::newRow("row select: next row")
        << rowSel << 0 << false << tab << 0 << 2 << 1 << 2 << 2 << 4;
    QTest::newRow("row select: appends")
        << rowSel << int(go2TabAppendsRow) << false << tab << 0 << 2 << 3 << 2 << 4 << 5;
    // Going back from the first row wraps to row 3, again with the column unchanged.
    QTest::newRow("row select: shift-tab wraps")
        << rowSel << int(go2TabWraps) << false << back << shift << 2 << 1 << 2 << 3 << 4;
}

void TestKGrid::tabKey() {
    QFETCH(int, options);
    QFETCH(int, options2);
    QFETCH(bool, hideCol2);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, startCol);
    QFETCH(int, startRow);
    QWidget window;
    // The grid gets a parent window here, unlike in the other tests, because a Tab it does not use
    // may move the focus to another widget. The window owns both children and deletes them.
    auto* grid = new TDataGrid(&window);
    auto* after = new QLineEdit(&window);  // somewhere for the focus to go
    after->move(0, 320);
    SetUpGrid(*grid, 3, TDataGridOptions(options));
    grid->SetOptions2(TDataGridOptions2(options2));
    grid->resize(420, 300);
    // A width of 0 is how a column is hidden.
    if (hideCol2)
        grid->SetColWidths(2, 0);
    window.resize(440, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(grid->FocusCell(startCol, startRow));
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QTEST(grid->Col(), "expCol");
    QTEST(grid->Row(), "expRow");
    QTEST(grid->RowCount(), "expRowCount");
}

void TestKGrid::keyDownRunsFirst() {
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goEnterMoves | goTabs);
    QList<int> keys;
    grid.OnKeyDown = [&](TDataGrid*, QKeyEvent* key, bool& handled) {
        keys.append(key->key());
        // Only Return is marked as handled, so the same handler shows both outcomes: a key the
        // page keeps and keys that go on to the grid.
        handled = key->key() == Qt::Key_Return;
    };
    QList<int> released;
    grid.OnKeyUp = [&](TDataGrid*, QKeyEvent* key) { released.append(key->key()); };
    ShowGrid(grid);
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.Col(), 1);  // the page took the key
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(grid.Col(), 2);  // seen by the page, then moved by the grid
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(keys, QList<int>({Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down}));
    // Key releases reach the page for every key, including the Return whose press it kept for
    // itself.
    QCOMPARE(released, keys);
}

void TestKGrid::largeGridAsksVisibleRowsOnly() {
    constexpr int rows = 100000;
    TDataGrid grid;
    grid.SetColCount(4);
    // Data rows the grid asked for since the last clear. The header row is left out because it is
    // asked for at any scroll position; it still counts in calls.
    QSet<int> asked;
    int calls = 0;
    grid.OnGetTextData = [&](TDataGrid* g, int col, int row, QString& text, bool) {
        ++calls;
        if (row > 0)
            asked.insert(row);
        text = row == 0 ? QStringLiteral("H%1").arg(col) : QString::number(g->RowID(row));
    };

    // Started before the rows are added, so the time limit at the end covers filling the grid, the
    // first paint and all scrolling together.
    QElapsedTimer timer;
    timer.start();
    grid.BeginUpdate();
    grid.ClearRows();
    for (int r = 1; r <= rows; ++r) grid.AppendRow(r);
    grid.EndUpdate();
    grid.SetRowCount(rows + 1);  // no change: nothing to do
    ShowGrid(grid);
    QCoreApplication::processEvents();
    QCOMPARE(grid.RowCount(), rows + 1);
    QCOMPARE(grid.RowID(rows), qint64(rows));

    // Takes the current top row and accepts a small margin for partly visible rows: with top 100
    // and 9 visible rows, rows 100 to 110 may be asked. It has to run after the pending paints and
    // before the next clear.
    auto checkOnlyVisibleAsked = [&] {
        QVERIFY(!asked.isEmpty());
        const int top = grid.TopRow();
        const int visible = grid.VisibleRowCount();
        for (int row : asked) {
            QVERIFY2(row >= top && row <= top + visible + 1,
                     qPrintable(QStringLiteral("row %1 asked, top %2").arg(row).arg(top)));
        }
    };
    checkOnlyVisibleAsked();

    // A few scroll steps: through the current cell, page steps and a jump to the end.
    for (int target : {20000, 50000, 99990}) {
        asked.clear();
        QVERIFY(grid.FocusCell(2, target));
        QCoreApplication::processEvents();
        // CellRect is in the grid's coordinates and includes the headers' offset, so it is moved
        // back by the viewport's position before it is compared with the viewport's own rectangle.
        QVERIFY(grid.viewport()->rect().intersects(
            grid.CellRect(2, target).translated(-grid.viewport()->pos())));
        checkOnlyVisibleAsked();
        // Guards against an empty pass: the row jumped to must really have been asked for, not
        // just no row outside the view.
        QVERIFY(asked.contains(target));
    }
    for (int step = 0; step < 3; ++step) {
        asked.clear();
        grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCoreApplication::processEvents();
        checkOnlyVisibleAsked();
    }
    asked.clear();
    grid.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    checkOnlyVisibleAsked();
    QVERIFY(asked.contains(1));

    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    // Counts every request, headers and repeated ones included. The four columns of 100000 rows
    // would need 400000 texts, so the limit fails as soon as some step walks through all rows.
    QVERIFY2(calls < 3000, qPrintable(QStringLiteral("%1 text requests").arg(calls)));
}

void TestKGrid::autoSizeMeasuresVisibleRows() {
    TDataGrid grid;
    grid.SetColCount(3);
    const QString longText(60, QLatin1Char('W'));
    QSet<int> asked;
    grid.OnGetTextData = [&](TDataGrid*, int, int row, QString& text, bool) {
        asked.insert(row);
        // Row 500 alone is long and lies far below the first screen, so the measured width tells
        // whether it was read.
        text = row == 500 ? longText : row == 0 ? QStringLiteral("HEADER") : QStringLiteral("ab");
    };
    grid.SetRowCount(1001);
    ShowGrid(grid, QSize(300, 250));
    // Drops the rows asked for by the first paint, so that what follows holds just the requests of
    // AutoSizeCol.
    asked.clear();
    grid.AutoSizeCol(1);
    for (int row : asked) QVERIFY(row <= grid.VisibleRowCount() + 1);
    const QFontMetrics fm(grid.font());
    const int narrow = grid.ColWidths(1);
    QVERIFY(narrow >= fm.horizontalAdvance("HEADER"));
    // The caption fits, but the column stays narrower than the long text, since row 500 was out of
    // view and was not measured.
    QVERIFY(narrow < fm.horizontalAdvance(longText));

    // Bringing row 500 into view makes it one of the measured rows, so the same call now gives a
    // column at least as wide as its text.
    grid.FocusCell(1, 500);
    QCoreApplication::processEvents();
    grid.AutoSizeCol(1);
    QVERIFY(grid.ColWidths(1) >= fm.horizontalAdvance(longText));

    // Painted texts are trimmed, and so are the measured ones.
    grid.OnGetTextData = [](TDataGrid*, int, int, QString& text, bool) {
        text = QStringLiteral("        ab        ");
    };
    grid.AutoSizeCol(2);
    const int trimmed = grid.ColWidths(2);
    QVERIFY(trimmed < fm.horizontalAdvance(QStringLiteral("        ab        ")));
    // With trimming off the eight blanks on each side count again, so the same text needs a wider
    // column than before.
    grid.SetOption2(go2TrimWhiteSpace, false);
    grid.AutoSizeCol(2);
    QVERIFY(grid.ColWidths(2) > trimmed);

    // Row heights fit one line of the fonts in use, the header row included.
    grid.SetDefaultRowHeight(5);
    // The default height of 5 pixels is lower than a line of text, so the rows must grow. The
    // header row follows the same measure, and the horizontal header widget has to take that
    // height over as well.
    grid.AutoSizeRows();
    QVERIFY(grid.RowHeights(3) >= QFontMetrics(grid.font()).height());
    QCOMPARE(grid.RowHeights(0), grid.RowHeights(3));
    QCOMPARE(grid.horizontalHeader()->height(), grid.RowHeights(0));
}

void TestKGrid::insertDeleteKeepMarksAligned() {
    TDataGrid grid;
    SetUpGrid(grid, 5, kDataGridDefaultOptions);
    // The marks sit on the rows with IDs 20 and 40. Below, ID and mark are checked together, so a
    // mark that stayed at its old index would be noticed.
    grid.SetRowDeleted(2, true);
    grid.SetRowModified(4, true);

    // The IDs become 10, 0, 20, 30, 40, 50: the new row is blank and both marks move down by one,
    // to rows 3 and 5.
    grid.InsertRow(2);
    QCOMPARE(grid.RowCount(), 7);
    QCOMPARE(grid.RowID(2), 0);
    QVERIFY(!grid.RowDeleted(2) && !grid.RowModified(2));
    QCOMPARE(grid.RowID(3), 20);
    QVERIFY(grid.RowDeleted(3));
    QCOMPARE(grid.RowID(5), 40);
    QVERIFY(grid.RowModified(5));

    // Removes the row with ID 20 together with its mark. Row 3 is now ID 30 and must not inherit
    // it, while ID 40 moves up to row 4 and keeps its own.
    grid.DeleteRow(3);
    QCOMPARE(grid.RowID(3), 30);
    QVERIFY(!grid.RowDeleted(3));
    QCOMPARE(grid.RowID(4), 40);
    QVERIFY(grid.RowModified(4));

    grid.DeleteRow(0);  // the header row is not a row to delete
    QCOMPARE(grid.RowCount(), 6);
    // The row count is 6 here and the last row is 5, so this index is one past the end, the
    // highest place a row can be inserted.
    grid.InsertRow(grid.RowCount());  // at the end: appends
    QCOMPARE(grid.RowCount(), 7);
    QCOMPARE(grid.RowID(6), 0);
    grid.SetRowID(6, 77);
    QCOMPARE(grid.RowID(6), 77);
    QCOMPARE(grid.RowID(0), 0);  // the header holds no ID
    // Setting a mark on the header row is ignored, not stored.
    grid.SetRowModified(0, true);
    QVERIFY(!grid.RowModified(0));

    grid.ClearRows();
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Row(), -1);
    // Row 1 no longer exists; asking for its ID gives 0, the same as for a new row.
    QCOMPARE(grid.RowID(1), 0);
}

void TestKGrid::batchedReloadKeepsCurrentCell() {
    TDataGrid grid;
    SetUpGrid(grid, 30, kDataGridDefaultOptions);
    ShowGrid(grid);
    grid.FocusCell(3, 12);
    grid.BeginUpdate();
    grid.ClearRows();
    // Even with all rows gone in the middle of the update, the column is still known. Column and
    // row are both back once the update ends.
    QCOMPARE(grid.Col(), 3);
    for (int r = 1; r <= 20; ++r) grid.AppendRow(r * 100);
    grid.EndUpdate();
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.Row(), 12);
    // Row 12 now holds ID 12 * 100 = 1200: the position is kept, not the record that was there
    // before.
    QCOMPARE(grid.RowID(12), 1200);

    // Fewer rows than the old index: the focus goes to the last row.
    grid.BeginUpdate();
    grid.ClearRows();
    for (int r = 1; r <= 5; ++r) grid.AppendRow(r);
    grid.EndUpdate();
    QCOMPARE(grid.Row(), 5);

    // A cell focused during the update is the one current afterwards.
    grid.BeginUpdate();
    grid.ClearRows();
    for (int r = 1; r <= 50; ++r) grid.AppendRow(r);
    // Focusing works on rows added within the same update, and it overrides the position
    // remembered from before. The row must also be scrolled into view once the update ends.
    QVERIFY(grid.FocusCell(2, 40));
    grid.EndUpdate();
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.Row(), 40);
    QVERIFY(grid.viewport()->rect().intersects(
        grid.CellRect(2, 40).translated(-grid.viewport()->pos())));
}

void TestKGrid::rowsTakenOverWhole() {
    TDataGrid grid;
    SetUpGrid(grid, 30, kDataGridDefaultOptions);
    ShowGrid(grid);
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are attached after the first fill, so their counts start at zero. They separate a
    // whole takeover, which is a single reset, from rows being inserted one after another.
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    grid.FocusCell(3, 12);

    // On their own: IDs and marks as given, one reset, the current cell kept.
    std::vector<TDataGridRow> rows;
    // IDs are multiples of 7 and do not match those from SetUpGrid, so old rows left behind would
    // show: row 40 gets 280. Row 5 is marked deleted and row 6 modified, which makes swapped or
    // shifted marks visible.
    for (int r = 1; r <= 40; ++r) rows.push_back(TDataGridRow{r * 7, r == 5, r == 6});
    grid.SetRows(rows);
    // One reset and no insert signals, so attached views rebuild once whatever the number of rows.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(grid.RowCount(), 41);
    QCOMPARE(grid.RowID(1), 7);
    QCOMPARE(grid.RowID(40), 280);
    QVERIFY(grid.RowDeleted(5) && !grid.RowModified(5));
    QVERIFY(grid.RowModified(6) && !grid.RowDeleted(6));
    QVERIFY(!grid.RowDeleted(7) && !grid.RowModified(7));
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.Row(), 12);
    QCOMPARE(grid.CellText(2, 40), QString("c2r40"));

    // Inside an update, after the rows were cleared: still one reset, at its end; fewer rows
    // than the old index put the focus on the last row.
    grid.BeginUpdate();
    grid.ClearRows();
    grid.SetRows({TDataGridRow{1}, TDataGridRow{2}, TDataGridRow{3}});
    // Still the reset from the first takeover: inside the update neither ClearRows nor SetRows
    // announces anything. The second reset comes with EndUpdate.
    QCOMPARE(resets.count(), 1);
    grid.EndUpdate();
    QCOMPARE(resets.count(), 2);
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(grid.Row(), 3);

    // No rows: only the header is left.
    grid.SetRows({});
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Row(), -1);
    QCOMPARE(inserted.count(), 0);
}

void TestKGrid::editorRoundTrip() {
    TDataGrid grid;
    SetUpGrid(grid, 5, kDataGridDefaultOptions | goEditing | goEnterMoves | goTabs);
    // Typing must not open an editor here, so that F2 and SetEditorMode are the only ways in and
    // the list of events stays predictable.
    grid.SetOptions2(kDataGridDefaultOptions2 & ~TDataGridOptions2(go2AtoZEdits));
    // Entry 0 stands for the header row, so the list can be indexed by grid row directly.
    QStringList record = {"", "one", "two", "three", "four", "five"};  // the page's data, col 2
    // The display text is wrapped in angle brackets and the editing text is not, so an editor
    // filled from the wrong one would show <one> instead of one.
    grid.OnGetTextData = [&](TDataGrid*, int col, int row, QString& text, bool forDisplay) {
        if (row == 0)
            text = QStringLiteral("H%1").arg(col);
        else if (col == 2)
            text = forDisplay ? QStringLiteral("<%1>").arg(record[row]) : record[row];
    };
    QStringList events;
    // Leaving the editor pointer as it came means that the cell cannot be edited; columns other
    // than 2 use this below.
    grid.OnEditorCreate = [&](TDataGrid*, int col, int row, QWidget*& editor) {
        events << QStringLiteral("create %1,%2").arg(col).arg(row);
        if (col == 2 && !grid.RowDeleted(row))
            editor = new QLineEdit;
    };
    grid.OnEditorDataFromGrid = [&](TDataGrid*, QWidget*, int col, int row, bool& assignText) {
        events << QStringLiteral("from %1,%2").arg(col).arg(row);
        assignText = true;  // the grid fills the editor with the editing text
    };
    // The page compares before it stores, so that an unchanged value does not mark the row as
    // modified. Clearing assignText tells the grid that the value has been dealt with here.
    grid.OnEditorDataToGrid = [&](TDataGrid* g, QWidget* editor, int col, int row,
                                  bool& assignText) {
        events << QStringLiteral("to %1,%2").arg(col).arg(row);
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (text != record[row]) {
            record[row] = text;
            g->SetRowModified(row, true);
        }
        assignText = false;
    };
    // Notes EditorMode() at the time of the call. The expected 0 at the end of each destroy entry
    // shows that the grid already counts the editor as closed.
    grid.OnEditorDestroy = [&](TDataGrid* g, QWidget*, int col, int row) {
        events << QStringLiteral("destroy %1,%2 %3").arg(col).arg(row).arg(g->EditorMode());
    };
    ShowGrid(grid);
    // Keyboard focus is given only to an active window, and editors close when they lose focus, so
    // activation has to be finished before any key is sent.
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();

    // F2 opens, Enter stores through the page and moves on.
    grid.FocusCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.EditorMode());
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("one"));  // the editing text, not the display text
    // Selects the old text so that typing replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "uno");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes through the event loop and not within the key press, so the state is
    // polled for a while instead of being checked at once.
    QTRY_VERIFY(!grid.EditorMode());
    QCOMPARE(record[1], QString("uno"));
    QVERIFY(grid.RowModified(1));
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(events, QStringList({"create 2,1", "from 2,1", "to 2,1", "destroy 2,1 0"}));

    // Escape closes without handing anything back.
    events.clear();
    grid.FocusCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QTest::keyClicks(editor, "xx");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!grid.EditorMode());
    QCOMPARE(record[2], QString("two"));
    QVERIFY(!grid.RowModified(2));
    // No "to" entry between "from" and "destroy": after Escape the page is never offered the typed
    // text.
    QCOMPARE(events, QStringList({"create 2,2", "from 2,2", "destroy 2,2 0"}));

    // Tab inside the editor stores and moves like Tab in the grid.
    grid.FocusCell(2, 3);
    QTest::keyClick(&grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    editor->setText("drei");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_VERIFY(!grid.EditorMode());
    QCOMPARE(record[3], QString("drei"));
    QCOMPARE(grid.Col(), 3);

    // No editor from the page: nothing opens.
    grid.FocusCell(1, 4);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.EditorMode());

    // SetEditorMode(false) hands the editor's value over before closing.
    grid.FocusCell(2, 4);
    // Opens the editor from code. Closing it below is checked at once, without waiting, since
    // SetEditorMode(false) stores the value and closes before it returns.
    grid.SetEditorMode(true);
    QVERIFY(grid.EditorMode());
    qobject_cast<QLineEdit*>(grid.Editor())->setText("vier");
    grid.SetEditorMode(false);
    QVERIFY(!grid.EditorMode());
    QCOMPARE(record[4], QString("vier"));

    // Without goEditing neither F2 nor Enter opens an editor.
    grid.SetOption(goEditing, false);
    // goEnterMoves goes off too, because with it Enter would only move on. Without it Enter would
    // open an editor if editing were allowed, so this makes the check meaningful.
    grid.SetOption(goEnterMoves, false);
    grid.FocusCell(2, 5);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(&grid, Qt::Key_Return);
    QVERIFY(!grid.EditorMode());
}

void TestKGrid::editorStartKeys() {
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goEditing);
    QString stored;
    // No DataFromGrid or DataToGrid handler is set, so the grid fills the editor with the cell's
    // text and hands the result to OnSetTextData by itself.
    grid.OnEditorCreate = [](TDataGrid*, int, int, QWidget*& editor) { editor = new QLineEdit; };
    grid.OnSetTextData = [&](TDataGrid*, int, int, const QString& text) { stored = text; };
    ShowGrid(grid);
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(2, 2);

    // Without goEnterMoves Enter opens the editor and Enter in the editor closes it; the
    // text goes to OnSetTextData since no DataToGrid handler took it.
    QTest::keyClick(&grid, Qt::Key_Return);
    QVERIFY(grid.EditorMode());
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    // Enter opens the editor with the existing text, in contrast to a letter key below, which
    // starts with just that letter.
    QCOMPARE(editor->text(), QString("c2r2"));
    editor->setText("typed");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!grid.EditorMode());
    QCOMPARE(stored, QString("typed"));
    // Enter in the editor only closes it here; without goEnterMoves the current cell does not move
    // on.
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.Row(), 2);

    // A letter starts the editor with that letter only with go2AtoZEdits.
    grid.SetOption2(go2AtoZEdits, false);
    QTest::keyClick(&grid, Qt::Key_K, Qt::NoModifier);
    QVERIFY(!grid.EditorMode());
    QCOMPARE(grid.Row(), 2);  // typing does not search the rows either
    grid.SetOption2(go2AtoZEdits, true);
    QTest::keyClick(&grid, Qt::Key_K, Qt::NoModifier);
    QVERIFY(grid.EditorMode());
    editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    // The letter replaces the old text "c2r2" and is not lost on the way from the grid to the
    // editor.
    QCOMPARE(editor->text(), QString("k"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!grid.EditorMode());
    // Nor does a control key.
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!grid.EditorMode());
}

void TestKGrid::typingIsKeptFromTheFirstKey_data() {
    // Each row gives the editor type, the keys to send and what the page should receive. The first
    // key is the delicate one: it reaches the grid, which has to open an editor and pass the key
    // on to it.
    QTest::addColumn<bool>("numeric");  // the column's editor is a numeric edit
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // "" when no editor opened
    QTest::addColumn<int>("beeps");
    QTest::newRow("text, minus") << false << "-10"
                                 << "-10" << 0;
    QTest::newRow("text, decimal point") << false << ".5"
                                         << ".5" << 0;
    QTest::newRow("text, quote") << false << "'quoted'"
                                 << "'quoted'" << 0;
    QTest::newRow("text, blank") << false << " x"
                                 << " x" << 0;
    QTest::newRow("text, letter") << false << "k9"
                                  << "k9" << 0;
    QTest::newRow("number, minus") << true << "-10"
                                   << "-10" << 0;
    // The first character alone is not a number yet. It must be accepted as the beginning of one,
    // without a beep.
    QTest::newRow("number, decimal point") << true << ".5"
                                           << ".5" << 0;
    QTest::newRow("number, plus") << true << "+3"
                                  << "+3" << 0;
    QTest::newRow("number, digit") << true << "7e2"
                                   << "7e2" << 0;
    // A key that makes no number is kept too, with a beep: the page refuses the text when it
    // stores it, and the user sees what was typed.
    QTest::newRow("number, letter kept") << true << "x"
                                         << "x" << 1;
    QTest::newRow("number, quote kept") << true << "'"
                                        << "'" << 1;
}

void TestKGrid::typingIsKeptFromTheFirstKey() {
    QFETCH(bool, numeric);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, beeps);
    int beeped = 0;
    // Replaces the beep with a counter, so the number of beeps can be compared and the test makes
    // no sound.
    SetBeepHandler([&] { ++beeped; });
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goEditing);
    QString got;
    int destroyed = 0;
    // The flag is captured by value, and the choice between the two editors is made anew each time
    // the grid asks for one.
    grid.OnEditorCreate = [numeric](TDataGrid*, int, int, QWidget*& editor) {
        editor = numeric ? new TNumberEdit : new QLineEdit;
    };
    grid.OnSetTextData = [&](TDataGrid*, int, int, const QString& text) { got = text; };
    grid.OnEditorDestroy = [&](TDataGrid*, QWidget*, int, int) { ++destroyed; };
    ShowGrid(grid);
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(2, 2);
    // Keys go where the keyboard focus is: the grid first, then the editor it opened.
    for (QChar ch : typed) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    if (stored.isEmpty()) {
        QVERIFY(!grid.EditorMode());
        QCOMPARE(destroyed, 1);
    } else {
        QVERIFY(grid.EditorMode());
        // Checked before Enter, so a lost or doubled first key is found in the editor itself and
        // not only in the stored value.
        QCOMPARE(qobject_cast<QLineEdit*>(grid.Editor())->text(), typed);
        QTest::keyClick(grid.Editor(), Qt::Key_Return);
        QTRY_VERIFY(!grid.EditorMode());
    }
    QCOMPARE(got, stored);
    QCOMPARE(beeped, beeps);
    // The installed handler refers to a local counter of this function, so it is removed before
    // that counter goes out of scope.
    SetBeepHandler({});
}

void TestKGrid::refusedValueStaysInTheEditor() {
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goEditing);
    // A text that no editor in this test ever contains: as long as it is unchanged, OnSetTextData
    // was not called.
    QString stored = QStringLiteral("none");
    int asked = 0;
    grid.OnEditorCreate = [](TDataGrid*, int, int, QWidget*& editor) { editor = new QLineEdit; };
    grid.OnSetTextData = [&](TDataGrid*, int, int, const QString& text) { stored = text; };
    // Refuses each text that begins with "bad", so "bad" and "badder" are turned down and "good"
    // goes through. The counter shows how often the page was really asked.
    grid.OnEditorValidate = [&](TDataGrid*, QWidget* editor, int col, int row, bool& accept) {
        ++asked;
        QCOMPARE(col, 2);
        QCOMPARE(row, 2);
        accept = !qobject_cast<QLineEdit*>(editor)->text().startsWith(QLatin1String("bad"));
    };
    ShowGrid(grid);
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(2, 2);
    // The first letter opens the editor from the grid; the rest must be sent to the editor, which
    // is why the word is typed in two parts.
    QTest::keyClicks(&grid, QStringLiteral("b"));
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("ad"));

    // Enter, Tab, a click on another cell and the program closing the editor: each is refused,
    // the page is asked once for the same text, and the text stays where it was typed.
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits for the first request to arrive through the event loop. The attempts that follow must
    // not raise the count, as the text is still the same.
    QTRY_COMPARE(asked, 1);
    QTest::keyClick(editor, Qt::Key_Tab);
    // SetEditorMode answers false when the editor could not be closed, which is how code closing
    // an editor learns of the refusal.
    QCOMPARE(grid.SetEditorMode(false), false);
    // Mouse events for cells go to the viewport, so the cell's centre is converted from grid to
    // viewport coordinates.
    const QPoint other = grid.CellRect(3, 3).center() - grid.viewport()->pos();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, other);
    QCoreApplication::processEvents();
    QVERIFY(grid.EditorMode());
    QCOMPARE(grid.Editor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("bad"));
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(stored, QStringLiteral("none"));
    QCOMPARE(asked, 1);
    // The click on the other cell may take the focus for a moment; in the end it has to be back in
    // the editor so that the user can go on typing.
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    // Another text is asked about again; a good one is stored.
    QTest::keyClicks(editor, QStringLiteral("der"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The text is now "badder", which differs from the refused one, so the page is asked a second
    // time and refuses again.
    QTRY_COMPARE(asked, 2);
    QVERIFY(grid.EditorMode());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("good"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!grid.EditorMode());
    QCOMPARE(stored, QStringLiteral("good"));

    // Escape gives up a refused text: the editor closes and nothing is stored.
    grid.FocusCell(2, 2);
    QTest::keyClicks(&grid, QStringLiteral("b"));
    editor = qobject_cast<QLineEdit*>(grid.Editor());
    QTest::keyClicks(editor, QStringLiteral("ad"));
    QVERIFY(!grid.SetEditorMode(false));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!grid.EditorMode());
    // Still the value stored earlier: neither the refused close nor Escape passed "bad" on.
    QCOMPARE(stored, QStringLiteral("good"));
}

void TestKGrid::cellClicks() {
    TDataGrid grid;
    SetUpGrid(grid, 5, kDataGridDefaultOptions);
    QList<QList<int>> clicks;
    int doubleClicks = 0;
    // The modifiers are recorded as numbers beside the cell, so each click can be compared as one
    // list.
    grid.OnMouseClickCell = [&](TDataGrid*, int col, int row, Qt::KeyboardModifiers mods) {
        clicks.append({col, row, int(mods)});
    };
    grid.OnDblClick = [&](TDataGrid* g) {
        ++doubleClicks;
        // By the time the page hears of the double click, the clicked row is already the current
        // one, so a handler can act on Row().
        QCOMPARE(g->Row(), 4);
    };
    ShowGrid(grid);
    const QPoint p = grid.CellRect(3, 4).center() - grid.viewport()->pos();
    // The click with Ctrl comes first and is checked for what it reports; the plain click after it
    // is the one that is checked for moving the current cell to (3, 4).
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, p);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0], QList<int>({3, 4, int(Qt::ControlModifier)}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(grid.Col(), 3);
    QCOMPARE(grid.Row(), 4);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(doubleClicks, 1);
}

// The page refuses a value with a modal box that takes the focus, as the Error box does: the
// delegate then commits and closes the editor that is being asked about. It must stay open,
// alive, with its text.
void TestKGrid::refusalByABoxThatTakesTheFocus() {
    TDataGrid grid;
    SetUpGrid(grid, 3, kDataGridDefaultOptions | goEditing);
    QString stored = QStringLiteral("none");
    int asked = 0;
    // Set once the focus has really moved to the box. Without this proof the test could pass
    // without ever reaching the situation it is about.
    bool focusLeft = false;
    grid.OnEditorCreate = [](TDataGrid*, int, int, QWidget*& editor) { editor = new QLineEdit; };
    grid.OnSetTextData = [&](TDataGrid*, int, int, const QString& text) { stored = text; };
    // The handler does not return until the box is closed, and exec runs an event loop meanwhile.
    // Focus changes and the closing of editors are therefore processed while the grid is still
    // waiting for the answer.
    grid.OnEditorValidate = [&](TDataGrid*, QWidget* editor, int, int, bool& accept) {
        ++asked;
        accept = false;
        QDialog box(&grid);
        auto* button = new QPushButton(QStringLiteral("OK"), &box);
        button->setFocus();
        // The box is closed only after its button has the keyboard focus. Closing it after a fixed
        // time could come too early, before the editor has lost the focus.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            if (QApplication::focusWidget() == button) {
                focusLeft = QApplication::focusWidget() != editor;
                box.reject();
            }
        });
        // Runs once the box's own event loop has started, as a window has to be shown before it
        // can be activated.
        QTimer::singleShot(0, &box, [&box] {
            box.activateWindow();
            box.raise();
        });
        poll.start(5);
        box.exec();
    };
    ShowGrid(grid);
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.FocusCell(2, 2);
    QTest::keyClicks(&grid, QStringLiteral("b"));
    // A QPointer turns null when its object is deleted, so the check for a living editor below
    // never touches freed memory.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("ad"));
    QTest::keyClick(editor, Qt::Key_Return);
    // At least one request is enough here: what counts is the state of the editor afterwards, not
    // how many times the page was asked.
    QTRY_VERIFY(asked >= 1);
    QVERIFY(focusLeft);
    // Whatever was deleted later is gone now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Runs whatever the deletions and the closed box have left in the queue, so the checks below
    // see the final state.
    QCoreApplication::processEvents();
    QVERIFY(editor);
    QVERIFY(grid.EditorMode());
    // The same object, not a new editor opened in its place: what was typed is still in the widget
    // it was typed into.
    QCOMPARE(grid.Editor(), editor.data());
    QCOMPARE(editor->text(), QStringLiteral("bad"));
    QCOMPARE(stored, QStringLiteral("none"));
}

// Supplies main with a QApplication, which the widgets need. The generated moc code is included
// below it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestKGrid)
#include "tst_kgrid.moc"
