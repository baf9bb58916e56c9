/*
 * Builds a combo box that cannot be typed into freely, owned by its parent.
 */
#include "items/PickOnlyCombo.h"

#include <QComboBox>

QComboBox* NewPickOnlyCombo(QWidget* parent, const QString& objectName) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(false);
    combo->setMaxVisibleItems(kPickOnlyComboRows);
    return combo;
}
