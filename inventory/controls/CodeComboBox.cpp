/*
 * Stores each item's object pointer in the item data under a role of its own, apart from the usual
 * user data. Deleting and clearing go through that pointer, and m_ownsObjects, read at that
 * moment, decides whether the object is freed.
 */
#include "controls/CodeComboBox.h"

#include <QLineEdit>

namespace {

constexpr int ObjectRole = Qt::UserRole + 1;

}  // namespace

TCodeComboBox::TCodeComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

TCodeComboBox::~TCodeComboBox() {
    Clear();
}

void TCodeComboBox::AddItem(const QString& text, QObject* object) {
    InsertItem(count(), text, object);
}

void TCodeComboBox::InsertItem(int index, const QString& text, QObject* object) {
    // An index out of range is clamped, so 9 in a list of three appends at 3.
    const int at = qBound(0, index, count());
    insertItem(at, text);
    SetObjects(at, object);
}

QObject* TCodeComboBox::Objects(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return itemData(index, ObjectRole).value<QObject*>();
}

void TCodeComboBox::SetObjects(int index, QObject* object) {
    if (index < 0 || index >= count())
        return;
    setItemData(index, QVariant::fromValue(object), ObjectRole);
}

void TCodeComboBox::Delete(int index) {
    if (index < 0 || index >= count())
        return;
    QObject* object = Objects(index);
    // The item lets go of the pointer before the object is freed, so no item refers to a deleted
    // object.
    SetObjects(index, nullptr);
    removeItem(index);
    if (m_ownsObjects)
        delete object;
}

void TCodeComboBox::Clear() {
    if (m_ownsObjects) {
        for (int i = 0; i < count(); ++i) {
            QObject* object = Objects(i);
            if (!object)
                continue;
            SetObjects(i, nullptr);
            delete object;
        }
    }
    // The qualified name is needed: this class's own clear() calls Clear() and would recurse
    // without end.
    QComboBox::clear();
    if (QLineEdit* edit = lineEdit())
        edit->clear();
}
