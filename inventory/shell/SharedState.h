#pragma once
// Values shared across pages while the program runs.
#include <QString>
#include <QtGlobal>

// The item the sub-pages work on: set when the user leaves the Items tab; 0 for none.
extern qint64 CurrentItemID;
// SQL terms appended to the items list query, each beginning with " AND "; built only by the
// items filter from fixed texts and reference-list ids.
extern QString ItemsFilterCondition;
