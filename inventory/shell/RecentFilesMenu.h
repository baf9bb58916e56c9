#pragma once
// The recent-files list: remembered inventory files shown in the File menu, most recent first,
// either inline below an anchor item or in the "&Reopen recent" submenu.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMenu;
class QAction;

class TRecentFilesMenu final : public QObject {
    Q_OBJECT

public:
    // The list's entries go into `menu` right after `anchor`.
    TRecentFilesMenu(QMenu* menu, QAction* anchor, QObject* parent = nullptr);
    ~TRecentFilesMenu() override;

    bool UseSubmenu = true;
    bool Display = true;
    bool Separator = false;
    bool SeparatorBelow = false;

    int MaxItems() const { return m_maxItems; }
    void SetMaxItems(int maxItems);
    const QStringList& Items() const { return m_items; }
    bool IsEmpty() const { return m_items.isEmpty(); }

    // Puts the file at the top (moving it there when already listed).
    void AddItem(const QString& file);
    void RemoveItem(const QString& file);
    void Clear();
    // Drops the files that no longer exist.
    void RemoveObsolete();

    // Rebuilds the menu entries from the list and the switches.
    void Rebuild();

    std::function<void(const QString&)> OnClick;

private:
    void ClearMenuEntries();
    QMenu* m_menu;
    QAction* m_anchor;
    QStringList m_items;
    int m_maxItems = 10;
    QList<QPointer<QAction>> m_entries;
    QPointer<QMenu> m_submenu;
};
