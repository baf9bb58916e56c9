#include "shell/PageDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include "controls/DialogBackend.h"
#include "shell/PageMessages.h"

TPageDialog::TPageDialog(QWidget* parent)
    : TTabbedPageHost(parent ? parent : MainForm(), Qt::Dialog) {
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    PageControl1->setDocumentMode(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnReset = new QPushButton(QStringLiteral("&Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        button->setProperty("keepFont", true);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    btnOK->setDefault(true);
    m_layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { ConfirmOk(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Every dialog starts with Reset hidden, the main window's font and the main window as parent.
    btnReset->hide();
    if (MainForm())
        setFont(MainForm()->font());
}

TPageDialog::~TPageDialog() = default;

void TPageDialog::SetModalResult(int result) {
    m_modalResult = result;
    if (result != 0)
        close();
}

int TPageDialog::ShowModal() {
    m_modalResult = 0;
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
    hide();
    return m_modalResult == 0 ? mrCancel : m_modalResult;
}

bool TPageDialog::Execute() {
    CreateChildForms();
    SetParentFontAll(this, true);
    TransferDataToTransferRec();
    TransferDataToForms();
    EnableTabs();
    if (ShowModal() != mrOk)
        return false;
    TransferDataFromForms();
    TransferDataFromTransferRec();
    return true;
}

void TPageDialog::ConfirmOk() {
    if (DataValidateAllChildForms())
        SetModalResult(mrOk);
}

void TPageDialog::closeEvent(QCloseEvent* event) {
    if (m_modalResult == 0)
        m_modalResult = mrCancel;
    TTabbedPageHost::closeEvent(event);
    if (m_loop)
        m_loop->quit();
}

void TPageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnOK->isEnabled() &&
        btnOK->isVisible()) {
        ConfirmOk();
        return;
    }
    TTabbedPageHost::keyPressEvent(event);
}

void TPageDialog::HostMessage(TPageMessage& m) {
    switch (m.Msg) {
        case qivmsg::CancelEnable:
            btnCancel->setEnabled(m.LParam != 0);
            break;
        case qivmsg::OkEnable:
            btnOK->setEnabled(m.LParam != 0);
            break;
        case qivmsg::ResetEnable:
            btnReset->setEnabled(m.LParam != 0);
            break;
        default:
            TTabbedPageHost::HostMessage(m);
    }
}
