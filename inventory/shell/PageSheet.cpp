/*
 * Ties a page to its tab and gives it one chance to save before it goes. The sheet finds its tab
 * by looking itself up, so moved tabs need no bookkeeping.
 */
#include "shell/PageSheet.h"

#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/Page.h"

TPageSheet::TPageSheet(QTabWidget* pageControl, int tag)
    : QWidget(pageControl), m_pageControl(pageControl) {
    SetTag(this, tag);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TPageSheet::~TPageSheet() {
    // Runs before QWidget deletes the children, while the page still exists.
    ReleaseChild();
}

void TPageSheet::SetChildForm(TPage* child) {
    m_child = child;
}

int TPageSheet::Tag() const {
    return TagOf(this);
}

int TPageSheet::TabIndex() const {
    // Also -1 once the sheet has been removed from the tabs.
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
    // Set before the page saves, so a nested call returns at once and a failed save is not
    // repeated.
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
