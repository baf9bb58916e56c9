#pragma once
// The modal dialog "Copy an Inventory" (copy or back up an inventory with its folders).
#include "shell/PageDialog.h"

class TCopyInventoryPage;

class TCopyInventoryDialog : public TPageDialog {
    Q_OBJECT

public:
    explicit TCopyInventoryDialog(QWidget* parent = nullptr);
    ~TCopyInventoryDialog() override;

    TCopyInventoryPage* Page() const { return m_page; }

protected:
    void PgCtrlBaseFormCreateChildForms();

private:
    TCopyInventoryPage* m_page = nullptr;
};

void RunCopyInventoryDialog();
