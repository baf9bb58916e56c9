#pragma once
// The memo popup: long text edited in a multi-line box.
#include "controls/korseditbtndlgbase.h"

class QPlainTextEdit;

class TkorEditBtnDlgMemo : public TkorEditBtnDlgBase {
    Q_OBJECT
public:
    explicit TkorEditBtnDlgMemo(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
};

// The memo dialog while it is shown, else null.
extern TkorEditBtnDlgMemo* korEditBtnDlgMemo;
