/*
 * Prepares a dialog whose one page is made when the OnCreateChildForms callback set by the
 * constructor runs; until then m_page is null. RunConvertInventoryDialog holds the dialog as a
 * local for one run.
 */
#include "shell/DlgDBCnvrt.h"

#include "shell/PgDBCnvrt.h"
#include "shell/qivModalTools.h"

TDlgDBConvert::TDlgDBConvert(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgDBConvert"));
    setWindowTitle(QStringLiteral("Convert an Inventory to Version 2"));
    resize(680, 260);
    MakeCloseOnlyDialog(this);
    OnCreateChildForms = [this] { FormCreateChildForms(); };
}

TDlgDBConvert::~TDlgDBConvert() = default;

void TDlgDBConvert::FormCreateChildForms() {
    m_page = static_cast<TPgDBConvert*>(
        CreateChildInTab<TPgDBConvert>(PageControl1, nullptr, 0, QStringLiteral(" ")));
}

void RunConvertInventoryDialog() {
    TDlgDBConvert dialog;
    dialog.Execute();
}
