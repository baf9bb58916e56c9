/*
 * Builds a popup around a multi-line text box, which the popup owns as its child and which takes
 * the focus at once.
 */
#include "controls/MemoPopup.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TMemoPopup* korEditBtnDlgMemo = nullptr;

TMemoPopup::TMemoPopup(QWidget* parent) : TEditButtonPopup(parent) {
    setObjectName(QStringLiteral("korEditBtnDlgMemo"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ClientLayout()->addWidget(Memo);
    Memo->setFocus();
}
