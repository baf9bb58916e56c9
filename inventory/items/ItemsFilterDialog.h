#pragma once
// The modal dialog "Set / Clear Items Filter": one page of filter choices; OK rebuilds the items
// filter condition that the Items tab appends to its list query.
#include "shell/PageDialog.h"

class TItemsFilterPage;

class TItemsFilterDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TItemsFilterDialog(QWidget* parent = nullptr);
    ~TItemsFilterDialog() override;

    TItemsFilterPage* Page() const { return m_page; }

protected:
private:
    TItemsFilterPage* m_page = nullptr;
};

// Shows the dialog; true when the user pressed OK (ItemsFilterCondition has then been rebuilt).
bool RunItemsFilterDialog();
// Makes the Items tab's Set Filter command open this dialog.
void RegisterItemsFilter();
