/*
 * Builds a dialog of two stacked areas in one outer layout: an empty client layout on top and the
 * button panel beneath it. The border width is not stored apart; it is read from and written to
 * the margins of that outer layout.
 */
#include "controls/EditButtonPopup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEditButtonPopup* korEditBtnDlgBase = nullptr;

TEditButtonPopup::TEditButtonPopup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("korEditBtnDlgBase"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    m_client = new QVBoxLayout;
    m_client->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the spare height to the client area, so the panel keeps its own
    // height at the bottom.
    outer->addLayout(m_client, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setBackgroundRole(QPalette::Base);
    Panel1->setAutoFillBackground(true);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch(1);

    btnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnOK);

    // Escape answers Cancel through QDialog itself.
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps OK the default button even while Cancel has the focus.
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnCancel);
    outer->addWidget(Panel1);

    resize(200, 134);
}

int TEditButtonPopup::BorderWidth() const {
    // The four margins are set equal, so the left one stands for them.
    return layout()->contentsMargins().left();
}

void TEditButtonPopup::SetBorderWidth(int width) {
    layout()->setContentsMargins(width, width, width, width);
}
