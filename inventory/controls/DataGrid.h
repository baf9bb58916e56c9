#pragma once
// TDataGrid: the data grid of every list page. A virtual grid: its rows hold only a record ID and
// the deleted and modified marks, and every text (headers included) comes from OnGetTextData.
//
// All public coordinates are grid coordinates: row 0 is the fixed header row and column 0 the
// fixed column (FixedRows = FixedCols = 1 by default); RowCount and ColCount include them. The
// header row is shown by the horizontal header and the fixed column by the vertical header, so
// both stay in place while the cells scroll.
//
// The implementation is split by concern: DataGrid.cpp (construction, options, the editor),
// DataGridRows.cpp (rows, columns, marks, batched updates and reloads), DataGridCells.cpp (current
// cell, selection, scrolling, sizes), DataGridPaint.cpp (colours, styles, painting, repaints),
// DataGridKeys.cpp (keyboard) and DataGridMouse.cpp (mouse, fixed-cell clicks, sorting). The model,
// the delegate and the two headers are the classes in KGridModel, KGridDelegate, KGridHeader.
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "controls/DataGridTypes.h"

class TDataGridModel;
class TDataGridDelegate;
class TDataGridHeader;
class QAbstractButton;

class TDataGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    // --- Rows and columns -----------------------------------------------------------------
    int RowCount() const;
    void SetRowCount(int count);  // never below FixedRows; new rows have ID 0 and no marks
    int ColCount() const;
    void SetColCount(int count);  // never below FixedCols; new columns copy the default formats
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);  // 0 or 1
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);  // 0 or 1

    // Inserts before row `at` (at == RowCount() appends); the rows below move down.
    void InsertRow(int at);
    void InsertRows(int at, int count);
    void DeleteRow(int at);
    void DeleteRows(int at, int count);
    // Appends one row with the given ID and no marks; returns its index.
    int AppendRow(qint64 id = 0);
    // Deletes every row below the header.
    void ClearRows();
    // Replaces every row below the header by the given rows (IDs and marks) in one go: a list
    // of a hundred thousand rows is taken over as it is, not built row by row.
    void SetRows(std::vector<TDataGridRow> rows);
    bool IsDataRow(int row) const;

    qint64 RowID(int row) const;
    void SetRowID(int row, qint64 id);
    bool RowDeleted(int row) const;
    void SetRowDeleted(int row, bool deleted);
    bool RowModified(int row) const;
    void SetRowModified(int row, bool modified);

    // --- Current cell, selection, scrolling -----------------------------------------------
    // The current column is kept even while the grid has no data rows; Row() is -1 then.
    int Col() const;
    int Row() const;
    // Makes a data cell current and selected, and scrolls it into view. False for other cells.
    bool FocusCell(int col, int row);
    // Selects the whole row and makes it current (keeping the current column).
    void SelectRow(int row);
    bool IsCellSelected(int col, int row) const;
    void ScrollToCell(int col, int row);
    int TopRow() const;           // first data row on screen, -1 without rows
    int VisibleRowCount() const;  // data rows that fit on screen

    // --- Sizes and alignment --------------------------------------------------------------
    // A width of 0 hides a data column (Tab skips it); a positive width shows it again.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    TKHAlign ColAlignment(int col) const;
    void SetColAlignment(int col, TKHAlign align);
    // Fits the column to its header text and the texts of the rows on screen (never all rows).
    void AutoSizeCol(int col);
    // All rows share one height, the header row included.
    int DefaultRowHeight() const { return m_rowHeight; }
    void SetDefaultRowHeight(int height);
    int RowHeights(int row) const;
    // Fits the common row height to one line of text in every font style the rows may use.
    void AutoSizeRows();
    // Width inside the frame: the fixed column plus the cells' viewport.
    int ClientWidth() const;
    // Where a cell is, in this widget's coordinates (it may lie outside the visible part).
    QRect CellRect(int col, int row) const;

    // --- Options --------------------------------------------------------------------------
    TDataGridOptions Options() const { return m_options; }
    void SetOptions(TDataGridOptions options);
    void SetOption(TDataGridOption option, bool on);
    TDataGridOptions2 Options2() const { return m_options2; }
    void SetOptions2(TDataGridOptions2 options);
    void SetOption2(TDataGridOption2 option, bool on);

    // --- Colours, fonts, formats ----------------------------------------------------------
    const TDataGridColors& Colors() const { return m_colors; }
    void SetColors(const TDataGridColors& colors);
    int32_t CellLinesColor() const { return m_colors.CellLines; }
    void SetCellLinesColor(int32_t colour);
    void SetRowAlternateColors(int32_t colour1, int32_t colour2);
    TDataGridFontStyles RowDeleteFontStyle() const { return m_rowDeleteFontStyle; }
    void SetRowDeleteFontStyle(TDataGridFontStyles style);
    TDataGridFontStyles RowModifiedFontStyle() const { return m_rowModifiedFontStyle; }
    void SetRowModifiedFontStyle(TDataGridFontStyles style);

    // Defaults copied to every column created afterwards; pages format their own texts.
    QString DfltFmtStr4Fmt() const { return m_dfltFormats.Fmt; }
    void SetDfltFmtStr4Fmt(const QString& fmt) { m_dfltFormats.Fmt = fmt; }
    QString DfltFmtStr4FmtCurr() const { return m_dfltFormats.FmtCurr; }
    void SetDfltFmtStr4FmtCurr(const QString& fmt) { m_dfltFormats.FmtCurr = fmt; }
    QString DfltFmtStr4FmtDT() const { return m_dfltFormats.FmtDT; }
    void SetDfltFmtStr4FmtDT(const QString& fmt) { m_dfltFormats.FmtDT = fmt; }
    QString DfltFmtStr4FmtFlt() const { return m_dfltFormats.FmtFlt; }
    void SetDfltFmtStr4FmtFlt(const QString& fmt) { m_dfltFormats.FmtFlt = fmt; }
    TDataGridColumnFormats ColFormats(int col) const;
    void SetColFormats(int col, const TDataGridColumnFormats& formats);

    // --- Sorting (the grid never reorders rows itself) ------------------------------------
    TDataGridSortMode SortMode(int col) const;
    // Shows the arrow of `mode` in this column and clears every other column's.
    void SetSortMode(int col, TDataGridSortMode mode);
    void ClearSortMode();

    // --- Editing --------------------------------------------------------------------------
    bool EditorMode() const;
    // true opens the editor of the current cell (with goEditing); false closes an open
    // editor, handing its data to the page first. False when OnEditorValidate refused the
    // editor's value: the editor then stays open with its text.
    bool SetEditorMode(bool open);
    QWidget* Editor() const;

    // --- Painting -------------------------------------------------------------------------
    QString CellText(int col, int row, bool forDisplay = true) const;
    TDataGridDrawState CellDrawState(int col, int row) const;
    // The colours and font style the default painting gives the cell now.
    TDataGridCellStyle CellStyle(int col, int row) const;
    // The grid's own painting of a cell, for OnDrawCell handlers that only supply the text.
    void DefaultDrawCell(int col, int row, QPainter* painter, const QRect& rect,
                         TDataGridDrawState state, const QString& text) const;
    void InvalidateRow(int row);
    void InvalidateCell(int col, int row);
    void InvalidateGrid();
    // Nested; while open, row changes are gathered and the grid does not repaint.
    void BeginUpdate();
    void EndUpdate();

    // --- Events ---------------------------------------------------------------------------
    std::function<void(TDataGrid*, int col, int row, QString& text, bool forDisplay)> OnGetTextData;
    // Optional: receives an editor's text when OnEditorDataToGrid left assignText set.
    std::function<void(TDataGrid*, int col, int row, const QString& text)> OnSetTextData;
    // Optional: paints a cell; without it the grid paints with DefaultDrawCell.
    std::function<void(TDataGrid*, int col, int row, QPainter* painter, const QRect& rect,
                       TDataGridDrawState state)>
        OnDrawCell;
    std::function<void(TDataGrid*, int col, int row, Qt::KeyboardModifiers shift)>
        OnMouseClickCellFixed;
    std::function<void(TDataGrid*, int col, int row, Qt::KeyboardModifiers shift)> OnMouseClickCell;
    // A header click hands the wanted mode to the page; the page re-queries and sets sorted.
    std::function<void(TDataGrid*, int col, TDataGridSortMode& mode, bool& sorted)>
        OnCustomSortRows;
    std::function<void(TDataGrid*)> OnDblClick;
    // Runs before the grid's own key handling; setting handled stops it.
    std::function<void(TDataGrid*, QKeyEvent* key, bool& handled)> OnKeyDown;
    std::function<void(TDataGrid*, QKeyEvent* key)> OnKeyUp;
    // The page may supply an editor (any widget; the grid takes it as a child). None: no edit.
    std::function<void(TDataGrid*, int col, int row, QWidget*& editor)> OnEditorCreate;
    // Page's value into the editor; with assignText left true the grid also puts the cell's
    // editing text (OnGetTextData, forDisplay false) into the editor.
    std::function<void(TDataGrid*, QWidget* editor, int col, int row, bool& assignText)>
        OnEditorDataFromGrid;
    // Editor's value back to the page; with assignText left true the text goes to
    // OnSetTextData.
    std::function<void(TDataGrid*, QWidget* editor, int col, int row, bool& assignText)>
        OnEditorDataToGrid;
    // Asked before an editor's value goes to the page (Enter, Tab, leaving the cell or the
    // grid, SetEditorMode(false)). Refusing keeps the editor open with its text; the page tells
    // the user why. Asked once for the same text: leaving again without a change is refused
    // without asking.
    std::function<void(TDataGrid*, QWidget* editor, int col, int row, bool& accept)>
        OnEditorValidate;
    // Editing has ended; the grid frees the editor afterwards, so the page must not.
    std::function<void(TDataGrid*, QWidget* editor, int col, int row)> OnEditorDestroy;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    void keyboardSearch(const QString& search) override;

