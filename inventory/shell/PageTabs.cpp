#include "shell/PageTabs.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>

#include "controls/DataGrid.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Help.h"
#include "shell/Settings.h"
#include "storage/ChangesElsewhere.h"

namespace {

int g_sheetCounter = 0;

// Hands the value of every cell editor open below widget to its page; false at the first one
// the page refused (it stays open).
bool CommitEditorsIn(const QWidget* widget) {
    for (TDataGrid* grid : widget->findChildren<TDataGrid*>())
        if (grid->EditorMode() && !grid->SetEditorMode(false))
            return false;
    return true;
}

}  // namespace

TPageTabs::TPageTabs(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PageControl1"));
    setMovable(true);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, [this](int) { ActiveTabChanged(); });
}

TPageTabs::~TPageTabs() {
    ReleaseAll();
}

void TPageTabs::ActiveTabChanged() {
    TPage* leaving = m_lastActive;
    m_lastActive = ActivePage();
    // The change is always allowed: a page that fails to save on leaving still lets the new
    // page be entered (the failure is shown, as for any command).
    if (leaving && leaving != m_lastActive) {
        try {
            Q_EMIT PageLeaving(leaving);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    SetHelpContext(this, HelpContextOf(ActivePage()));
    // The page entered shows its rows as they now are in the file, when another program saved.
    if (RefreshCleanRecords())
        RepaintAllGrids();
    Q_EMIT PageEntered();
}

void RepaintAllGrids() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TDataGrid* grid : top->findChildren<TDataGrid*>()) grid->viewport()->update();
}

TPage* TPageTabs::CreatePage(const TPageFactory& factory, int tag, const QString& caption) {
    ++g_sheetCounter;
    auto* sheet = new TPageSheet(this, tag);
    sheet->setObjectName(QStringLiteral("Sheet%1").arg(g_sheetCounter));
    const bool blocked = blockSignals(true);
    addTab(sheet, caption);
    blockSignals(blocked);
    try {
        TPage* page = factory(sheet);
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
        page->show();
        return page;
    } catch (...) {
        // The tab stays, empty; the failure is not reported.
        sheet->SetChildForm(nullptr);
        return nullptr;
    }
}

TPage* TPageTabs::ActivePage() const {
    auto* sheet = qobject_cast<TPageSheet*>(currentWidget());
    return sheet ? sheet->ChildForm() : nullptr;
}

QList<TPage*> TPageTabs::Pages() const {
    QList<TPage*> pages;
    for (int i = 0; i < count(); ++i)
        if (auto* sheet = qobject_cast<TPageSheet*>(widget(i)))
            if (sheet->ChildForm())
                pages << sheet->ChildForm();
    return pages;
}

int TPageTabs::IndexOfTag(int tag) const {
    for (int i = 0; i < count(); ++i)
        if (TagOf(widget(i)) == tag)
            return i;
    return -1;
}

bool TPageTabs::ValidateAll() const {
    for (TPage* page : Pages())
        if (!page->FormDataValidate())
            return false;
    return true;
}

void TPageTabs::TransferToPages() const {
    for (TPage* page : Pages()) page->TransferDataToForm();
}

void TPageTabs::TransferFromPages() const {
    for (TPage* page : Pages()) page->TransferDataFromForm();
}

void TPageTabs::EnableTabs() {
    for (TPage* page : Pages())
        if (TPageSheet* sheet = page->Sheet())
            sheet->SetTabEnabled(sheet->isEnabled());
    update();
}

void TPageTabs::UpdateAll() const {
    for (TPage* page : Pages()) page->UpdateForm();
}

void TPageTabs::UpdateActiveMenu() const {
    auto* sheet = qobject_cast<TPageSheet*>(currentWidget());
    if (sheet && sheet->ChildForm() && !sheet->Releasing())
        sheet->ChildForm()->UpdateMenu();
}

bool TPageTabs::CommitOpenEditors() const {
    return CommitEditorsIn(this);
}

bool TPageTabs::SaveBeforeClose() const {
    if (!QivPrefs.SaveChangesOnClose)
        return true;
    bool saved = true;
    for (TPage* page : Pages()) {
        if (page->NoUnsavedChanges)
            continue;
        try {
            page->FormDataSave();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        saved = saved && page->NoUnsavedChanges;
    }
    return saved;
}

bool TPageTabs::SavedForClose() {
    if (SaveBeforeClose()) {
        m_saveFailedAtClose = false;
        return true;
    }
    if (!m_saveFailedAtClose) {
        m_saveFailedAtClose = true;
        return false;
    }
    if (AskConfirm(QStringLiteral("Quit without saving?"), mrNo) != mrYes)
        return false;
    m_saveFailedAtClose = false;
    for (TPage* page : Pages()) page->NoUnsavedChanges = true;
    return true;
}

bool TPageTabs::FreeSheet(int index) {
    const QPointer<TPageSheet> sheet = qobject_cast<TPageSheet*>(widget(index));
    // A sheet whose page is saving goes when that save returns, not from a close it let run.
    if (!sheet || sheet->Releasing())
        return false;
    // What is being typed in a cell belongs to the page's last save (a value the page refuses
    // has been told and goes with it).
    CommitEditorsIn(sheet);
    if (!sheet)
        return false;
    sheet->ReleaseChild();
    if (!sheet)
        return false;
    if (sheet->ChildForm() == m_lastActive)
        m_lastActive = nullptr;
    const bool blocked = blockSignals(true);
    removeTab(indexOf(sheet));
    blockSignals(blocked);
    delete sheet;
    return true;
}

void TPageTabs::CloseAll() {
    for (int i = count() - 1; i >= 0; --i) FreeSheet(i);
    m_lastActive = nullptr;
    update();
}

void TPageTabs::CloseCurrent() {
    const int index = currentIndex();
    if (index < 0)
        return;
    FreeSheet(index);
    if (index == count() && count() > 0)
        setCurrentIndex(count() - 1);
    // The tab that took the closed one's place is entered like any tab that becomes active
    // (the removal itself sends no change): contents, display, menu and focus.
    const bool entered = ActivePage() && ActivePage() != m_lastActive;
    m_lastActive = ActivePage();
    SetHelpContext(this, HelpContextOf(ActivePage()));
    if (entered)
        Q_EMIT PageEntered();
    update();
}

void TPageTabs::ReleaseAll() {
    for (TPageSheet* sheet : findChildren<TPageSheet*>()) sheet->ReleaseChild();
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
