/*
 * Wraps the filter page in a modal dialog. Each run builds a new dialog on the stack and returns
 * the result of Execute, and RegisterItemsFilter puts that call into a hook, so the code that
 * opens it needs no dialog type.
 */
#include "items/ItemsFilterDialog.h"

#include <QPushButton>
#include <QTabBar>

#include "items/ItemsFilterPage.h"
#include "items/ItemsPage.h"

TItemsFilterDialog::TItemsFilterDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgFltrItems"));
    setWindowTitle(QStringLiteral("Set / Clear Items Filter"));
    resize(760, 680);
    // There is one page, so a tab strip would offer no choice.
    PageControl1->tabBar()->hide();
    btnReset->hide();
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
}

TItemsFilterDialog::~TItemsFilterDialog() = default;

void TItemsFilterDialog::CreateChildForms() {
    // The page works on the program-wide filter state itself: no transfer record.
    m_page = static_cast<TItemsFilterPage*>(
        PageControl1->CreatePage<TItemsFilterPage>(0, QStringLiteral(" ")));
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

bool RunItemsFilterDialog() {
    TItemsFilterDialog dialog;
    return dialog.Execute();
}

void RegisterItemsFilter() {
    ItemsFilterDialog = [] { return RunItemsFilterDialog(); };
}
