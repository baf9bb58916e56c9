/*
 * Declares a dialog that keeps a pointer to its one page, null until FormCreateChildForms has run,
 * and a function that shows it.
 */
#pragma once
// The modal dialog "Convert an Inventory to Version 2".
#include "shell/pgctrldlgext.h"

class TPgDBConvert;

class TDlgDBConvert : public TPgCtrlDialogext {
    Q_OBJECT

public:
    explicit TDlgDBConvert(QWidget* parent = nullptr);
    ~TDlgDBConvert() override;

    TPgDBConvert* Page() const { return m_page; }

protected:
    void FormCreateChildForms();

private:
    TPgDBConvert* m_page = nullptr;
};

void RunConvertInventoryDialog();
