/*
 * Copies the grid settings from QivPrefs to one grid and ignores a null grid. It has to be called
 * again for each grid after the preferences change.
 */
#include "shell/qivGridPrefs.h"

#include "controls/KGrid.h"
#include "shell/qivSettings.h"

void ApplyGridPreferences(TKGrid* grid) {
    if (!grid)
        return;
    grid->SetCellLinesColor(QivPrefs.GridLinesClr);
    grid->SetOption(goHorzLine, QivPrefs.GridLinesHorizontalShow);
    grid->SetOption(goVertLine, QivPrefs.GridLinesVerticalShow);
    grid->SetOption2(go2ColorAlternateRows, QivPrefs.AlternateRowClrs);
    // With alternation off the grid keeps the row colours it had.
    if (QivPrefs.AlternateRowClrs)
        grid->SetRowAlternateColors(QivPrefs.AlternateRowClr1, QivPrefs.AlternateRowClr2);
}
