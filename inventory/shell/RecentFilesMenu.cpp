/*
 * Keeps a list of file names, newest first, and mirrors it into a menu. Methods that add, remove
 * or clear names change m_items and then call Rebuild, which takes out all earlier entries and
 * creates new ones from the list and the public switches. A click on a file entry goes to OnClick
 * with that file's name. After setting a switch the caller has to call Rebuild itself.
 */
#include "shell/RecentFilesMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

TRecentFilesMenu::TRecentFilesMenu(QMenu* menu, QAction* anchor, QObject* parent)
    : QObject(parent), m_menu(menu), m_anchor(anchor) {
    setObjectName(QStringLiteral("mrulist1"));
}

TRecentFilesMenu::~TRecentFilesMenu() = default;

void TRecentFilesMenu::SetMaxItems(int maxItems) {
    // The limit is at least 1, so 0 or a negative number still keeps the newest file. The list is
    // cut here but the menu is not rebuilt; it follows at the next Rebuild.
    m_maxItems = qMax(1, maxItems);
    while (m_items.size() > m_maxItems) m_items.removeLast();
}

void TRecentFilesMenu::AddItem(const QString& file) {
    if (file.isEmpty())
        return;
    // Removing before prepending avoids duplicates: with A, B, C listed, adding C gives C, A, B.
    // The comparison is by exact text.
    m_items.removeAll(file);
    m_items.prepend(file);
    while (m_items.size() > m_maxItems) m_items.removeLast();
    Rebuild();
}

void TRecentFilesMenu::RemoveItem(const QString& file) {
    m_items.removeAll(file);
    Rebuild();
}

void TRecentFilesMenu::Clear() {
    m_items.clear();
    Rebuild();
}

void TRecentFilesMenu::RemoveObsolete() {
    QStringList kept;
    for (const QString& file : m_items)
        if (QFileInfo::exists(file))
            kept << file;
    m_items = kept;
    Rebuild();
}

void TRecentFilesMenu::ClearMenuEntries() {
    // The entries leave the menu at once but are freed later: a click on one of them (the file
    // opened, the list cleared) rebuilds the list while its menu is still handling that click.
    auto discard = [](QObject* object) {
        // The name is cleared because the object lives on until the event loop frees it; a search
        // by name would otherwise find it instead of its replacement.
        object->setObjectName(QString());
        object->deleteLater();
    };
    for (const QPointer<QAction>& entry : m_entries)
        if (entry) {
            m_menu->removeAction(entry);
            discard(entry);
        }
    m_entries.clear();
    if (m_submenu) {
        m_menu->removeAction(m_submenu->menuAction());
        for (QAction* action : m_submenu->actions()) action->setObjectName(QString());
        discard(m_submenu);
        // deleteLater has not destroyed the submenu yet, so the QPointer is still set and has to
        // be cleared by hand.
        m_submenu = nullptr;
    }
}

void TRecentFilesMenu::Rebuild() {
    ClearMenuEntries();
    if (!Display)
        return;
    const QList<QAction*> actions = m_menu->actions();
    const int anchorIndex = actions.indexOf(m_anchor);
    // When the anchor is last or not in the menu, before is null and insertAction appends at the
    // end.
    QAction* before =
        anchorIndex >= 0 && anchorIndex + 1 < actions.size() ? actions[anchorIndex + 1] : nullptr;
    // The position stays fixed while entries are added, so they keep their order: inserting 1 and
    // then 2 before X gives 1, 2, X.
    auto insert = [&](QAction* action) {
        m_menu->insertAction(before, action);
        m_entries << action;
    };
    auto separator = [&] {
        auto* sep = new QAction(m_menu);
        sep->setSeparator(true);
        insert(sep);
    };
    auto fileEntry = [&](QWidget* owner, int index) {
        const QString file = m_items[index];
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(index + 1).arg(file), owner);
        action->setObjectName(QStringLiteral("mruItem%1").arg(index + 1));
        action->setData(file);
        // The file name is captured by value, since OnClick may change the list and rebuild the
        // menu during the click.
        connect(action, &QAction::triggered, this, [this, file] {
            if (OnClick)
                OnClick(file);
        });
        return action;
    };

    if (Separator)
        separator();
    if (UseSubmenu) {
        m_submenu = new QMenu(QStringLiteral("&Reopen recent"), m_menu);
        m_submenu->setObjectName(QStringLiteral("mnuReopenRecent"));
        // These actions are children of the submenu and are freed with it, so they are not
        // recorded in m_entries.
        for (int i = 0; i < m_items.size(); ++i) m_submenu->addAction(fileEntry(m_submenu, i));
        m_submenu->addSeparator();
        QAction* clear = m_submenu->addAction(QStringLiteral("&Clear List"));
        clear->setObjectName(QStringLiteral("mnuMruClear"));
        connect(clear, &QAction::triggered, this, &TRecentFilesMenu::Clear);
        QAction* obsolete = m_submenu->addAction(QStringLiteral("&Remove Obsolete"));
        obsolete->setObjectName(QStringLiteral("mnuMruRemoveObsolete"));
        connect(obsolete, &QAction::triggered, this, &TRecentFilesMenu::RemoveObsolete);
        m_submenu->menuAction()->setEnabled(true);
        insert(m_submenu->menuAction());
        m_entries.removeLast();  // the submenu's own action goes with the submenu
    } else {
        for (int i = 0; i < m_items.size(); ++i) insert(fileEntry(m_menu, i));
    }
    if (SeparatorBelow)
        separator();
}
