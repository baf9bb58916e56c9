/*
 * Declares a dialog that holds one page, whose pointer is null until CreateChildForms has run, and
 * a function that shows the dialog.
 */
#pragma once
// The modal dialog "Convert an Inventory to Version 2".
#include "shell/PageDialog.h"

class TConvertInventoryPage;

class TConvertInventoryDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TConvertInventoryDialog(QWidget* parent = nullptr);
    ~TConvertInventoryDialog() override;

    TConvertInventoryPage* Page() const { return m_page; }

protected:
private:
    TConvertInventoryPage* m_page = nullptr;
};

void RunConvertInventoryDialog();
