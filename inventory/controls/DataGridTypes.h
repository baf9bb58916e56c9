#pragma once
// The value types of the data grid: option sets, sort modes, alignments, font styles, the
// colour set and the resolved look of one cell.
#include <QFlags>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "controls/StoredColors.h"

// Platform options of the grid. Several only exist so that pages can keep their option lists
// whole; the grid gives meaning to lines, selection, editing, Enter, Tab, sorting, sizing and the
// indication of the selection in the fixed cells.
enum TDataGridOption : quint32 {
    goColSizing = 1u << 0,
    goDrawFocusSelected = 1u << 1,
    goEditing = 1u << 2,
    goEnterMoves = 1u << 3,
    goFixedHorzLine = 1u << 4,
    goFixedVertLine = 1u << 5,
    goHorzLine = 1u << 6,
    goIndicateSelection = 1u << 8,
    goRangeSelect = 1u << 11,
    goRowSelect = 1u << 12,
    goRowSorting = 1u << 13,
    goTabs = 1u << 14,
    goVertLine = 1u << 17,
};
Q_DECLARE_FLAGS(TDataGridOptions, TDataGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataGridOptions)

// The second option set; bit order 0 to 12 is part of its stored form.
enum TDataGridOption2 : quint32 {
    go2AtoZEdits = 1u << 0,
    go2ColorAlternateRows = 1u << 1,
    go2ColorDeleteRow = 1u << 2,
    go2ColorModifiedRow = 1u << 3,
    go2EnterAppendsRow = 1u << 4,
    go2EnterWraps = 1u << 5,
    go2FixedRCClickSelect = 1u << 6,
    go2TabAppendsRow = 1u << 7,
    go2TabWraps = 1u << 8,
    go2TrimWhiteSpace = 1u << 9,
    go2RowDeleteFontStyles = 1u << 10,
    go2RowModifiedFontStyles = 1u << 11,
    go2FocusedRowArrow = 1u << 12,
};
Q_DECLARE_FLAGS(TDataGridOptions2, TDataGridOption2)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataGridOptions2)

constexpr TDataGridOptions kDataGridDefaultOptions = TDataGridOptions(
    goColSizing | goFixedHorzLine | goFixedVertLine | goHorzLine | goRangeSelect | goVertLine);

constexpr TDataGridOptions2 kDataGridDefaultOptions2 = TDataGridOptions2(
    go2AtoZEdits | go2ColorAlternateRows | go2ColorDeleteRow | go2ColorModifiedRow | go2EnterWraps |
    go2FixedRCClickSelect | go2TrimWhiteSpace | go2RowDeleteFontStyles | go2RowModifiedFontStyles);

// smDown is ascending (the arrow points down), smUp descending.
enum TDataGridSortMode { smNone, smDown, smUp };

enum TKHAlign { halLeft, halCenter, halRight };

// Font style set of the row styling.
enum TDataGridFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TDataGridFontStyles = unsigned;

// Draw state of a cell handed to OnDrawCell.
enum TDataGridDrawStateFlag : unsigned {
    gdFixed = 1,     // header row or fixed column
    gdFocused = 2,   // the focused cell (its whole row with goRowSelect)
    gdSelected = 4,  // inside the selection
    gdSelBase = 8,   // the selection's base cell (the current cell) when not drawn focused
};
using TDataGridDrawState = unsigned;

// Stored colour integers (StoredColors.h): negative values name system colours.
struct TDataGridColors {
    int32_t CellBkGnd = kors::clWindow;
    int32_t CellText = kors::clWindowText;
    int32_t CellLines = kors::clBtnFace;
    int32_t FixedCellBkGnd = kors::clBtnFace;
    int32_t FixedCellText = kors::clWindowText;
    int32_t FixedCellLines = kors::clGray;
    int32_t FixedCellIndication = 0xF0D8C0;  // a light blue behind the focused row's fixed cell
    int32_t FocusedCellBkGnd = kors::clHighlight;
    int32_t FocusedCellText = kors::clHighlightText;
    int32_t SelectedCellBkGnd = kors::clBtnFace;
    int32_t SelectedCellText = kors::clWindowText;
    int32_t SelectedRangeBkGnd = kors::clHighlight;
    int32_t SelectedRangeText = kors::clHighlightText;
    int32_t RowAlternate1BkGnd = kors::clWindow;
    int32_t RowAlternate2BkGnd = kors::cl3DLight;
    int32_t RowDeleteBkGnd = kors::clSilver;
    int32_t RowDeleteText = kors::clGray;
    int32_t RowModifiedBkGnd = kors::clWindow;
    int32_t RowModifiedText = kors::clWindowText;
};

// The resolved look of one cell, as the default painting uses it.
struct TDataGridCellStyle {
    int32_t BkGnd = 0;
    int32_t Text = 0;
    TDataGridFontStyles FontStyle = 0;
    TDataGridDrawState State = 0;
};

// What the grid keeps for each data row: nothing but the record identity and the two marks.
struct TDataGridRow {
    qint64 ID = 0;
    bool Deleted = false;
    bool Modified = false;
};

// The display formats a column copies from the grid's defaults when it is created.
struct TDataGridColumnFormats {
    QString Fmt;
    QString FmtCurr;
    QString FmtDT;
    QString FmtFlt;
};
