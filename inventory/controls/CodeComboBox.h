#pragma once
// A pick-only list whose items carry objects the list owns.
#include <QComboBox>

class TCodeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCodeComboBox(QWidget* parent = nullptr);
    ~TCodeComboBox() override;

    // Whether Clear, Delete and the destructor free the items' objects (default true).
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }

    // Adds an item carrying `object` (may be null); the list takes it over when it owns objects.
    void AddItem(const QString& text, QObject* object = nullptr);
    void InsertItem(int index, const QString& text, QObject* object = nullptr);
    // The item's object, null when it has none or the index is out of range.
    QObject* Objects(int index) const;
    // Replaces the item's object reference; the previous object is not freed.
    void SetObjects(int index, QObject* object);
    // Removes one item, freeing its object when the list owns objects.
    void Delete(int index);
    // Removes every item and the text, freeing the objects when the list owns objects.
    void Clear();
    // Hides QComboBox::clear so that clearing through this class never leaks the objects.
    void clear() { Clear(); }

private:
    bool m_ownsObjects = true;
};
