/*
 * Defines the shared values once, starting with no item, filter or choice.
 */
#include "shell/SharedState.h"

qint64 CurrentItemID = 0;
QString ItemsFilterCondition;
QVector<qint64> SelectedItemIDs;
