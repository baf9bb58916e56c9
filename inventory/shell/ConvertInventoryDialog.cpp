#include "shell/ConvertInventoryDialog.h"

#include "shell/ConvertInventoryPage.h"
#include "shell/ModalTools.h"

TConvertInventoryDialog::TConvertInventoryDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDBConvert"));
    setWindowTitle(QStringLiteral("Convert an Inventory to Version 2"));
    resize(680, 260);
    MakeCloseOnlyDialog(this);
    OnCreateChildForms = [this] { FormCreateChildForms(); };
}

TConvertInventoryDialog::~TConvertInventoryDialog() = default;

void TConvertInventoryDialog::FormCreateChildForms() {
    m_page = static_cast<TConvertInventoryPage*>(
        CreateChildInTab<TConvertInventoryPage>(PageControl1, nullptr, 0, QStringLiteral(" ")));
}

void RunConvertInventoryDialog() {
    TConvertInventoryDialog dialog;
    dialog.Execute();
}
