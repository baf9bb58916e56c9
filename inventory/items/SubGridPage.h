#pragma once
// The grid sub-page shared by the valuations, images and documents pages: the current item's
// rows, one grid row each, edited in place in the grid cells, flagged, and written on save.
// The pages state their columns, statements and records; loading, sorting, the editing
// protocol, adding, marking, saving and the menu state live here once.
#include <QString>
#include <QStringList>

#include "controls/DataGridTypes.h"
#include "items/ItemSubPage.h"
#include "storage/PreparedStatement.h"
#include "shell/ReloadSort.h"

class QKeyEvent;
class QPainter;
class TRecordCacheBase;
class TDataGrid;

class TSubGridPage : public TItemSubPage {
    Q_OBJECT

public:
    TSubGridPage(QWidget* owner, void* params);
    ~TSubGridPage() override;

    TDataGrid* Grid1;

    // Saves every marked or modified row, from the last row up. Rows that could not be saved
    // keep their marks and records and are listed in one Error box.
    virtual void SaveChanges(bool quiet);

    qint64 CurrentRecordID() const override;
    QWidget* MainControl() override;
    void QivMessage(TPageMessage& message) override;
    void ReleaseChild() override;

    int SortColumn() const { return m_sort.Column(); }
    TDataGridSortMode SortMode() const { return m_sort.Mode(); }
    // The list query of the last load, ORDER BY and ";" included.
    const QString& LastListQuery() const { return m_lastListQuery; }

protected:
    // ---- What each page states -------------------------------------------------------------
    virtual QString ListQuery() const = 0;  // without ORDER BY and ";"
    virtual QString SortKey(int col) const = 0;
    virtual QString HeaderText(int col) const = 0;
    virtual TRecordCacheBase& Cache() const = 0;
    // Puts the record of id into the cache when it is not there (ESQLite3Error when the read
    // fails; nothing cached then).
    virtual void LoadRecord(qint64 id) = 0;
    virtual QString DataText(int col, qint64 id, bool forDisplay) = 0;
    // The cell editor of a data column; none for a column without one.
    virtual QWidget* CreateCellEditor(int col) = 0;
    // The record's value into the editor, and back: true when the record changed. A text that
    // is no valid value raises (the record keeps its value).
    virtual void EditorFromRecord(QWidget* editor, int col, qint64 id) = 0;
    virtual bool EditorToRecord(QWidget* editor, int col, qint64 id) = 0;
    // The page's database row operations, run by the shared add and save.
    virtual void InsertDataRow(int row) = 0;
    virtual void UpdateDataRow(int row) = 0;
    // Deletes the row's database row, then its grid row. False (row, marks and record kept)
    // when the statement did not complete.
    virtual bool DeleteDataRow(int row);
    // Runs after a row's database row is gone (its record still cached): its files go here.
    virtual void DataRowDeleted(qint64 /*id*/) {}
    // Columns the page fits to their texts after loading, adding and editing.
    virtual QList<int> AutoSizedColumns() const { return {1, 2, 3}; }
    // Whether adding a row counts as an unsaved change.
    virtual bool AddSetsUnsaved() const { return false; }
    // Whether Yes in the unsaved-changes question saves quietly.
    virtual bool QuietSaveBeforeLoad() const { return false; }
    // Runs before the rows are reloaded (pages clear what they show beside the grid).
    virtual void BeforeLoad() {}

    // ---- Shared operations -----------------------------------------------------------------
    void AddRow();
    void ToggleDeleteMark(int row);
    bool SaveRow(int row);
    // Whether any row is marked for deletion or modified.
    bool AnyMarks() const;
    void CreateGrid(int colCount, bool rangeSelect);
    void SetRowMarks(int row, bool deleted, bool modified);
    // Marks the row modified and the page as having unsaved changes.
    void MarkModified(int row);
    void AutoSizeColumns();
    // Applies the grid line and alternate row preferences.
    void ApplyGridPrefs();
    // After a load or a display update: rows sized, top-left data cell shown, current row
    // repainted.
    void ShowTopLeft();
    bool Editing() const;
    // Gives the page's cache room for the rows on screen (never less than its 16 records).
    void FitCacheToScreen();

    // Runs a write statement: false (and the row noted as not saved) unless it completed.
    bool StepWrite(TSQLite3Statement* statement, qint64 id);
    // True for a data row that has no database row yet (the inserts' precondition).
    bool IsNewRow(int row) const;
    // The item a row of record id (0 for a new row) is written for: the record's own item, else
    // the current one. 0, with the row noted as not saved, when there is neither: no row is
    // ever stored without its item.
    qint64 ItemForWrite(qint64 recordItemID, qint64 id);
    // Runs a prepared INSERT for the grid row: on success the row takes the new ID, unmarked.
    void StoreInsertedRow(int row, TSQLite3Statement* insert);
    // Runs a prepared UPDATE of record id for the grid row: true (the row unmarked) when it
    // wrote the row; otherwise the row keeps its marks and is noted as not saved, naming what
    // (for example "the image") when the record is no longer in the inventory.
    bool StoreUpdatedRow(int row, TSQLite3Statement* update, qint64 id, const QString& what);
    void NoteNotSaved(qint64 id, const QString& reason);
    void ReportNotSaved();
    // Text of the row for the not-saved list ("ID 7" by default).
    virtual QString RowCaption(qint64 id) const;

    // DELETE FROM <table> WHERE ID = ?;
    void DeleteStmtPrepare();
    TPreparedStatement m_deleteStmt;
    TPreparedStatement m_insertStmt;
    TPreparedStatement m_selectStmt;
    TPreparedStatement m_updateStmt;

    // Framework events.
    virtual void FormFormDataSave();
    virtual void FormRefreshKGrid();
    virtual void FormUpdateMenu();
    virtual void FormUpdateFormContents();
    void FormEnableControls() override;
    void FormUpdateFormDisplay() override;

    // Grid events.
    void Grid1CustomSortRows(int col, TDataGridSortMode& mode, bool& sorted);
    void Grid1MouseClickCellFixed(int col, int row);
    virtual void Grid1MouseClickCell(int col, int row);
    virtual void Grid1KeyUp(QKeyEvent* key);
    void Grid1GetTextData(int col, int row, QString& text, bool forDisplay);
    void Grid1EditorCreate(int col, int row, QWidget*& editor);
    void Grid1EditorDataFromGrid(QWidget* editor, int col, int row);
    void Grid1EditorDataToGrid(QWidget* editor, int col, int row);
    void Grid1EditorDestroy();
    // The current cell moved (keys, clicks, or the program).
    virtual void CurrentRowChanged() {}

    bool m_loading = false;

private:
    void FreeStatements();
    bool DropFailedInsert(int row);

    TReloadSort m_sort;
    bool m_listLoaded = false;
    QString m_lastListQuery;
    QStringList m_notSaved;
};

// Today as a day count from 30 December 1899, without time of day.
double TodayDate();
// The date part of a day count in the system's short date format; "" for 0.
QString SubGridDateText(double dateTime);
// A text the user typed for a date, as a whole day count; EConvertError when it is no date.
double SubGridTextToDate(const QString& text);
