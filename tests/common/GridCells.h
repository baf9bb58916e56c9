#pragma once
// Typing into a grid cell as a user does: the cell's editor opened, its text set, the editor
// closed again as Enter would close it.
#include <QCoreApplication>
#include <QLineEdit>

#include "controls/DataGrid.h"

inline bool EditCell(TDataGrid* grid, int col, int row, const QString& text) {
    if (!grid->FocusCell(col, row))
        return false;
    grid->SetEditorMode(true);
    auto* edit = qobject_cast<QLineEdit*>(grid->Editor());
    if (!edit)
        return false;
    edit->setText(text);
    grid->SetEditorMode(false);
    QCoreApplication::processEvents();
    return !grid->EditorMode();
}
