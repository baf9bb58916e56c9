#pragma once
// The in-place cell editors of the item sub-page grids.
#include <QString>
#include <QtGlobal>

class QComboBox;
class QWidget;
class TCodeList;
class TEditButton;

// A date cell: edit with a month-calendar popup, sizeable, four times the cell wide.
TEditButton* NewDateCellEditor(const QString& caption);
// Whether the editor's value can be stored: a date cell holds a date (the ISO form or the
// system's short date), an amount cell a number a double holds ("." as decimal point, nothing
// dropped or changed); otherwise the Error box names the column and the accepted forms.
// Other editors always can.
bool CellEditorValueReadable(const QWidget* editor);
// A notes cell: edit with a sizeable memo popup.
TEditButton* NewMemoCellEditor(const QString& caption);
// A code cell: pick-only list of the reference list's codes, completing as the user types,
// 16 rows shown; each entry carries its row ID.
QComboBox* NewCodeCellEditor(const TCodeList& list);
// Selects the entry of the code (the first entry when the list lacks it).
void ShowCodeInEditor(QComboBox* combo, const QString& code);
// The selected entry's ID (0 when none).
qint64 SelectedCodeID(const QComboBox* combo);

// An amount cell: numeric edit, right-aligned; caption names the column in a refusal.
QWidget* NewNumberCellEditor(const QString& caption);

// The text of a line-edit based editor ("" for any other widget), and setting it.
QString EditorText(const QWidget* editor);
void SetEditorText(QWidget* editor, const QString& text);
