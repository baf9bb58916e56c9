#pragma once
// The main window's base: a window whose pages live in the tabs of PageControl1, with the
// commands (actions) the pages switch on and off. Pages declare their command states when the
// host asks (UpdateMenu), which it does in one place: when the active page changes or a page
// says its states changed.
#include <QWidget>

#include "shell/PageTabs.h"

class QMenuBar;
class QAction;
class QVBoxLayout;

class TTabbedPageHost : public QWidget {
    Q_OBJECT

public:
    explicit TTabbedPageHost(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TTabbedPageHost() override;

    TPageTabs* PageControl1;
    QString SettingsSection;

    TPage* ActiveChildForm() const { return PageControl1->ActivePage(); }
    QList<TPage*> ChildForms() const { return PageControl1->Pages(); }
    int PageIndexByTag(int tag) const { return PageControl1->IndexOfTag(tag); }

    // Creates a page in a new tab; the page's command state changes reach this host.
    TPage* AddPage(const TPageFactory& factory, int tag, const QString& caption);

    virtual void UpdateFormCaption() {}
    virtual void EnableControls() {}
    virtual void FormSettingsRead() {}
    virtual void FormSettingsSave() {}
    void UpdateActiveChildForm();
    void UpdateAllChildForms() { PageControl1->UpdateAll(); }
    // The page commands go off, then the active page switches on those it supports.
    virtual void UpdateMenu();

    virtual void CloseAllTabs();
    virtual void CloseCurrentTab();

    // The host's commands by tag: the menu first, then the action list (commands reached only
    // through the pages' popup menus and tool buttons).
    QAction* CommandByTag(int tag) const;
    // Runs the command when it is enabled and visible; false otherwise.
    bool ExecuteCommand(int tag);
    void SetCommandEnabled(int tag, bool enabled);
    void SetCommandVisible(int tag, bool visible);

    // The first menu component and action list of the form (for commands by tag).
    virtual QMenuBar* MenuComponent() const { return nullptr; }
    virtual QList<QAction*> ActionList() const { return {}; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The page being left, and the page entered after a tab change.
    virtual void PageLeaving(TPage* /*leaving*/) {}
    virtual void PageEntered() {}

    QVBoxLayout* m_layout;

private:
    // The command whose state a page sets: the action list first, then the menu.
    QAction* StateActionByTag(int tag) const;
};

// The application's main window: pages' command states and the popup menus' commands go there.
QWidget* MainForm();
void SetMainForm(QWidget* form);
// The main window's action with this object name, or nullptr (no main window, no such action).
QAction* MainFormAction(const QString& objectName);
