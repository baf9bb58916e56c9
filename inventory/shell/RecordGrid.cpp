/*
 * Carries a page's edits from row marks in the grid to the database. SetRowMarks marks a row and
 * pins its record; the marks then decide what NoUnsavedChanges says after a save. SaveMarkedRows
 * hands the rows to the page's SaveRow, while WriteEditedRow settles a single edited row, asking
 * the user when another program got there first. Reasons for failed rows gather in m_notSaved
 * until they are shown or taken. CreateGrid has to run before the methods that touch the grid, and
 * a reload runs between BeginReload and FinishReload.
 */
#include "shell/RecordGrid.h"

#include <QToolButton>

#include "controls/CursorGuard.h"
#include "controls/DataGrid.h"
#include "shell/CommonDialogs.h"
#include "shell/MovedInventory.h"
#include "shell/Page.h"
#include "shell/RowCommandBar.h"
#include "shell/Settings.h"
#include "storage/RecordCache.h"

namespace {

const QString kUnsavedQuestion =
    QStringLiteral("Unsaved changes will be lost!\r\n\r\nSave the changes?");

}  // namespace

QString TRecordGridRows::RowCaption(qint64 id) {
    return QStringLiteral("ID ") + QString::number(id);
}

// The page and the rows object are held as plain pointers and are not freed here, so both must
// outlive this part.
TRecordGrid::TRecordGrid(TPage* page, TRecordGridRows* rows, TRecordGridOptions options)
    : m_page(page), m_rows(rows), m_options(std::move(options)) {}

TDataGrid* TRecordGrid::CreateGrid(QWidget* parent, int colCount) {
    m_grid = new TDataGrid(parent);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetDfltFmtStr4Fmt(QStringLiteral("G"));
    m_grid->SetDfltFmtStr4FmtCurr(QStringLiteral("#,##0.00"));
    m_grid->SetDfltFmtStr4FmtDT(QStringLiteral("YYYY-MM-DD"));
    m_grid->SetDfltFmtStr4FmtFlt(QStringLiteral("0.000E+0000"));
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetColCount(colCount);
    m_grid->SetColWidths(0, 40);
    return m_grid;
}

// ---- Loading ---------------------------------------------------------------------------------

bool TRecordGrid::ConfirmReload(bool quietSave) {
    // A grid with nothing below its fixed rows has no edits to lose: with one fixed row, a
    // RowCount of 1 skips the question.
    if (m_page->NoUnsavedChanges || m_grid->RowCount() <= m_grid->FixedRows())
        return true;
    const int answer = AskVerify(kUnsavedQuestion, mrYes);
    // Any answer but Yes or No, such as Cancel, refuses the reload and leaves the edits alone.
    if (answer != mrYes && answer != mrNo)
        return false;
    if (answer == mrYes) {
        m_rows->SaveChanges(quietSave);
        // Rows the save could not write would be lost by the reload: keep them.
        if (!m_page->NoUnsavedChanges)
            return false;
    }
    return true;
}

QString TRecordGrid::OrderBy(const std::function<QString(int)>& sortKey) {
    if (m_options.SortByCurrentColumn)
        m_sort.SetColumn(m_grid->Col());
    const int col = m_sort.Column();
    // Column 0 holds the marks and has no sort key. With 5 columns, 1 to 4 can be sorted by;
    // outside that range the list is read without an ORDER BY.
    if (col < 1 || col >= m_grid->ColCount())
        return QString();
    return m_sort.OrderBy(sortKey(col));
}

void TRecordGrid::FinishReload() {
    m_listLoaded = true;
    if (!m_sort.Requested())
        m_grid->ClearSortMode();
}

void TRecordGrid::SortByReload(int col, TDataGridSortMode mode, bool& sorted,
                               const std::function<void()>& reload) {
    // The callback reports whether the reload finished. This relies on reload calling BeginReload
    // first: otherwise a true left from an earlier load would pass for success. reload is captured
    // by reference, so the callback must not be kept beyond this call.
    m_sort.Sort(col, mode, sorted, [this, &reload] {
        reload();
        return m_listLoaded;
    });
}

