#pragma once
// The modal dialog "Edit Item Details": one page showing every field of an item record.
#include "shell/PageDialog.h"

struct TItemsData;
class TDetailsPage;

class TDetailsDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TDetailsDialog(QWidget* parent = nullptr);
    ~TDetailsDialog() override;

    // The record the page edits in place (the dialog's transfer record).
    TItemsData* Record = nullptr;
    TDetailsPage* Page() const { return m_page; }
    // The program is ending: the fields are kept as OK keeps them (a refused field keeps the
    // dialog open and says why).
    void CloseKeepingEdits() override { ConfirmOk(); }

private:
    TDetailsPage* m_page = nullptr;
};

// Shows the dialog on record; true when the user pressed OK (the record then holds the edited
// values), false on Cancel (the record is unchanged). When owner is given and goes away while
// the dialog is open, the dialog closes as if cancelled.
bool RunItemDetailsDialog(TItemsData* record, QObject* owner = nullptr);
