#pragma once
// The grid preferences (line colour and lines, alternate row colours) as every list page shows
// them.
class TKGrid;

void ApplyGridPreferences(TKGrid* grid);
