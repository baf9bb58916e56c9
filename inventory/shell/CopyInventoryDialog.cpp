#include "shell/CopyInventoryDialog.h"

#include "shell/CopyInventoryPage.h"
#include "shell/ModalTools.h"

TCopyInventoryDialog::TCopyInventoryDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDBCopy"));
    setWindowTitle(QStringLiteral("Copy an Inventory"));
    resize(720, 300);
    MakeCloseOnlyDialog(this);
    OnCreateChildForms = [this] { PgCtrlBaseFormCreateChildForms(); };
}

TCopyInventoryDialog::~TCopyInventoryDialog() = default;

void TCopyInventoryDialog::PgCtrlBaseFormCreateChildForms() {
    m_page = static_cast<TCopyInventoryPage*>(
        CreateChildInTab<TCopyInventoryPage>(PageControl1, nullptr, 0, QStringLiteral(" ")));
}

void RunCopyInventoryDialog() {
    TCopyInventoryDialog dialog;
    dialog.Execute();
}
