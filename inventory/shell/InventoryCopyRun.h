#pragma once
// A copy of an inventory run from a window, and the Error box text of one that failed.
#include <QString>

#include "storage/InventoryCopy.h"

class QWidget;

// Which file failed, why in plain words, then the text of SQLite or the system.
QString CopyFailureText(const TInventoryCopyResult& result, const QString& source,
                        const QString& destination);

// CopyInventoryFiles on a worker thread with the hourglass, the window painting meanwhile; an
// exception of the copy comes back as a failure to write the destination.
TInventoryCopyResult RunInventoryCopy(QWidget* window, const QString& source,
                                      const QString& destination, TForeignObjectsInCopy foreign);