void TRecordGrid::CornerClick(int col, int row, int focusCol) {
    // With one fixed row and one fixed column, only cell 0, 0 gets past this test.
    if (col >= m_grid->FixedCols() || row >= m_grid->FixedRows())
        return;
    m_grid->ClearSortMode();
    if (m_grid->RowCount() <= m_grid->FixedRows())
        return;
    if (focusCol > 0)
        m_grid->FocusCell(focusCol, m_grid->FixedRows());
    else
        m_grid->SelectRow(m_grid->FixedRows());
}

// ---- Marks -----------------------------------------------------------------------------------

void TRecordGrid::SetRowMarks(int row, bool deleted, bool modified) {
    if (!m_grid->IsDataRow(row))
        return;
    const qint64 id = m_grid->RowID(row);
    TRecordCacheBase& cache = m_rows->RowCache();
    if (m_options.ReadBeforePin) {
        // The record first: a failed read leaves the marks as they were. A record with unsaved
        // edits stays in the bounded cache until it is saved.
        if (deleted || modified)
            m_rows->LoadRowRecord(id);
        // Either mark is enough to hold the pin, so taking the deleted mark off a row that is also
        // modified keeps its record in the cache.
        cache.SetPinned(id, deleted || modified);
        m_grid->SetRowDeleted(row, deleted);
        m_grid->SetRowModified(row, modified);
        return;
    }
    m_grid->SetRowDeleted(row, deleted);
    m_grid->SetRowModified(row, modified);
    cache.SetPinned(id, deleted || modified);
}

bool TRecordGrid::AnyMarks() const {
    // This walks the rows each time instead of keeping a count, so the answer cannot drift from
    // the marks in the grid.
    for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row)
        if (m_grid->RowDeleted(row) || m_grid->RowModified(row))
            return true;
    return false;
}

int TRecordGrid::RowOf(qint64 id) const {
    for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row)
        if (m_grid->RowID(row) == id)
            return row;
    return -1;
}

// ---- Adding ----------------------------------------------------------------------------------

int TRecordGrid::InsertionRow() const {
    const int current = m_grid->Row();
    // With one fixed row and three data rows RowCount is 4: a cursor on row 2 gives 2, and without
    // a current data row the result is 4, just past the end.
    return m_grid->IsDataRow(current) ? current : m_grid->RowCount();
}

std::optional<QString> TRecordGrid::InsertStoredRow(int row, const std::function<void()>& store) {
    // A new row is a write like a save: not into a file that is no longer where it was opened
    // (the box said so already).
    if (!EnsureInventoryInPlace())
        return QString();
    // The grid row comes first so that store has a row to put the new ID in. Until then its ID is
    // 0, which is how the checks below recognise a row that was not stored.
    m_grid->InsertRow(row);
    m_notSaved.clear();
    try {
        store();
    } catch (...) {
        // If store raised after the row got its ID, the row is kept, because an ID means it is in
        // the database.
        if (m_grid->RowID(row) == 0)
            m_grid->DeleteRow(row);
        throw;
    }
    if (m_grid->RowID(row) != 0)
        return std::nullopt;
    // A row that is not in the database would only take the user's typing and vanish at the
    // next load.
    m_grid->DeleteRow(row);
    return TakeLastNotSaved();
}

// ---- Saving ----------------------------------------------------------------------------------

