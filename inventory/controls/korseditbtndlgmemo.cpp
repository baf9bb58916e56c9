/*
 * Builds a popup dialog whose client area is given one plain-text editor.
 */
#include "controls/korseditbtndlgmemo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TkorEditBtnDlgMemo* korEditBtnDlgMemo = nullptr;

TkorEditBtnDlgMemo::TkorEditBtnDlgMemo(QWidget* parent) : TkorEditBtnDlgBase(parent) {
    setObjectName(QStringLiteral("korEditBtnDlgMemo"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ClientLayout()->addWidget(Memo);
    // Typing can start at once when the dialog opens.
    Memo->setFocus();
}