private:
    friend class TDataGridDelegate;
    friend class TDataGridHeader;

    // Rows measured by AutoSizeCol while the grid has not been laid out yet: one screenful.
    static constexpr int kUnlaidScreenRows = 40;
    static constexpr int kSortArrowWidth = 8;
    static constexpr int kSortArrowHeight = 4;

    struct TColumn {
        TKHAlign Align = halLeft;
        TDataGridColumnFormats Formats;
        TDataGridSortMode Sort = smNone;
    };

    // Grid <-> model coordinates (DataGridRows.cpp, DataGridCells.cpp).
    QModelIndex IndexOf(int col, int row) const;
    int GridCol(const QModelIndex& index) const { return index.column() + m_fixedCols; }
    int GridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    bool ValidCol(int col) const { return col >= 0 && col < ColCount(); }
    bool IsDataCol(int col) const;
    const TDataGridRow* RowData(int row) const;
    TDataGridRow* RowData(int row);

    // Reloads (DataGridRows.cpp): the current cell survives a model reset.
    void ModelAboutToBeReset();
    void ModelWasReset();
    void RowsWereInserted();

    // Sizes (DataGridCells.cpp).
    bool ColHidden(int col) const;
    Qt::Alignment AlignmentOf(int col) const;
    void UpdateRowHeights();
    void VisibleDataRows(int& first, int& last) const;

    // Options (DataGrid.cpp).
    void ApplyOptions();

    // Painting (DataGridPaint.cpp).
    void UpdateHeaders();
    void PaintCell(QPainter* painter, const QRect& rect, int col, int row) const;
    TDataGridCellStyle ResolveStyle(int col, int row, TDataGridDrawState state) const;
    QFont StyledFont(TDataGridFontStyles style) const;
    bool FixedCellIndicated(int col, int row) const;

    // Fixed-cell clicks and sorting (DataGridMouse.cpp).
    void FocusFromFixedClick();
    void HeaderClicked(int col, Qt::KeyboardModifiers mods);
    void FixedColClicked(int row, Qt::KeyboardModifiers mods);
    void CornerClicked();
    void SortByClick(int col);
    void MakeColCurrent(int col);

    // Keyboard (DataGridKeys.cpp). Moves to the next (or previous) cell in row order; at the end
    // appends or wraps.
    void MoveInRowOrder(bool forward, bool appends, bool wraps);
    int FirstVisibleCol() const;
    int LastVisibleCol() const;
    int NextVisibleCol(int col, int step) const;
    // Typing a character opens the editor with it; an editor that does not take the character
    // closes again unchanged.
    void EditByTyping(QKeyEvent* e);
    // Editor refusals (DataGrid.cpp): whether the editor still holds the value it was refused with.
    bool StillRefused(QWidget* editor) const;
    // Asks OnEditorValidate about the editor's value (once for the same text).
    bool EditorValueAccepted(QWidget* editor);

    TDataGridModel* m_model = nullptr;
    TDataGridDelegate* m_delegate = nullptr;
    TDataGridHeader* m_hHeader = nullptr;
    TDataGridHeader* m_vHeader = nullptr;
    QAbstractButton* m_corner = nullptr;

    std::vector<TColumn> m_cols;  // grid coordinates, fixed column included
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_fixedColWidth = 64;
    int m_defaultColWidth = 64;
    int m_rowHeight = 21;
    int m_hPadding = 3;
    int m_vPadding = 3;

    TDataGridOptions m_options = kDataGridDefaultOptions;
    TDataGridOptions2 m_options2 = kDataGridDefaultOptions2;
    TDataGridColors m_colors;
    TDataGridFontStyles m_rowDeleteFontStyle = fsStrikeOut;
    TDataGridFontStyles m_rowModifiedFontStyle = fsBold;
    TDataGridColumnFormats m_dfltFormats;

    int m_col = 0;  // current column, kept while there are no rows
    int m_updateLock = 0;
    bool m_inReset = false;
    int m_resetRow = -1;
    int m_pendingCol = -1;
    int m_pendingRow = -1;
    bool m_allSelected = false;
    bool m_selectingAll = false;
    QPersistentModelIndex m_pressIndex;
    // The editor whose value OnEditorValidate refused, and that value: it stays open.
    QPointer<QWidget> m_refusedEditor;
    QPersistentModelIndex m_editorIndex;  // the cell of the open editor
    QString m_refusedText;
    bool m_refusing = false;
};