void TRecordGrid::SaveMarkedRows(bool quiet) {
    // A save that could not reach the file is no save: the rows keep their marks.
    if (AnyMarks() && !EnsureInventoryInPlace())
        return;
    // Notes from an earlier save are dropped so that the box lists this save's rows alone.
    m_notSaved.clear();
    // Runs after a normal save and after one that raised. The flag is set before SaveFinished, so
    // the page sees the new state when it updates its display.
    auto finish = [this, quiet] {
        // Saved means nothing is left marked: rows that could not be written keep their marks.
        m_page->NoUnsavedChanges = !AnyMarks();
        m_rows->SaveFinished(quiet);
        ReportNotSaved();
    };
    try {
        // The guard lives inside the try block, so it is gone before finish can show its error
        // box.
        TCursorGuard wait(TBusyCursor::SqlWait);
        // From the bottom up, so that deleting a row leaves the rows still to visit in place.
        if (m_options.DeletionsFirst) {
            // For example, with rows 2 and 4 deleted, 4 goes first and 2 is still row 2. Going
            // down, removing 2 would turn row 4 into row 3, and the next step would pass over a
            // row.
            for (int row = m_grid->RowCount() - 1; row >= m_grid->FixedRows(); --row)
                if (m_grid->RowDeleted(row))
                    m_rows->SaveRow(row);
            // RowCount is read again, since the first pass may have shortened the grid. A row
            // still marked deleted was already tried and is not passed to SaveRow a second time.
            for (int row = m_grid->RowCount() - 1; row >= m_grid->FixedRows(); --row)
                if (!m_grid->RowDeleted(row))
                    m_rows->SaveRow(row);
        } else {
            // Unmarked rows are passed too, so SaveRow has to look at the marks itself.
            for (int row = m_grid->RowCount() - 1; row >= m_grid->FixedRows(); --row)
                m_rows->SaveRow(row);
        }
    } catch (...) {
        // The flag, the page and the list of failed rows are brought up to date before the error
        // travels on to the caller.
        finish();
        throw;
    }
    finish();
}

