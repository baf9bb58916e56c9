/*
 * Defines two program-wide values, which start as zero and empty.
 */
#include "shell/qivGlobals.h"

qint64 CurrentItemID = 0;
QString ItemsFilterCondition;
