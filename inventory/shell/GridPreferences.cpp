/*
 * Copies the saved grid preferences from QivPrefs to one grid; a null grid is ignored, and the two
 * row colours are passed on only while alternation is on.
 */
#include "shell/GridPreferences.h"

#include "controls/DataGrid.h"
#include "shell/Settings.h"

void ApplyGridPreferences(TDataGrid* grid) {
    if (!grid)
        return;
    grid->SetCellLinesColor(QivPrefs.GridLinesClr);
    grid->SetOption(goHorzLine, QivPrefs.GridLinesHorizontalShow);
    grid->SetOption(goVertLine, QivPrefs.GridLinesVerticalShow);
    grid->SetOption2(go2ColorAlternateRows, QivPrefs.AlternateRowClrs);
    if (QivPrefs.AlternateRowClrs)
        grid->SetRowAlternateColors(QivPrefs.AlternateRowClr1, QivPrefs.AlternateRowClr2);
}
