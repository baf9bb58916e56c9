/*
 * Joins the tab control, its pages and the window's commands. Signals from the tabs reach the
 * virtual PageLeaving and PageEntered hooks, and a page's CommandStatesChanged leads to
 * UpdateMenu, which has the tab control refresh the active page's commands. Commands are found by
 * tag, in the menu tree or in the flat action list. The main window is held in one file-wide
 * pointer, through which code without a host at hand can find its actions.
 */
#include "shell/TabbedPageHost.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "shell/CommandTags.h"

namespace {

// Becomes null by itself when the form is destroyed, so MainForm gives nullptr then and not a
// dangling pointer.
QPointer<QWidget> g_mainForm;

// Searches depth first in menu order, so the first match wins; a submenu's own action is tested
// before its contents. Separators are never returned, even with a matching tag.
QAction* FindMenuAction(const QList<QAction*>& actions, int tag) {
    for (QAction* action : actions) {
        if (TagOf(action) == tag && !action->isSeparator())
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = FindMenuAction(sub->actions(), tag))
                return found;
    }
    return nullptr;
}

QAction* FindAction(const QList<QAction*>& actions, int tag) {
    for (QAction* action : actions)
        if (TagOf(action) == tag)
            return action;
    return nullptr;
}

}  // namespace

QWidget* MainForm() {
    return g_mainForm;
}

void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

QAction* MainFormAction(const QString& objectName) {
    // The cast gives nullptr both for no main form and for one that is not a tabbed host.
    auto* host = qobject_cast<TTabbedPageHost*>(MainForm());
    if (!host)
        return nullptr;
    for (QAction* action : host->ActionList())
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

TTabbedPageHost::TTabbedPageHost(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    PageControl1 = new TPageTabs(this);
    m_layout->addWidget(PageControl1, 1);
    // The lambdas call the virtual hooks, so a derived window's overrides answer the signals.
    connect(PageControl1, &TPageTabs::PageLeaving, this,
            [this](TPage* page) { PageLeaving(page); });
    connect(PageControl1, &TPageTabs::PageEntered, this, [this] { PageEntered(); });
}

TTabbedPageHost::~TTabbedPageHost() {
    // What the pages say from here on (an editor closing as the window goes) would reach a host
    // that is no longer whole.
    for (TPage* page : ChildForms()) disconnect(page, nullptr, this, nullptr);
    // Pages save while the host is still whole.
    PageControl1->ReleaseAll();
}

TPage* TTabbedPageHost::AddPage(const TPageFactory& factory, int tag, const QString& caption) {
    // May be null, in which case there is nothing to connect and the caller receives the null.
    TPage* page = PageControl1->CreatePage(factory, tag, caption);
    if (page)
        connect(page, &TPage::CommandStatesChanged, this, &TTabbedPageHost::UpdateMenu);
    return page;
}

void TTabbedPageHost::UpdateActiveChildForm() {
    if (TPage* page = ActiveChildForm()) {
        page->UpdateForm();
        page->setFocus();
    }
}

void TTabbedPageHost::UpdateMenu() {
    PageControl1->UpdateActiveMenu();
}

void TTabbedPageHost::CloseAllTabs() {
    PageControl1->CloseAll();
    EnableControls();
    UpdateMenu();
}

void TTabbedPageHost::CloseCurrentTab() {
    PageControl1->CloseCurrent();
    UpdateMenu();
    EnableControls();
}

// Searches in the opposite order to StateActionByTag. If a tag is on different actions in the menu
// and the list, this finds the menu's, while the setters change the list's.
QAction* TTabbedPageHost::CommandByTag(int tag) const {
    QAction* action = MenuComponent() ? FindMenuAction(MenuComponent()->actions(), tag) : nullptr;
    return action ? action : FindAction(ActionList(), tag);
}

bool TTabbedPageHost::ExecuteCommand(int tag) {
    QAction* action = CommandByTag(tag);
    // A disabled or hidden action is refused here, so the caller can tell that nothing ran; true
    // means triggered, whatever the handler then did.
    if (!action || !action->isEnabled() || !action->isVisible())
        return false;
    action->trigger();
    return true;
}

QAction* TTabbedPageHost::StateActionByTag(int tag) const {
    QAction* action = FindAction(ActionList(), tag);
    if (!action && MenuComponent())
        action = FindMenuAction(MenuComponent()->actions(), tag);
    return action;
}

void TTabbedPageHost::SetCommandEnabled(int tag, bool enabled) {
    if (QAction* action = StateActionByTag(tag))
        action->setEnabled(enabled);
}

void TTabbedPageHost::SetCommandVisible(int tag, bool visible) {
    if (QAction* action = StateActionByTag(tag))
        action->setVisible(visible);
}

void TTabbedPageHost::closeEvent(QCloseEvent* event) {
    // Settings are written while the window and its pages still exist; the close is then accepted
    // without asking.
    FormSettingsSave();
    event->accept();
}
