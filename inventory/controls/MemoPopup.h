#pragma once
// The memo popup: long text edited in a multi-line box.
#include "controls/EditButtonPopup.h"

class QPlainTextEdit;

class TMemoPopup : public TEditButtonPopup {
    Q_OBJECT
public:
    explicit TMemoPopup(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
};

// The memo dialog while it is shown, else null.
extern TMemoPopup* korEditBtnDlgMemo;
