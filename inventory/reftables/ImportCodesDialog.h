#pragma once
// The modal dialog "Import Reference Table Values": one page without a tab, and Close.
#include "shell/PageDialog.h"

class TImportCodesPage;

class TImportCodesDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TImportCodesDialog(QWidget* parent = nullptr);
    ~TImportCodesDialog() override;

    TImportCodesPage* Page() const { return m_page; }

protected:
private:
    TImportCodesPage* m_page = nullptr;
};

// Opens the dialog on the open inventory (nothing when none is open).
void RunImportRefsDialog();