void TRecordGrid::SaveBeforeClose() {
    if (!QivPrefs.SaveChangesOnClose || m_page->NoUnsavedChanges)
        return;
    try {
        m_rows->SaveChanges(true);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

namespace {

// An empty value is spelled out so that it can be told from missing text in the question; 12
// appears as "12" in quotes.
QString QuotedValue(const QString& value) {
    return value.isEmpty() ? QStringLiteral("(empty)")
                           : QStringLiteral("\"") + value + QStringLiteral("\"");
}

}  // namespace

// Loops because an answered conflict leads to another Update, which can meet a newer change and
// ask again. Each other outcome returns. The ID is taken before the loop, as the questions and the
// cache still need it later on.
TWriteResult TRecordGrid::WriteEditedRow(int row, const TEditedRowWrite& write) {
    const qint64 id = m_grid->RowID(row);
    TWriteResult result = write.Update();
    for (;;) {
        switch (result.Outcome) {
            case TWriteResult::Written:
                SetRowMarks(row, false, false);
                return result;
            case TWriteResult::Failed:
                return result;
            case TWriteResult::Conflict: {
                QString text = QStringLiteral("Another program changed ") + m_rows->RowCaption(id) +
                               QStringLiteral(
                                   " since it was read here, in fields you changed "
                                   "too:\r\n");
                for (const TFieldClash& clash : result.Clashes)
                    text += QStringLiteral("\r\n") + clash.Caption + QStringLiteral(": yours ") +
                            QuotedValue(clash.Mine) + QStringLiteral(", theirs ") +
                            QuotedValue(clash.Theirs);
                text += QStringLiteral(
                    "\r\n\r\nKeep your values, or take theirs? Nothing is saved until you "
                    "choose.");
                const int answer = AskVerifyChoice(text, QStringLiteral("Keep mine"),
                                                   QStringLiteral("Take theirs"), mrYes);
                // Closing the box without a choice returns the conflict with the marks untouched,
                // so the row still counts as unsaved.
                if (answer != mrYes && answer != mrNo)
                    return result;
                // Resolve runs for both answers, and the Update after it settles the row, so
                // taking theirs also ends in a checked write.
                write.Resolve(result, answer == mrYes);
                result = write.Update();
                break;
            }
            case TWriteResult::Missing: {
                const QString caption = m_rows->RowCaption(id);
                const int answer = AskVerifyChoice(
                    QStringLiteral("Another program deleted ") + caption +
                        QStringLiteral(" since it was read here.\r\n\r\nKeep your values as "
                                       "a new row, or drop them?"),
                    QStringLiteral("Keep as new row"), QStringLiteral("Drop them"), mrYes);
                if (answer != mrYes && answer != mrNo)
                    return result;
                if (answer == mrYes) {
                    qint64 newID = 0;
                    const TWriteResult added = write.InsertAsNew(newID);
                    if (added.Outcome == TWriteResult::Failed)
                        return added;
                    if (added.Done()) {
                        // The new ID has to be in the grid first: SetRowMarks looks the ID up from
                        // the row and unpins the record it finds.
                        m_grid->SetRowID(row, newID);
                        SetRowMarks(row, false, false);
                        m_grid->InvalidateRow(row);
                        return added;
                    }
                    // The row's item is gone too: there is nothing to keep it under.
                    NoteNotSaved(id, QStringLiteral("its item no longer exists in the "
                                                    "inventory; the changes were dropped"));
                }
                // Order matters: the marks and the pin are cleared while the row still has its ID,
                // then the record leaves the cache. DeleteRow comes last, because afterwards the
                // same index means the row that moved up.
                SetRowMarks(row, false, false);
                m_rows->RowCache().DeleteItem(id);
                m_grid->DeleteRow(row);
                return {};
            }
        }
    }
}

void TRecordGrid::NoteNotSaved(qint64 id, const QString& reason) {
    // With the default caption, ID 7 gives "ID 7: " and the reason. An ID of 0 belongs to a row
    // not yet stored, so the reason stands alone.
    m_notSaved << (id != 0 ? m_rows->RowCaption(id) + QStringLiteral(": ") : QString()) + reason;
}

QString TRecordGrid::TakeLastNotSaved() {
    // Returns the newest note and discards the rest: after notes A and B the result is B and the
    // list is empty.
    const QString reason = m_notSaved.isEmpty() ? QString() : m_notSaved.takeLast();
    m_notSaved.clear();
    return reason;
}

void TRecordGrid::ReportNotSaved() {
    if (m_notSaved.isEmpty())
        return;
    // The list is copied and emptied before the box opens, so a note added while it is showing is
    // kept for the next report.
    const QStringList lines = m_notSaved;
    m_notSaved.clear();
    ShowError(m_options.NotSavedHeading + QStringLiteral("\r\n\r\n") +
              lines.join(QStringLiteral("\r\n")));
}

// ---- State shown -----------------------------------------------------------------------------

void TRecordGrid::ApplyGridLinePrefs() {
    // Each setter is called only when its value differs, so unchanged preferences leave the grid
    // alone. The bool conversion below reduces a masked option bit to true or false for the
    // comparison.
    if (m_grid->CellLinesColor() != QivPrefs.GridLinesClr)
        m_grid->SetCellLinesColor(QivPrefs.GridLinesClr);
    if (bool(m_grid->Options() & goHorzLine) != QivPrefs.GridLinesHorizontalShow)
        m_grid->SetOption(goHorzLine, QivPrefs.GridLinesHorizontalShow);
    if (bool(m_grid->Options() & goVertLine) != QivPrefs.GridLinesVerticalShow)
        m_grid->SetOption(goVertLine, QivPrefs.GridLinesVerticalShow);
}

void TRecordGrid::ApplyAlternateRowPrefs() {
    // The colours are passed on only while the option is on; switching it off leaves the grid's
    // stored colours as they are.
    m_grid->SetOption2(go2ColorAlternateRows, QivPrefs.AlternateRowClrs);
    if (QivPrefs.AlternateRowClrs)
        m_grid->SetRowAlternateColors(QivPrefs.AlternateRowClr1, QivPrefs.AlternateRowClr2);
}

void TRecordGrid::ApplyCommandStates(std::initializer_list<TCommandState> commands) {
    for (const TCommandState& c : commands) {
        // Show can only make a command visible; false leaves its visibility unchanged and does not
        // hide it.
        if (c.Show)
            ShowCommand(c.Tag, true);
        EnableCommand(c.Tag, c.Enabled);
        // A plain button (no main window) keeps its own state.
        if (!IsBoundToAction(c.Button))
            c.Button->setEnabled(c.Enabled);
    }
}
