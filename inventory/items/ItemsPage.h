#pragma once
// The Items tab: every item of the open inventory that passes the items filter, one grid row per
// item, with the commands to add, duplicate, mark for deletion, edit, save and refresh. The
// record grid carries the rows, marks and saving; the items store the SQL. What is the page's
// own: the find box and barcode lookup, the items filter, the linked-file question before a
// deletion mark, and the details dialog that edits a row.
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "controls/DataGridTypes.h"
#include "shell/CommandPage.h"
#include "shell/RecordGrid.h"
#include "shell/RowCommandBar.h"
#include "storage/ItemsListReader.h"
#include "storage/ItemsStore.h"

class QLabel;
class QLineEdit;
class TDataGrid;

// The items filter dialog: true when the user pressed OK (ItemsFilterCondition then holds the
// new terms). Unset until the filter dialog installs itself; the Set Filter command does nothing
// while it is unset.
extern std::function<bool()> ItemsFilterDialog;

// Reloads the list of every open Items page (after items were added behind its back); each asks
// about its unsaved edits as a refresh does. A failure is shown, not passed on.
void ReloadItemsPages();

class TItemsPage : public TCommandPage, public TRowCommandBar, private TRecordGridRows {
    Q_OBJECT

public:
    TItemsPage(QWidget* owner, const TPageParams& params);
    ~TItemsPage() override;

    QLabel* lblItemCount;
    // Quick lookup: narrows the list to items whose description, serial number, barcode,
    // manufacturer, model or notes, or whose category, location, owner or sub-category (code or
    // description) contain the text (with the items filter); Enter on a barcode or on a label's
    // "QIV-ITEM:<id>" opens that item, Esc clears the box.
    QLineEdit* edtFind;
    TDataGrid* Grid1;

    // Inserts a new item at the current row and opens it in the details dialog.
    void AddItemRow();
    // Marks or unmarks the row's item for deletion, asking first when files are linked to it.
    void ToggleItemDeleteMark(int row);
    // A new item holding a copy of the current row's item ("*" before its description).
    void DuplicateItemRow();
    // Opens the current row's item in the details dialog; OK marks the row modified.
    void EditCurrentItem();
    // Saves every marked or modified row, from the last row up. Items that could not be saved
    // keep their marks and are listed in one Error box.
    void SaveChanges(bool quiet) override;

    void btnRowEditClick() { EditCurrentItem(); }
    void btnRefreshClick() { RefreshKGrid(); }
    void btnSaveChangesClick() { SaveChanges(false); }
    void btnSetFilterClick();

    // The find text the list was last loaded with.
    const QString& FindText() const { return m_findText; }
    // Narrows the list to text once typing pauses: keys that follow at once (a typist, a
    // scanner's burst) start no list, and a list being read for an older text is stopped. Only
    // the last text's list is shown. A reload refused at the unsaved-changes question puts the
    // box back to the text still listed.
    void edtFindTextChanged(const QString& text);
    // Whether a list for the box's text is still to come.
    bool FindPending() const;
    // What reads the find box's lists (its reads can be watched).
    TItemsListReader* FindListReader() { return &m_findReader; }
    // The item whose barcode is the box's scanned code (spaces, hyphens and the two ISBN forms
    // aside; or the item a "QIV-ITEM:<id>" names) is selected and opened, at once and without
    // the lists of the partial texts; several such items: the list narrows to them. False (and
    // the user told) when no listed item has it.
    bool FindBarcode();
    // Takes the code texts of the listed records anew from the reference lists (codes renamed
    // elsewhere); the rows, their marks and unsaved edits stay.
    void ReloadCodes();

    qint64 CurrentRecordID() const override;
    QWidget* MainControl() override;
    bool RunCommand(int tag) override;
    void ReleaseChild() override;

    // Page operations the framework runs.
    void ApplyEnableRules() override;
    void SaveData() override;
    void RefreshKGrid() override;
    void UpdateMenu() override;
    void UpdateFormContents() override;
    void UpdateFormDisplay() override;

    int SortColumn() const { return m_grid.SortColumn(); }
    TDataGridSortMode SortMode() const { return m_grid.SortMode(); }

protected:
    // Rows' height and the ID and code columns' widths, measured in the grid's current font.
    void SizeColumns();
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the record grid asks of the page.
    TRecordCacheBase& RowCache() override { return m_store.Cache(); }
    void LoadRowRecord(qint64 id) override { m_store.Record(id); }
    void SaveRow(int row) override;
    void SaveFinished(bool quiet) override;
    QString RowCaption(qint64 id) override;

    void CreateGrid();
    void CreateFindBox(class QHBoxLayout* top);
    QString CellText(int col, int row);
    void GridKeyDown(QKeyEvent* key, bool& handled);
    // Writes the row's record; the row's marks are cleared when it was written, and also when
    // the item is gone (its edits have nowhere to go; they are reported and dropped).
    bool UpdateItemRow(int row);
    // Deletes the item with its documents, images, valuations and companion files, then the
    // grid row. False (row and marks kept) when a statement did not complete.
    bool DeleteItemRow(int row);
    // Inserts a grid row at row holding a new item. False, with an Error box, when the item
    // could not be inserted; the row is taken out again, also when SQLite raises.
    bool InsertNewItemRow(int row);
    // Keeps the smallest and largest ID of the rows loaded or added, for the ID column's width.
    void NoteWidestID(qint64 id);
    // SelectedItemIDs from the grid's selection: its rows in list order when more than one.
    void PublishSelection();
    // The list query for the find text with the items filter and the sort; db receives the
    // find box's functions (0: the list runs on another connection that registers them).
    TItemsListQuery ListQuery(TSQLite3Database* db, const QString& findText);
    // The grid takes the listed IDs as its rows (the cache emptied); the caller has asked about
    // unsaved changes.
    void ShowListedRows(std::vector<qint64>&& ids, bool complete, const QString& error);
    // Starts reading the list of the typed text when it is not the one listed and no read runs.
    void StartFindList();
    void FindListRead(TItemsListRead& read);
    // Puts the box back to the text still listed (a reload refused or failed).
    void RestoreFindText();
    // A list no longer wanted: the pause ends, a running read stops.
    void CancelFindList();

    TItemsStore m_store;
    TRecordGrid m_grid;
    QString m_findText;   // the text the list was loaded with
    QString m_typedFind;  // the box's text, which the list is to follow
    QTimer m_findPause;
    TItemsListReader m_findReader;
    qint64 m_minID = 0;
    qint64 m_maxID = 0;
    bool m_listComplete = true;   // the last load read the list to its end
    bool m_listNarrowed = false;  // the last load had the items filter or a find text
};
