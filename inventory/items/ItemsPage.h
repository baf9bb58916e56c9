#pragma once
// The Items tab: every item of the open inventory that passes the items filter, one grid row per
// item, with the commands to add, duplicate, mark for deletion, edit, save and refresh. The grid
// rows hold only the item IDs and their marks; every text comes from the items cache. Edits stay
// in memory (records pinned in the cache, row marks) until the page saves.
#include <QString>
#include <QStringList>
#include <functional>

#include "controls/DataGridTypes.h"
#include "shell/CommandPage.h"
#include "shell/RowCommandBar.h"
#include "shell/PageStatement.h"
#include "shell/ReloadSort.h"
#include "storage/RecordTypes.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TDataGrid;
class TSQLite3Database;

// The items filter dialog: true when the user pressed OK (ItemsFilterCondition then holds the
// new terms). Unset until the filter dialog installs itself; the Set Filter command does nothing
// while it is unset.
extern std::function<bool()> ItemsFilterDialog;

// Reloads the list of every open Items page (after items were added behind its back); each asks
// about its unsaved edits as a refresh does. A failure is shown, not passed on.
void ReloadItemsPages();

class TItemsPage : public TCommandPage, public TRowCommandBar {
    Q_OBJECT

public:
    TItemsPage(QWidget* owner, const TPageParams& params);
    ~TItemsPage() override;

    QLabel* lblItemCount;
    // Quick lookup: narrows the list to items whose description, serial number, barcode,
    // manufacturer or model contain the text (with the items filter); Enter on a barcode opens
    // that item, Esc clears the box.
    QLineEdit* edtFind;
    TDataGrid* Grid1;

    // Page operations.
    virtual qint64 CountLinkedFiles(qint64 itemID);
    virtual void DeleteDocsStmtPrepare();
    virtual void DeleteImagesStmtPrepare();
    virtual void DeleteValuesStmtPrepare();
    virtual void AddItemRow();
    // Deletes the item of the row with its documents, images, valuations and companion files,
    // then the grid row. False (row and marks kept) when a statement did not complete.
    virtual bool DeleteItemRow(int row);
    virtual void DeleteItemStmtPrepare();
    virtual void ToggleItemDeleteMark(int row);
    // Gives a row without a database row (ID 0) a new item with the table's default values.
    virtual void InsertItemRow(int row);
    virtual void InsertItemStmtPrepare();
    // The cached record of the item, loaded with one SELECT on a miss (empty when the item or
    // one of its codes is missing; ESQLite3Error, and nothing cached, when the read fails).
    // Valid until the next ItemRecord call unless pinned.
    virtual TItemsData* ItemRecord(qint64 itemID);
    virtual void SelectItemStmtPrepare();
    // Writes the row's record; clears the row's marks when the item was written.
    virtual bool UpdateItemRow(int row);
    virtual void UpdateItemStmtPrepare();
    // Saves every marked or modified row, from the last row up. Items that could not be saved
    // keep their marks and are listed in one Error box.
    virtual void SaveChanges(bool quiet);
    virtual bool SaveItemRow(int row);
    void DuplicateItemRow();

    void EditCurrentItem();
    void btnRowEditClick() { EditCurrentItem(); }
    void btnRefreshClick() { RefreshKGrid(); }
    void btnSaveChangesClick() { SaveChanges(false); }
    void btnSetFilterClick();

    // The find text the list was last loaded with.
    const QString& FindText() const { return m_findText; }
    // Loads the list narrowed to text. A reload refused at the unsaved-changes question puts the
    // box back to the text still listed.
    void edtFindTextChanged(const QString& text);
    // The listed item whose barcode equals the box's text is selected and opened; false (and
    // the user told) when no listed item has it.
    bool FindBarcode();

    qint64 CurrentRecordID() const override;
    QWidget* MainControl() override;
    bool RunCommand(int tag) override;
    void RefreshKGrid() override;
    void ReleaseChild() override;

    int SortColumn() const { return m_sort.Column(); }
    TDataGridSortMode SortMode() const { return m_sort.Mode(); }

protected:
    // Framework events.
    void ApplyEnableRules() override;
    void SaveData() override;
    void UpdateMenu() override;
    void UpdateFormContents() override;
    void UpdateFormDisplay() override;
    // Rows' height and the ID and code columns' widths, measured in the grid's current font.
    void SizeColumns();
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Grid events.
    void Grid1CustomSortRows(int col, TDataGridSortMode& mode, bool& sorted);
    void Grid1DblClick();
    void Grid1DrawCell(int col, int row, QPainter* painter, const QRect& rect,
                       TDataGridDrawState state);
    void Grid1GetTextData(int col, int row, QString& text);
    void Grid1KeyDown(QKeyEvent* key, bool& handled);
    void Grid1MouseClickCellFixed(int col, int row);

private:
    TSQLite3Database* DB() const;
    // Sets the row's marks and keeps its record pinned while it carries either mark.
    void SetRowMarks(int row, bool deleted, bool modified);
    // Runs a write statement of the save: false (and the item noted as not saved) unless done.
    bool StepWrite(TSQLite3Statement* statement, qint64 itemID);
    void NoteNotSaved(qint64 itemID, const QString& reason);
    // One Error box for the items noted as not saved; nothing when there are none.
    void ReportNotSaved();
    // Inserts a grid row at row holding a new item. False, with an Error box, when the item
    // could not be inserted; the row is taken out again, also when SQLite raises.
    bool InsertNewItemRow(int row);
    bool DropFailedInsert(int row);
    // The grid row of the item, -1 when it is not listed.
    int RowOfItem(qint64 id) const;
    void FreeStatements();
    // Keeps the smallest and largest ID of the rows loaded or added, for the ID column's width.
    void NoteWidestID(qint64 id);

    TSQLite3Database* m_db = nullptr;
    QString m_tableName;
    TPageStatement m_deleteDocsStmt;
    TPageStatement m_deleteImagesStmt;
    TPageStatement m_deleteValuesStmt;
    TPageStatement m_deleteItemStmt;
    TPageStatement m_insertItemStmt;
    TPageStatement m_selectItemStmt;
    TPageStatement m_updateItemStmt;
    TPageStatement m_countDocsStmt;
    TPageStatement m_countImagesStmt;
    TPageStatement m_barcodeStmt;
    QString m_findText;

    TReloadSort m_sort;
    qint64 m_minID = 0;
    qint64 m_maxID = 0;
    bool m_listLoaded = false;   // the last refresh reloaded the list (not cancelled)
    bool m_listComplete = true;  // the last load read the list to its end
    QStringList m_notSaved;      // "ID n ...: reason" lines of the save running now
};
