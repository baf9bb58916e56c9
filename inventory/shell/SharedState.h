#pragma once
// Values shared across pages while the program runs.
#include <QString>
#include <QVector>
#include <QtGlobal>

// The item the sub-pages work on: set when the user leaves the Items tab; 0 for none.
extern qint64 CurrentItemID;
// SQL terms appended to the items list query, each beginning with " AND "; built only by the
// items filter from fixed texts and reference-list ids.
extern QString ItemsFilterCondition;
// The items chosen on the Items tab (its selected rows, in list order) when more than one is
// chosen; empty otherwise. Kept by the items page, read by printing that can work on a choice.
extern QVector<qint64> SelectedItemIDs;
