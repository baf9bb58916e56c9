#pragma once
// The modal dialog "Set / Clear Items Filter": one page of filter choices; OK rebuilds the items
// filter condition that the Items tab appends to its list query.
#include "shell/pgctrldlgext.h"

class TPgFltrItems2;

class TDlgFltrItems : public TPgCtrlDialogext {
    Q_OBJECT

public:
    explicit TDlgFltrItems(QWidget* parent = nullptr);
    ~TDlgFltrItems() override;

    TPgFltrItems2* Page() const { return m_page; }

protected:
    void FormCreateChildForms();

private:
    TPgFltrItems2* m_page = nullptr;
};

// Shows the dialog; true when the user pressed OK (ItemsFilterCondition has then been rebuilt).
bool RunItemsFilterDialog();
// Makes the Items tab's Set Filter command open this dialog.
void RegisterItemsFilter();
