/*
 * Shows the items filter choices in a modal dialog with a single page. No record passes through
 * it, so callers learn only whether it was accepted. RegisterItemsFilter has to run before
 * ItemsFilterDialog can open it.
 */
#include "items/DlgFltrItms.h"

#include <QPushButton>
#include <QTabBar>

#include "items/PgFltrItms2.h"
#include "items/PgItms.h"

TDlgFltrItems::TDlgFltrItems(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgFltrItems"));
    setWindowTitle(QStringLiteral("Set / Clear Items Filter"));
    resize(760, 680);
    PageControl1->tabBar()->hide();
    btnReset->hide();
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    OnCreateChildForms = [this] { FormCreateChildForms(); };
}

TDlgFltrItems::~TDlgFltrItems() = default;

void TDlgFltrItems::FormCreateChildForms() {
    // The page works on the program-wide filter state itself: no transfer record.
    m_page = static_cast<TPgFltrItems2*>(
        CreateChildInTab<TPgFltrItems2>(PageControl1, nullptr, 0, QStringLiteral(" ")));
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

bool RunItemsFilterDialog() {
    TDlgFltrItems dialog;
    return dialog.Execute();
}

// Other code opens the dialog through the ItemsFilterDialog hook and so needs no knowledge of this
// class. Each call builds a fresh dialog.
void RegisterItemsFilter() {
    ItemsFilterDialog = [] { return RunItemsFilterDialog(); };
}
