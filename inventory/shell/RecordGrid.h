#pragma once
// The editable record grid of the list pages (items, valuations, images, documents, code tables,
// escalation rates), carried once: the grid rows hold only the row IDs and their marks, the
// texts come from a record cache, and edits wait there, pinned, until the page saves.
//
// It is a part the page owns rather than a base class: the pages sit on different page bases
// (the items list, the current-item header, the code-table dialog's tabs), and each states only
// its columns, editors, store and the options below. The protocol it carries: the
// unsaved-changes question before a reload, sorting by header click through a reload, row marks
// with pinned records, adding a stored row, saving every marked row from the bottom up with one
// Error box for the rows that could not be written, and the grid preferences.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

#include "controls/DataGridTypes.h"
#include "shell/ReloadSort.h"
#include "storage/WriteResult.h"

class QToolButton;
class QWidget;
class TDataGrid;
class TPage;
class TRecordCacheBase;

// What the page supplies to its record grid.
class TRecordGridRows {
public:
    virtual ~TRecordGridRows() = default;
    virtual TRecordCacheBase& RowCache() = 0;
    // Puts the record of id into the cache when it is not there (ESQLite3Error when the read
    // fails; nothing cached then).
    virtual void LoadRowRecord(qint64 id) = 0;
    // Writes one marked row (deletes or updates it); failures go to NoteNotSaved or are shown.
    virtual void SaveRow(int row) = 0;
    // The page's whole save, as Yes in the unsaved-changes question runs it.
    virtual void SaveChanges(bool quiet) = 0;
    // After a save, also one that raised: the page shows its new state (not when quiet).
    virtual void SaveFinished(bool /*quiet*/) {}
    // How the not-saved list names the row ("ID 7" by default).
    virtual QString RowCaption(qint64 id);
};

// Where the pages' grids differ; each page states its own.
struct TRecordGridOptions {
    // Heading of the one Error box listing the rows a save could not write.
    QString NotSavedHeading = QStringLiteral("These rows were not saved:");
    // A row's record is read before it is pinned, so that a failed read leaves the marks as they
    // were. Off: the marks are set first and only a record already cached is pinned.
    bool ReadBeforePin = true;
    // The deletions are saved in a pass of their own before the edits, so that a code given up
    // by one row can be taken by another in the same save.
    bool DeletionsFirst = false;
    // A reload sorts by the grid's current column (a header click moves it there). Off: by the
    // column of the last header click.
    bool SortByCurrentColumn = true;
};

// How one edited row is written: the store's checked update, its answer to a field both
// programs changed, and keeping the values of a row another program deleted as a new row.
struct TEditedRowWrite {
    std::function<TWriteResult()> Update;
    std::function<void(const TWriteResult& conflict, bool keepMine)> Resolve;
    std::function<TWriteResult(qint64& newID)> InsertAsNew;
};

class TRecordGrid final {
public:
    TRecordGrid(TPage* page, TRecordGridRows* rows, TRecordGridOptions options = {});
    TRecordGrid(const TRecordGrid&) = delete;
    TRecordGrid& operator=(const TRecordGrid&) = delete;

    // A data grid with what every record grid shares: the default formats, one fixed row and
    // column, colCount columns, the mark column 40 pixels wide. It becomes this part's grid.
    TDataGrid* CreateGrid(QWidget* parent, int colCount);
    TDataGrid* Grid() const { return m_grid; }

    // ---- Loading -----------------------------------------------------------------------------
    // The unsaved-changes question before the rows are reloaded: true when the reload may go
    // on (No, or Yes and everything saved; Yes saves quietly when quietSave).
    bool ConfirmReload(bool quietSave);
    // A reload starts: until FinishReload it counts as not done.
    void BeginReload() { m_listLoaded = false; }
    // The ORDER BY of the reload running now ("" unless a header click asked for it); sortKey
    // gives a column's " ORDER BY ..." text.
    QString OrderBy(const std::function<QString(int)>& sortKey);
    // The rows are in: the reload counts as done; a reload no header click asked for clears the
    // grid's sort arrows.
    void FinishReload();
    // The last reload was done (not refused at the question or failed).
    bool ListLoaded() const { return m_listLoaded; }
    // The grid's custom-sort event: reload runs for the clicked column and direction.
    void SortByReload(int col, TDataGridSortMode mode, bool& sorted,
                      const std::function<void()>& reload);
    int SortColumn() const { return m_sort.Column(); }
    TDataGridSortMode SortMode() const { return m_sort.Mode(); }
    // A click on the top-left cell clears the sort arrows and goes to the first row (selecting
    // it, or focusing its cell in focusCol when focusCol > 0).
    void CornerClick(int col, int row, int focusCol = 0);

    // ---- Marks ---------------------------------------------------------------------------------
    // Sets the row's marks; its record stays pinned in the cache while it carries either.
    void SetRowMarks(int row, bool deleted, bool modified);
    bool AnyMarks() const;
    // The grid row of the ID, -1 when it is not listed.
    int RowOf(qint64 id) const;

    // ---- Adding --------------------------------------------------------------------------------
    // Inserts a grid row at row and lets store give it a database row (store notes a failure).
    // Empty when the row got its ID; otherwise the reason, and the row is taken out again (also
    // when store raises). An empty reason: nothing was tried, the inventory file was moved and
    // the box about it was shown.
    std::optional<QString> InsertStoredRow(int row, const std::function<void()>& store);
    // The row where a new row goes: the current data row, else after the last one.
    int InsertionRow() const;

    // ---- Saving --------------------------------------------------------------------------------
    // Saves every marked row from the bottom up (deleting a row leaves the rows still to visit
    // in place); then "no unsaved changes" holds only when no row is left marked, the page
    // shows its state (SaveFinished) and one Error box lists what was not saved.
    void SaveMarkedRows(bool quiet);
    // The page is closing: its edits are saved quietly when the preferences say so. The page
    // goes whatever happens: a failure is shown, not passed on.
    void SaveBeforeClose();
    // Writes an edited row. A field another program changed too asks the user (keep mine / take
    // theirs; nothing is written before the answer); a row another program deleted asks whether
    // to keep the values as a new row or drop them. Cancel leaves the row marked. The result is
    // Written (marks cleared, or the row dropped from the grid), Failed (for the page to
    // report), or Conflict / Missing when the row was left unsaved.
    TWriteResult WriteEditedRow(int row, const TEditedRowWrite& write);
    void NoteNotSaved(qint64 id, const QString& reason);
    QString TakeLastNotSaved();
    void ClearNotSaved() { m_notSaved.clear(); }
    // One Error box for the rows noted as not saved; nothing when there are none.
    void ReportNotSaved();

    // ---- State shown ---------------------------------------------------------------------------
    // The grid line colour and the horizontal and vertical lines as the preferences say.
    void ApplyGridLinePrefs();
    // Alternate row colours on or off as the preferences say.
    void ApplyAlternateRowPrefs();

    // A command's state: the main window's action (shown first when Show), or the plain button
    // when no action is bound to it.
    struct TCommandState {
        int Tag;
        QToolButton* Button;
        bool Enabled;
        bool Show = false;
    };
    static void ApplyCommandStates(std::initializer_list<TCommandState> commands);

private:
    TPage* m_page;
    TRecordGridRows* m_rows;
    TRecordGridOptions m_options;
    TDataGrid* m_grid = nullptr;
    TReloadSort m_sort;
    bool m_listLoaded = false;
    QStringList m_notSaved;  // "ID n: reason" lines of the save running now
};
