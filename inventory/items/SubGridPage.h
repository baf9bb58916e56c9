#pragma once
// The grid sub-page shared by the valuations, images and documents pages: the current item's
// rows, one grid row each, edited in place in the grid cells, flagged, and written on save.
// The record grid carries the rows, marks, sorting and saving, the page's store the SQL; the
// pages state their columns, editors and store. What the three share beyond the record grid:
// the rows belong to the current item, the cell editors, the cache sized to the screen.
#include <QString>

#include "controls/DataGridTypes.h"
#include "items/ItemSubPage.h"
#include "shell/RecordGrid.h"

class QKeyEvent;
class TDataGrid;
class TItemRowsStore;

class TSubGridPage : public TItemSubPage, protected TRecordGridRows {
    Q_OBJECT

public:
    TSubGridPage(QWidget* owner, const TPageParams& params);
    ~TSubGridPage() override;

    TDataGrid* Grid1;

    // Saves every marked or modified row, from the last row up. Rows that could not be saved
    // keep their marks and records and are listed in one Error box.
    void SaveChanges(bool quiet) override;

    qint64 CurrentRecordID() const override;
    QWidget* MainControl() override;
    bool RunCommand(int tag) override;
    void ReleaseChild() override;

    // Page operations the framework runs.
    void SaveData() override;
    void RefreshKGrid() override;
    void UpdateMenu() override;
    void UpdateFormContents() override;

    int SortColumn() const { return m_grid.SortColumn(); }
    TDataGridSortMode SortMode() const { return m_grid.SortMode(); }
    // The list query of the last load, ORDER BY and ";" included.
    const QString& LastListQuery() const { return m_lastListQuery; }

protected:
    // ---- What each page states -------------------------------------------------------------
    virtual TItemRowsStore& Store() = 0;
    virtual QString SortKey(int col) const = 0;
    virtual QString HeaderText(int col) const = 0;
    virtual QString DataText(int col, qint64 id, bool forDisplay) = 0;
    // The cell editor of a data column; none for a column without one.
    virtual QWidget* CreateCellEditor(int col) = 0;
    // The record's value into the editor, and back: true when the record changed. A text that
    // is no valid value raises (the record keeps its value).
    virtual void EditorFromRecord(QWidget* editor, int col, qint64 id) = 0;
    virtual bool EditorToRecord(QWidget* editor, int col, qint64 id) = 0;
    // Deletes the row's database row, then its grid row. False (row, marks and record kept)
    // when the statement did not complete.
    virtual bool DeleteDataRow(int row);
    // Runs after a row's database row is gone (its record still cached): its files go here.
    virtual void DataRowDeleted(qint64 /*id*/) {}
    // Runs after a row's record was written.
    virtual void DataRowWritten(qint64 /*id*/) {}
    // Columns the page fits to their texts after loading, adding and editing.
    virtual QList<int> AutoSizedColumns() const { return {1, 2, 3}; }
    // Whether adding a row counts as an unsaved change.
    virtual bool AddSetsUnsaved() const { return false; }
    // Whether Yes in the unsaved-changes question saves quietly.
    virtual bool QuietSaveBeforeLoad() const { return false; }
    // Runs before the rows are reloaded (pages clear what they show beside the grid).
    virtual void BeforeLoad() {}
    // The current cell moved (keys, clicks, or the program).
    virtual void CurrentRowChanged() {}
    // The cached record's code texts taken anew from the reference lists (codes renamed
    // elsewhere); nothing for a record not cached or a page without codes.
    virtual void RenewCodes(qint64 /*id*/) {}

    // ---- Shared operations -----------------------------------------------------------------
    void AddRow();
    void ToggleDeleteMark(int row);
    // Gives a row without a database row (ID 0) one, for the current item.
    void InsertDataRow(int row);
    // Writes the row's record; clears the row's marks when it was written.
    void UpdateDataRow(int row);
    void LoadRecord(qint64 id);
    bool AnyMarks() const { return m_grid.AnyMarks(); }
    void ReportNotSaved() { m_grid.ReportNotSaved(); }
    void CreateGrid(int colCount, bool rangeSelect);
    // Marks the row modified and the page as having unsaved changes.
    void MarkModified(int row);
    void AutoSizeColumns();
    // After a load or a display update: rows sized, top-left data cell shown, current row
    // repainted.
    void ShowTopLeft();
    bool Editing() const;

    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;

    bool m_loading = false;

private:
    // What the record grid asks of the page.
    TRecordCacheBase& RowCache() override;
    void LoadRowRecord(qint64 id) override { LoadRecord(id); }
    QString RowCaption(qint64 id) override;
    void SaveRow(int row) override;
    void SaveFinished(bool quiet) override;

    // The item a row of record id (0 for a new row) is written for: the record's own item, else
    // the current one. 0, with the row noted as not saved, when there is neither: no row is
    // ever stored without its item.
    qint64 ItemForWrite(qint64 recordItemID, qint64 id);
    // Gives the page's cache room for the rows on screen (never less than its 16 records).
    void FitCacheToScreen();
    QString CellText(int col, int row, bool forDisplay);
    void EditorDataToGrid(QWidget* editor, int col, int row);
    void EditorClosed();

    TRecordGrid m_grid;
    QString m_lastListQuery;
};

// Today as a day count from 30 December 1899, without time of day.
double TodayDate();
// The date part of a day count in the system's short date format; "" for 0.
QString SubGridDateText(double dateTime);
// A text the user typed for a date, as a whole day count; EConvertError when it is no date.
double SubGridTextToDate(const QString& text);
