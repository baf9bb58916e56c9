#pragma once
// One code table (categories, locations, ...) as a grid of CODE / DESCR rows, a tab of the
// reference-table dialog. The record grid carries the rows, marks, sorting and saving, the code
// table store the SQL. What is the page's own: the reserved "!_NS" row, the usage counts that
// refuse a deletion mark, a new row stored at once under a placeholder code, and an Error box
// for each row a save could not write.
#include <QString>

#include "controls/DataGridTypes.h"
#include "shell/Page.h"
#include "shell/RecordGrid.h"
#include "storage/CodeTableStore.h"

class QToolBar;
class QToolButton;
class TDataGrid;
class TSQLite3Database;

class TCodeTablePage : public TPage, protected TRecordGridRows {
    Q_OBJECT

public:
    // params is a TPageParams; the page copies its fields.
    TCodeTablePage(QWidget* owner, const TPageParams& params);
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

    const QString& TableName() const { return m_codes.TableName(); }
    const QString& ItemsIdCol() const { return m_codes.ItemsIdCol(); }
    const QString& ValuesIdCol() const { return m_codes.ValuesIdCol(); }
    const QString& DocsIdCol() const { return m_codes.DocsIdCol(); }

    // Page operations.
    // Inserts a grid row at the current row and stores it at once.
    virtual void AddRow();
    // Deletes the row's database row, then the grid row; false (row and mark kept) on failure.
    virtual bool DeleteStoredRow(int row);
    // Marks or unmarks the row for deletion when nothing refers to it.
    virtual void ToggleDeletionMark(int row);
    // Gives a row without a database row (ID 0) one; the row keeps ID 0 when that fails.
    virtual void StoreNewRow(int row);
    // The cached record of the row ID, read on a miss (empty when the ID has no row).
    TCodeTableData* GetRowRecord(qint64 id) { return m_codes.Record(id); }
    // Writes the row's cached record; false (row stays modified) when it was not written.
    virtual bool UpdateStoredRow(int row);
    // Saves the marked rows (deletions, then edits, each from the last row up). Silent leaves
    // the controls as they are.
    void SaveChanges(bool silent) override;
    void SaveRow(int row) override;

    // How many items, valuations, documents or rates refer to the ID (0 without a usage column).
    qint64 CountItemsUsing(qint64 id) { return m_codes.CountItemsUsing(id); }
    qint64 CountValuesUsing(qint64 id) { return m_codes.CountValuesUsing(id); }
    qint64 CountDocsUsing(qint64 id) { return m_codes.CountDocsUsing(id); }
    qint64 CountRatesUsing(qint64 id) { return m_codes.CountRatesUsing(id); }

    // The last refresh reloaded the grid (it was not cancelled).
    bool ListLoaded() const { return m_grid.ListLoaded(); }
    // Some row still carries a mark.
    bool HasMarkedRows() const { return m_grid.AnyMarks(); }

    bool RunCommand(int tag) override;
    void ReleaseChild() override;
    QWidget* MainControl() override;

    // Page operations the framework runs.
    void ApplyEnableRules() override;
    void SaveData() override;
    void RefreshKGrid() override;
    void UpdateFormContents() override;

protected:
    // The display update of the page (the rates page extends it).
    void UpdateFormDisplay() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Grid events; the rates page overrides the ones that know the record type.
    virtual void Grid1GetTextData(int col, int row, QString& text, bool forDisplay);
    virtual void Grid1EditorCreate(int col, int row, QWidget*& editor);
    virtual void Grid1EditorDataFromGrid(QWidget* editor, int col, int row);
    virtual void Grid1EditorDataToGrid(QWidget* editor, int col, int row);
    // Whether the editor's text can be stored; otherwise the Error box says why and the editor
    // stays open with the text as typed. A code is never empty nor begins or ends with a space.
    virtual bool Grid1EditorValueAccepted(QWidget* editor, int col, int row);
    void Grid1EditorDestroy(int col, int row);
    // What the rows are restricted to (" WHERE ...", "" for the whole table).
    virtual QString ListFilter() const { return QString(); }
    // The table the page edits (the rates page: its own).
    virtual TReferenceTableStore& Store() { return m_codes; }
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
    void SetRowMarks(int row, bool deleted, bool modified) {
        m_grid.SetRowMarks(row, deleted, modified);
    }
    // Marks the row modified after an edit of its record and clears the saved flag.
    void NoteEdited(int row);
    // Writes the row's edits through the record grid (the questions when another program
    // changed or deleted the row); false when not written, with SQLite's text of a failure in
    // m_lastError.
    bool WriteStoredRow(int row);
    void FocusGrid();
    TSQLite3Database* DB() const { return m_codes.DB(); }
    // Shows a conversion failure of an editor's text once the editor has gone.
    void ReportLater(const QString& message);

    bool m_fillDescr = true;
    QString m_lastError;  // SQLite's text of the last insert that failed

private:
    // What the record grid asks of the page.
    TRecordCacheBase& RowCache() override { return Store().Cache(); }
    void LoadRowRecord(qint64 id) override { Store().Load(id); }
    QString RowCaption(qint64 id) override;
    void SaveFinished(bool silent) override;

    TCodeTableStore m_codes;
    TRecordGrid m_grid;
    bool m_editorOpen = false;
};
