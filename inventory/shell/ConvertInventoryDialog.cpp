/*
 * Builds a small dialog around a single page that does the real work. RunConvertInventoryDialog
 * keeps the dialog on the stack, so it is destroyed, together with its page, when that function
 * returns.
 */
#include "shell/ConvertInventoryDialog.h"

#include "shell/ConvertInventoryPage.h"
#include "shell/ModalTools.h"

TConvertInventoryDialog::TConvertInventoryDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDBConvert"));
    setWindowTitle(QStringLiteral("Convert an Inventory to Version 2"));
    resize(680, 260);
    MakeCloseOnlyDialog(this);
}

TConvertInventoryDialog::~TConvertInventoryDialog() = default;

void TConvertInventoryDialog::CreateChildForms() {
    m_page = static_cast<TConvertInventoryPage*>(
        PageControl1->CreatePage<TConvertInventoryPage>(0, QStringLiteral(" ")));
}

void RunConvertInventoryDialog() {
    TConvertInventoryDialog dialog;
    dialog.Execute();
}
