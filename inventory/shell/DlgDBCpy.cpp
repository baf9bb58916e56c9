/*
 * Sets up a dialog and leaves the making of its single page to the OnCreateChildForms callback,
 * which fills m_page. RunCopyInventoryDialog creates the dialog on the stack, so nothing of it
 * outlives the call.
 */
#include "shell/DlgDBCpy.h"

#include "shell/PgDBCpy.h"
#include "shell/qivModalTools.h"

TDlgDBCopy::TDlgDBCopy(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgDBCopy"));
    setWindowTitle(QStringLiteral("Copy an Inventory"));
    resize(720, 300);
    MakeCloseOnlyDialog(this);
    OnCreateChildForms = [this] { PgCtrlBaseFormCreateChildForms(); };
}

TDlgDBCopy::~TDlgDBCopy() = default;

void TDlgDBCopy::PgCtrlBaseFormCreateChildForms() {
    m_page = static_cast<TPgDBCopy*>(
        CreateChildInTab<TPgDBCopy>(PageControl1, nullptr, 0, QStringLiteral(" ")));
}

void RunCopyInventoryDialog() {
    TDlgDBCopy dialog;
    dialog.Execute();
}
