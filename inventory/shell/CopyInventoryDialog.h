#pragma once
// The modal dialog "Copy an Inventory" (copy or back up an inventory with its folders).
#include "shell/PageDialog.h"

class TCopyInventoryPage;

class TCopyInventoryDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TCopyInventoryDialog(QWidget* parent = nullptr);
    ~TCopyInventoryDialog() override;

    TCopyInventoryPage* Page() const { return m_page; }

protected:
private:
    TCopyInventoryPage* m_page = nullptr;
};

void RunCopyInventoryDialog();
