#include "shell/TabbedPageHost.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "shell/CommonDialogs.h"
#include "shell/StatusLine.h"
#include "shell/Page.h"
#include "shell/Help.h"
#include "shell/PageMessages.h"

namespace {

int g_sheetCounter = 0;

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

// ---- TPageSheet ----

TPageSheet::TPageSheet(QTabWidget* pageControl, int tag)
    : QWidget(pageControl), m_pageControl(pageControl) {
    SetTag(this, tag);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TPageSheet::~TPageSheet() {
    ReleaseChild();
}

void TPageSheet::SetChildForm(TPage* child) {
    m_child = child;
}

int TPageSheet::Tag() const {
    return TagOf(this);
}

int TPageSheet::TabIndex() const {
    return m_pageControl ? m_pageControl->indexOf(this) : -1;
}

void TPageSheet::SetTabEnabled(bool enabled) {
    setEnabled(enabled);
    if (TabIndex() >= 0)
        m_pageControl->setTabEnabled(TabIndex(), enabled);
}

void TPageSheet::SetTabVisible(bool visible) {
    if (TabIndex() >= 0)
        m_pageControl->setTabVisible(TabIndex(), visible);
}

void TPageSheet::ReleaseChild() {
    if (m_released)
        return;
    m_released = true;
    if (!m_child)
        return;
    const QScopedValueRollback<bool> releasing(m_releasing, true);
    try {
        m_child->ReleaseChild();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

TPage* CreateChildInTab(const TChildFormFactory& factory, QTabWidget* pageControl,
                                       void* params, int tag, const QString& caption) {
    ++g_sheetCounter;
    auto* sheet = new TPageSheet(pageControl, tag);
    sheet->setObjectName(QStringLiteral("Sheet%1").arg(g_sheetCounter));
    const bool blocked = pageControl->blockSignals(true);
    pageControl->addTab(sheet, caption);
    pageControl->blockSignals(blocked);
    try {
        TPage* page = factory(sheet, params);
        sheet->SetChildForm(page);
        sheet->layout()->addWidget(page);
        // A page without a number of its own takes the one its form is known by in the help.
        if (HelpContextOf(page) == 0)
            SetHelpContext(page, qivhelp::ContextOf(page));
        SetHelpContext(sheet, HelpContextOf(page));
        page->NeedsInitialize = true;
        page->NeedsRecalc = true;
        page->NeedsContents = true;
        page->NeedsDisplay = true;
        page->FormDataFileName = caption;
        page->show();
        return page;
    } catch (...) {
        // The tab stays, empty; the failure is not reported.
        sheet->SetChildForm(nullptr);
        return nullptr;
    }
}

QAction* MainFormAction(const QString& objectName) {
    auto* host = qobject_cast<TTabbedPageHost*>(MainForm());
    if (!host)
        return nullptr;
    for (QAction* action : host->ActionList())
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

void SetParentFontAll(QWidget* control, bool useParentFont) {
    if (!control || !useParentFont)
        return;
    const QList<QWidget*> children = control->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Menus and controls that keep their own style (the dialogs' bold buttons) are left.
        if (qobject_cast<QMenu*>(child) || child->property("keepFont").toBool())
            continue;
        child->setFont(QFont());
    }
}

// ---- TTabbedPageHost ----

TTabbedPageHost::TTabbedPageHost(QWidget* parent, Qt::WindowFlags flags)
    : TPageHostBase(parent, flags) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setMovable(TabDragAllow);
    PageControl1->setDocumentMode(true);
    m_layout->addWidget(PageControl1, 1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        TPage* leaving = m_lastActive;
        m_lastActive = ActiveChildForm();
        // The change is always allowed: a page that fails to save on leaving still lets the
        // new page be entered (the failure is shown, as for any command).
        if (leaving && leaving != m_lastActive) {
            try {
                PageControl1Changing(leaving);
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        }
        PageControl1Change();
    });
}

TTabbedPageHost::~TTabbedPageHost() {
    // Pages save while the host is still whole.
    for (TPageSheet* sheet : PageControl1->findChildren<TPageSheet*>()) sheet->ReleaseChild();
}

void TTabbedPageHost::EnableTabs() {
    if (OnEnableTabs) {
        OnEnableTabs();
    } else {
        for (TPage* page : ChildForms()) page->EnableTab();
    }
    PageControl1->update();
}

bool TTabbedPageHost::DataValidateAllChildForms() {
    if (OnDataValidateAllChildForms)
        return OnDataValidateAllChildForms();
    for (TPage* page : ChildForms())
        if (!page->FormDataValidate())
            return false;
    return true;
}

void TTabbedPageHost::TransferDataFromForms() {
    if (OnTransferDataFromForms) {
        OnTransferDataFromForms();
        return;
    }
    for (TPage* page : ChildForms()) page->TransferDataFromForm();
}

void TTabbedPageHost::TransferDataToForms() {
    if (OnTransferDataToForms) {
        OnTransferDataToForms();
        return;
    }
    for (TPage* page : ChildForms()) page->TransferDataToForm();
}

void TTabbedPageHost::UpdateActiveChildForm() {
    if (OnUpdateActiveChildForm) {
        OnUpdateActiveChildForm();
        return;
    }
    if (TPage* page = ActiveChildForm()) {
        page->UpdateForm();
        page->setFocus();
    }
}

void TTabbedPageHost::UpdateActiveChildMenu() {
    if (OnUpdateActiveChildMenu) {
        OnUpdateActiveChildMenu();
        return;
    }
    auto* sheet = qobject_cast<TPageSheet*>(PageControl1->currentWidget());
    // A page that is going away has no commands to offer.
    if (sheet && sheet->ChildForm() && !sheet->Releasing())
        sheet->ChildForm()->UpdateMenu();
}

void TTabbedPageHost::UpdateMenu() {
    TPageHostBase::UpdateMenu();
    UpdateActiveChildMenu();
}

void TTabbedPageHost::UpdateAllChildForms() {
    if (OnUpdateAllChildForms) {
        OnUpdateAllChildForms();
        return;
    }
    for (TPage* page : ChildForms()) page->UpdateForm();
}

void TTabbedPageHost::FreeSheet(int index) {
    const QPointer<TPageSheet> sheet = qobject_cast<TPageSheet*>(PageControl1->widget(index));
    // A sheet whose page is saving goes when that save returns, not from a close it let run.
    if (!sheet || sheet->Releasing())
        return;
    sheet->ReleaseChild();
    if (!sheet)
        return;
    if (sheet->ChildForm() == m_lastActive)
        m_lastActive = nullptr;
    const bool blocked = PageControl1->blockSignals(true);
    PageControl1->removeTab(PageControl1->indexOf(sheet));
    PageControl1->blockSignals(blocked);
    delete sheet;
}

void TTabbedPageHost::CloseAllTabs() {
    for (int i = PageControl1->count() - 1; i >= 0; --i) FreeSheet(i);
    m_lastActive = nullptr;
    PageControl1->update();
    EnableControls();
    UpdateMenu();
}

void TTabbedPageHost::CloseCurrentTab() {
    const int index = PageControl1->currentIndex();
    if (index < 0)
        return;
    FreeSheet(index);
    if (index == PageControl1->count() && PageControl1->count() > 0)
        PageControl1->setCurrentIndex(PageControl1->count() - 1);
    // The tab that took the closed one's place is entered like any tab that becomes active
    // (the removal itself sends no change): contents, display, menu and focus.
    if (ActiveChildForm() && ActiveChildForm() != m_lastActive) {
        m_lastActive = ActiveChildForm();
        PageControl1Change();
    }
    m_lastActive = ActiveChildForm();
    SetHelpContext(PageControl1, HelpContextOf(ActiveChildForm()));
    PageControl1->update();
    UpdateMenu();
    EnableControls();
}

TPage* TTabbedPageHost::ActiveChildForm() const {
    auto* sheet = qobject_cast<TPageSheet*>(PageControl1->currentWidget());
    return sheet ? sheet->ChildForm() : nullptr;
}

QList<TPage*> TTabbedPageHost::ChildForms() const {
    QList<TPage*> pages;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto* sheet = qobject_cast<TPageSheet*>(PageControl1->widget(i)))
            if (sheet->ChildForm())
                pages << sheet->ChildForm();
    return pages;
}

int TTabbedPageHost::PageIndexByTag(int tag) const {
    for (int i = 0; i < PageControl1->count(); ++i)
        if (TagOf(PageControl1->widget(i)) == tag)
            return i;
    return -1;
}

void TTabbedPageHost::PostToActiveChild(int msg, quintptr wParam, qintptr lParam) {
    if (PageControl1->currentIndex() < 0)
        return;
    if (TPage* page = ActiveChildForm()) {
        PostQivMessage(page, msg, wParam, lParam);
        QCoreApplication::processEvents();
    }
}

void TTabbedPageHost::PostToAllChildren(int msg, quintptr wParam, qintptr lParam) {
    for (TPage* page : ChildForms()) {
        PostQivMessage(page, msg, wParam, lParam);
        QCoreApplication::processEvents();
    }
}

void TTabbedPageHost::PageControl1Changing(TPage*) {}

void TTabbedPageHost::PageControl1Change() {
    SetHelpContext(PageControl1, HelpContextOf(ActiveChildForm()));
}

void TTabbedPageHost::closeEvent(QCloseEvent* event) {
    FormSettingsSave();
    event->accept();
}

bool TTabbedPageHost::event(QEvent* event) {
    if (event->type() == TPageMessage::EventType()) {
        HostMessage(*static_cast<TPageMessage*>(event));
        return true;
    }
    return TPageHostBase::event(event);
}

void TTabbedPageHost::HostMessage(TPageMessage& m) {
    const int tag = static_cast<int>(m.WParam);
    // Only the status line's bars: a page may hold progress bars of its own.
    auto progressBar = [&]() -> QProgressBar* {
        for (TStatusLine* line : findChildren<TStatusLine*>())
            for (QProgressBar* bar : {line->PB1(), line->PB2()})
                if (TagOf(bar) == tag)
                    return bar;
        return nullptr;
    };
    auto statusLine = [&]() -> TStatusLine* {
        for (TStatusLine* line : findChildren<TStatusLine*>())
            if (TagOf(line) == tag)
                return line;
        return nullptr;
    };
    switch (m.Msg) {
        case qivmsg::EnableTabs:
            EnableTabs();
            break;
        case qivmsg::ExecuteByTag: {
            // The menu first; commands that live only in the action list (the row and table
            // commands reached through the pages' popup menus) are found there.
            QAction* action =
                MenuComponent() ? FindMenuAction(MenuComponent()->actions(), tag) : nullptr;
            if (!action)
                action = FindAction(ActionList(), tag);
            if (action && action->isEnabled() && action->isVisible()) {
                action->trigger();
                m.Result = 1;
            }
            break;
        }
        case qivmsg::EnableByTag:
        case qivmsg::ShowByTag: {
            QAction* action = FindAction(ActionList(), tag);
            if (!action && MenuComponent())
                action = FindMenuAction(MenuComponent()->actions(), tag);
            if (action) {
                if (m.Msg == qivmsg::EnableByTag)
                    action->setEnabled(m.LParam != 0);
                else
                    action->setVisible(m.LParam != 0);
                m.Result = 1;
            }
            break;
        }
        case qivmsg::ProgressPosition:
            if (QProgressBar* bar = progressBar())
                bar->setValue(static_cast<int>(m.LParam));
            break;
        case qivmsg::ProgressMax:
            if (QProgressBar* bar = progressBar())
                bar->setMaximum(static_cast<int>(m.LParam));
            break;
        case qivmsg::ProgressMin:
            if (QProgressBar* bar = progressBar())
                bar->setMinimum(static_cast<int>(m.LParam));
            break;
        case qivmsg::ProgressVisible:
            if (QProgressBar* bar = progressBar())
                bar->setVisible(m.LParam != 0);
            break;
        case qivmsg::StatusProgressPanel:
            if (TStatusLine* line = statusLine())
                line->PBPnl()->setVisible(m.LParam != 0);
            break;
        case qivmsg::StatusCaption:
            if (TStatusLine* line = statusLine())
                line->SetCaption(m.Text);
            break;
        case qivmsg::StatusVisible:
            if (TStatusLine* line = statusLine())
                line->setVisible(m.LParam != 0);
            break;
        case qivmsg::UpdateActiveChild:
            UpdateActiveChildForm();
            break;
        case qivmsg::UpdateCaption:
            UpdateFormCaption();
            break;
        case qivmsg::UpdateMenu:
            UpdateMenu();
            m.Result = 1;
            break;
        default:
            break;
    }
}
