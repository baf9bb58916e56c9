#pragma once
// The modal dialog "Copy an Inventory" (copy or back up an inventory with its folders).
#include "shell/pgctrldlgext.h"

class TPgDBCopy;

class TDlgDBCopy : public TPgCtrlDialogext {
    Q_OBJECT

public:
    explicit TDlgDBCopy(QWidget* parent = nullptr);
    ~TDlgDBCopy() override;

    TPgDBCopy* Page() const { return m_page; }

protected:
    void PgCtrlBaseFormCreateChildForms();

private:
    TPgDBCopy* m_page = nullptr;
};

void RunCopyInventoryDialog();
