#pragma once
// The grid preferences (line colour and lines, alternate row colours) as every list page shows
// them.
class TDataGrid;

void ApplyGridPreferences(TDataGrid* grid);
