#pragma once
// The pick-only code lists of the item pages (details, filter, grid cells): a code must be one
// of the table's codes, typing picks it, and the list shows this many rows.
#include <QString>

class QComboBox;
class QWidget;

constexpr int kPickOnlyComboRows = 16;

QComboBox* NewPickOnlyCombo(QWidget* parent, const QString& objectName);
