#pragma once
// A host with a page control: pages live in tab sheets and are created, found, updated,
// messaged and freed through the host.
#include <QPointer>
#include <QTabWidget>

#include "shell/PageHostBase.h"
#include "shell/Page.h"

class QMenuBar;
class QAction;
class QVBoxLayout;
class TPageMessage;

// A tab sheet that knows the page it hosts.
class TPageSheet final : public QWidget {
    Q_OBJECT

public:
    TPageSheet(QTabWidget* pageControl, int tag);
    ~TPageSheet() override;

    TPage* ChildForm() const { return m_child; }
    void SetChildForm(TPage* child);
    int Tag() const;
    QTabWidget* PageControl() const { return m_pageControl; }
    int TabIndex() const;
    void SetTabEnabled(bool enabled);
    void SetTabVisible(bool visible);
    // Lets the page save what it must while it is whole; safe to call more than once. A failure
    // is shown, not passed on: the page goes whatever happens (also from destructors).
    void ReleaseChild();
    // True while the page is saving (a message it shows may let a nested close run meanwhile).
    bool Releasing() const { return m_releasing; }

private:
    QPointer<QTabWidget> m_pageControl;
    QPointer<TPage> m_child;
    bool m_released = false;
    bool m_releasing = false;
};

using TChildFormFactory = std::function<TPage*(QWidget* owner, void* params)>;

// Creates a page in a new tab sheet named "Sheet%d" (counting for the whole run). A page whose
// creation throws leaves an empty tab and gives nullptr.
TPage* CreateChildInTab(const TChildFormFactory& factory, QTabWidget* pageControl,
                                       void* params, int tag, const QString& caption);
template <class TPageClass>
TPage* CreateChildInTab(QTabWidget* pageControl, void* params, int tag,
                                       const QString& caption) {
    return CreateChildInTab([](QWidget* owner, void* p) { return new TPageClass(owner, p); },
                            pageControl, params, tag, caption);
}

// The main window's action with this object name, or nullptr (no main window, no such action).
QAction* MainFormAction(const QString& objectName);

// Makes every control below `control` follow its parent's font again.
void SetParentFontAll(QWidget* control, bool useParentFont);

class TTabbedPageHost : public TPageHostBase {
    Q_OBJECT

public:
    explicit TTabbedPageHost(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TTabbedPageHost() override;

    QTabWidget* PageControl1;

    // Defaults that apply when the host event is not assigned.
    // Every page validates its data, in tab order; the first that refuses stops the rest.
    bool DataValidateAllChildForms() override;
    void EnableTabs() override;
    void TransferDataFromForms() override;
    void TransferDataToForms() override;
    void UpdateActiveChildForm() override;
    void UpdateActiveChildMenu() override;
    void UpdateAllChildForms() override;
    // The host's menu update disables the page commands; the active page then turns on again
    // those it supports, whatever started the update.
    void UpdateMenu() override;

    virtual void CloseAllTabs();
    virtual void CloseCurrentTab();

    TPage* ActiveChildForm() const;
    QList<TPage*> ChildForms() const;
    int PageIndexByTag(int tag) const;
    void PostToActiveChild(int msg, quintptr wParam = 0, qintptr lParam = 0);
    void PostToAllChildren(int msg, quintptr wParam = 0, qintptr lParam = 0);
    // Records the active page as the one a later tab change leaves (after tabs were added
    // without change notifications).
    void SyncActivePage() { m_lastActive = ActiveChildForm(); }

    // The first menu component and action list of the form (for commands by tag).
    virtual QMenuBar* MenuComponent() const { return nullptr; }
    virtual QList<QAction*> ActionList() const { return {}; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void HostMessage(TPageMessage& message);
    // Called before the active tab changes (the page being left) and after it changed.
    virtual void PageControl1Changing(TPage* leaving);
    virtual void PageControl1Change();
    void FreeSheet(int index);

    QVBoxLayout* m_layout;

private:
    QPointer<TPage> m_lastActive;
};
