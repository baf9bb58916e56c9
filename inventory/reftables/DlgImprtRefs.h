#pragma once
// The modal dialog "Import Reference Table Values": one page without a tab, and Close.
#include "shell/pgctrldlgext.h"

class TPgImportRefs;

class TDlgImportRefs : public TPgCtrlDialogext {
    Q_OBJECT

public:
    explicit TDlgImportRefs(QWidget* parent = nullptr);
    ~TDlgImportRefs() override;

    TPgImportRefs* Page() const { return m_page; }

protected:
    void PgCtrlBaseFormCreateChildForms();

private:
    TPgImportRefs* m_page = nullptr;
};

// Opens the dialog on the open inventory (nothing when none is open).
void RunImportRefsDialog();
