#include "shell/CommandPage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "shell/CommandTags.h"
#include "shell/TabbedPageHost.h"

namespace {

// An empty list when the main window is not a tabbed host; a refresh then leaves the items as they
// were.
QList<QAction*> MainActions() {
    auto* host = qobject_cast<TTabbedPageHost*>(MainForm());
    return host ? host->ActionList() : QList<QAction*>();
}

void CopyAction(QAction* item, const QAction* action) {
    item->setText(action->text());
    item->setShortcut(action->shortcut());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setIcon(action->icon());
    SetHelpContext(item, HelpContextOf(action));
    item->setEnabled(action->isEnabled());
    // Follows the enabled state, not the action's own visibility: a command that cannot run now
    // vanishes from the menu instead of being greyed.
    item->setVisible(action->isEnabled());
}

}  // namespace

TCommandPage::TCommandPage(QWidget* owner, const TPageParams& params)
    : TPage(owner, params), m_popup(new QMenu(this)) {
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    AddItem(QStringLiteral("mnuRowAdd"), commandtag::RowAdd);
    AddItem(QStringLiteral("mnuRowDuplicate"), commandtag::RowDuplicate);
    AddItem(QStringLiteral("mnuRowDelete"), commandtag::RowDelete);
    // Row Edit has no tag of its own: it works through the main window's action alone.
    m_rowEdit = AddItem(QStringLiteral("mnuRowEdit"), 0);
    AddItem(QStringLiteral("mnuSave"), commandtag::Save);
    AddItem(QStringLiteral("mnuRefresh"), commandtag::Refresh);
    AddItem(QStringLiteral("mnuSetFilter"), commandtag::SetFilter);
    m_popup->addSeparator();
    QAction* closeCurrent =
        AddItem(QStringLiteral("mnuCloseCurrentTab"), commandtag::CloseCurrentTab);
    // The texts and shortcuts set for the two tab commands stand until a refresh finds their
    // actions.
    closeCurrent->setText(QStringLiteral("C&lose Current Tab "));
    closeCurrent->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    QAction* closeAll = AddItem(QStringLiteral("mnuCloseAllTabs"), commandtag::CloseAllTabs);
    closeAll->setText(QStringLiteral("Close All Tabs"));
    closeAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+L")));
    connect(m_rowEdit, &QAction::triggered, this, [] {
        if (QAction* action = MainFormAction(QStringLiteral("actRowEdit")))
            action->trigger();
    });
}

// Items start without text, which the refresh fills in. Tag 0 gets no connection, so the caller
// has to connect such an item itself.
QAction* TCommandPage::AddItem(const QString& objectName, int tag) {
    QAction* item = m_popup->addAction(QString());
    item->setObjectName(objectName);
    SetTag(item, tag);
    // Shortcuts belong to the main window's actions; here they are only shown.
    item->setShortcutContext(Qt::WidgetShortcut);
    if (tag != 0) {
        connect(item, &QAction::triggered, this, [tag] {
            // The host is looked up at each click, so the item keeps no pointer to a main window
            // that may be gone.
            if (auto* host = qobject_cast<TTabbedPageHost*>(MainForm()))
                host->ExecuteCommand(tag);
        });
    }
    return item;
}

void TCommandPage::RefreshPopupMenu() {
    const QList<QAction*> actions = MainActions();
    for (QAction* item : m_popup->actions()) {
        if (item->isSeparator())
            continue;
        for (QAction* action : actions) {
            // Row Edit is matched by name because its tag is 0, which is also what every untagged
            // action reports. The first match wins; an item without one keeps its last state.
            const bool linked = item == m_rowEdit
                                    ? action->objectName() == QStringLiteral("actRowEdit")
                                    : TagOf(action) == TagOf(item);
            if (linked) {
                CopyAction(item, action);
                // Row Edit is bound to its action alone: shown while the action is, greyed while
                // it is disabled.
                if (item == m_rowEdit)
                    item->setVisible(action->isVisible());
                break;
            }
        }
    }
}

void TCommandPage::contextMenuEvent(QContextMenuEvent* event) {
    // Must come before the popup, or the menu would show the states of the last refresh.
    RefreshPopupMenu();
    m_popup->popup(event->globalPos());
}

void TCommandPage::ReleaseChild() {
    TPage::ReleaseChild();
    FormSettingsSave();
}
