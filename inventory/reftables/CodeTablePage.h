#pragma once
// One code table (categories, locations, ...) as a grid of CODE / DESCR rows, a tab of the
// reference-table dialog. Grid rows hold only the row IDs and their marks; the texts come from
// the page's own record cache, where edits wait (pinned) until the page saves. A new row is
// stored at once under a placeholder code; deletions and edits are written by Save.
#include <QString>

#include "controls/DataGridTypes.h"
#include "shell/MessagePage.h"
#include "storage/PreparedStatement.h"
#include "shell/ReloadSort.h"
#include "storage/RecordTypes.h"

class QToolBar;
class QToolButton;
class TDataGrid;
class TSQLite3Database;
class TPageMessage;

class TCodeTablePage : public TMessagePage {
    Q_OBJECT

public:
    // params is a TPageParams; the page copies its fields.
    TCodeTablePage(QWidget* owner, void* params);
    ~TCodeTablePage() override;

    // The rest of the page's creation, once the object is whole: loads the grid.
    virtual void FormCreate();

    QToolBar* ToolBar1;
    QToolButton* btnRowAdd;
    QToolButton* btnRowDuplicate;
    QToolButton* btnRowDelete;
    QToolButton* btnEdit;
    QToolButton* btnSaveChanges;
    QToolButton* btnRefresh;
    QToolButton* btnSetFilter;
    TDataGrid* Grid1;

    const QString& TableName() const { return m_tableName; }
    const QString& ItemsIdCol() const { return m_itemsIdCol; }
    const QString& ValuesIdCol() const { return m_valuesIdCol; }
    const QString& DocsIdCol() const { return m_docsIdCol; }

    // Page operations.
    // Inserts a grid row at the current row and stores it at once.
    virtual void AddRow();
    // Deletes the row's database row, then the grid row; false (row and mark kept) on failure.
    virtual bool DeleteStoredRow(int row);
    virtual void DeleteStmtPrepare();
    // Marks or unmarks the row for deletion when nothing refers to it.
    virtual void ToggleDeletionMark(int row);
    // Gives a row without a database row (ID 0) one; the row keeps ID 0 when that fails.
    virtual void StoreNewRow(int row);
    virtual void InsertStmtPrepare();
    // The cached record of the row ID, read on a miss (empty when the ID has no row).
    TCodeTableData* GetRowRecord(qint64 id);
    virtual void SelectStmtPrepare();
    // Writes the row's cached record; false (row stays modified) when it was not written.
    virtual bool UpdateStoredRow(int row);
    virtual void UpdateStmtPrepare();
    // Saves the marked rows (deletions, then edits, each from the last row up). Silent leaves
    // the controls as they are.
    virtual void SaveChanges(bool silent);
    virtual void SaveRow(int row);

    // How many items, valuations, documents or rates refer to the ID (0 without a usage column).
    qint64 CountItemsUsing(qint64 id);
    qint64 CountValuesUsing(qint64 id);
    qint64 CountDocsUsing(qint64 id);
    qint64 CountRatesUsing(qint64 id);

    // The last refresh reloaded the grid (it was not cancelled).
    bool ListLoaded() const { return m_listLoaded; }
    // Some row still carries a mark.
    bool HasMarkedRows() const;

    void QivMessage(TPageMessage& message) override;
    void ReleaseChild() override;
    QWidget* MainControl() override;

protected:
    // Framework events.
    void FormEnableControls();
    void FormFormDataSave();
    void FormRefreshKGrid();
    void FormUpdateFormContents();
    virtual void FormUpdateFormDisplay();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Grid events; the rates page overrides the ones that know the record type.
    virtual void Grid1GetTextData(int col, int row, QString& text, bool forDisplay);
    virtual void Grid1EditorCreate(int col, int row, QWidget*& editor);
    virtual void Grid1EditorDataFromGrid(QWidget* editor, int col, int row);
    virtual void Grid1EditorDataToGrid(QWidget* editor, int col, int row);
    void Grid1EditorDestroy(int col, int row);
    void Grid1CustomSortRows(int col, TDataGridSortMode& mode, bool& sorted);
    void Grid1MouseClickCellFixed(int col, int row);
    void Grid1MouseClickCell();

    // The list query of a refresh, ordered when a header click asked for it.
    QString RefreshQuery() const;
    // What the rows are restricted to (" WHERE ...", "" for the whole table).
    virtual QString ListFilter() const { return QString(); }
    // The page's record cache, whatever its record type.
    virtual TRecordCacheBase& Cache();
    // ORDER BY text of a header click on col ("" for none).
    virtual QString SortKey(int col) const;
    // Column 2 fills the page (unless fillDescr is off: the rates page sizes both columns to
    // their texts).
    void FitDescrColumn();
    // Widens the data columns to texts typed since the last display update.
    void WidenColumns();
    // How a row is named in messages ("CODE 'X'").
    virtual QString RowName(int row);
    // The row is the table's reserved "!_NS" row (ID 1): its code never changes, since every
    // unclassified item refers to it.
    virtual bool IsReservedRow(int row) const;

    // Sets the row's marks; its record stays pinned in the cache while it carries either.
    void SetRowMarks(int row, bool deleted, bool modified);
    // Marks the row modified after an edit of its record and clears the saved flag.
    void NoteEdited(int row);
    void FocusGrid();
    TSQLite3Database* DB() const;
    void FreeStatements();
    // Shows a conversion failure of an editor's text once the editor has gone.
    void ReportLater(const QString& message);

    TPreparedStatement m_deleteStmt;
    TPreparedStatement m_insertStmt;
    TPreparedStatement m_selectStmt;
    TPreparedStatement m_updateStmt;
    bool m_fillDescr = true;
    QString m_lastError;  // SQLite's text of the last insert that failed

private:
    qint64 Count(TPreparedStatement& statement, const QString& sql, qint64 id);

    TSQLite3Database* m_db = nullptr;
    QString m_tableName;
    QString m_itemsIdCol;
    QString m_valuesIdCol;
    QString m_docsIdCol;
    TPreparedStatement m_countItemsStmt;
    TPreparedStatement m_countValuesStmt;
    TPreparedStatement m_countDocsStmt;
    TPreparedStatement m_countRatesStmt;
    TCodeTableCache m_cache;

    TReloadSort m_sort;
    bool m_listLoaded = false;
    bool m_editorOpen = false;
};
