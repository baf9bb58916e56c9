/*
 * Sets up a dialog whose only content is one page, created in CreateChildForms rather than in the
 * constructor. RunCopyInventoryDialog owns the dialog as a local, so each call starts with a fresh
 * page.
 */
#include "shell/CopyInventoryDialog.h"

#include "shell/CopyInventoryPage.h"
#include "shell/ModalTools.h"

TCopyInventoryDialog::TCopyInventoryDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDBCopy"));
    setWindowTitle(QStringLiteral("Copy an Inventory"));
    resize(720, 300);
    MakeCloseOnlyDialog(this);
}

TCopyInventoryDialog::~TCopyInventoryDialog() = default;

void TCopyInventoryDialog::CreateChildForms() {
    m_page = static_cast<TCopyInventoryPage*>(
        PageControl1->CreatePage<TCopyInventoryPage>(0, QStringLiteral(" ")));
}

void RunCopyInventoryDialog() {
    TCopyInventoryDialog dialog;
    dialog.Execute();
}
