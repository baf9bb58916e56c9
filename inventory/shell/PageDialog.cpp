/*
 * Runs a modal dialog around a set of tabbed pages. Execute moves data from the owner's record to
 * the pages, waits in exec, and moves it back only after acceptance. Buttons, keys and
 * CloseKeepingEdits go through SetModalResult to done, the one place that can still refuse to
 * close. Running dialogs are kept in a shared list that AnyFinishing reads.
 */
#include "shell/PageDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/DialogBackend.h"
#include "shell/TabbedPageHost.h"

namespace {

// The dialogs inside Execute, the innermost last.
QList<QPointer<TPageDialog>> g_running;

}  // namespace

TPageDialog::TPageDialog(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
    setWindowModality(Qt::ApplicationModal);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    PageControl1 = new TPageTabs(this);
    PageControl1->setDocumentMode(false);
    m_layout->addWidget(PageControl1, 1);
    connect(PageControl1, &TPageTabs::PageLeaving, this,
            [this](TPage* page) { PageLeaving(page); });
    connect(PageControl1, &TPageTabs::PageEntered, this, [this] { PageEntered(); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnReset = new QPushButton(QStringLiteral("&Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        // SetParentFontAll skips widgets with this property, so Execute leaves the button fonts
        // alone.
        button->setProperty("keepFont", true);
        // Without this, a focused Reset or Cancel would take over as the default button from OK.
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

TPageDialog::~TPageDialog() {
    // Pages save while the dialog is still whole.
    PageControl1->ReleaseAll();
}

// Zero is ignored, and a value other than mrOk or zero counts as Cancel.
void TPageDialog::SetModalResult(int result) {
    if (result == mrOk)
        done(QDialog::Accepted);
    else if (result != 0)
        done(QDialog::Rejected);
}

// QDialog's reject and close end up here too. Editors are committed first, so CanClose judges the
// data with the last typed value in it.
void TPageDialog::done(int result) {
    if (!PageControl1->CommitOpenEditors())
        return;
    if (!CanClose())
        return;
    m_modalResult = result == QDialog::Accepted ? mrOk : mrCancel;
    QDialog::done(result);
}

bool TPageDialog::Execute() {
    // The order matters: the font pass and the transfers need existing pages, and the record must
    // be filled before the pages read it.
    CreateChildForms();
    SetParentFontAll(this, true);
    TransferDataToTransferRec();
    PageControl1->TransferToPages();
    PageControl1->EnableTabs();
    m_modalResult = 0;
    g_running << this;
    int result = QDialog::Rejected;
    try {
        result = exec();
    } catch (...) {
        g_running.removeAll(this);
        throw;
    }
    g_running.removeAll(this);
    if (result != QDialog::Accepted)
        return false;
    // The reverse of the way in: pages write to the record first, then the record goes back to its
    // owner.
    PageControl1->TransferFromPages();
    TransferDataFromTransferRec();
    return true;
}

void TPageDialog::CloseKeepingEdits() {
    SetModalResult(mrCancel);
}

// A dialog stays listed until its exec returns. One that is hidden but still listed has closed
// while exec is held up, for instance by an inner dialog's event loop.
bool TPageDialog::AnyFinishing() {
    for (const QPointer<TPageDialog>& dialog : g_running)
        if (dialog && !dialog->isVisible())
            return true;
    return false;
}

void TPageDialog::ConfirmOk() {
    if (PageControl1->ValidateAll())
        SetModalResult(mrOk);
}

void TPageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return;
    }
    // With OK disabled or hidden the key goes to QDialog instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnOK->isEnabled() &&
        btnOK->isVisible()) {
        ConfirmOk();
        return;
    }
    QDialog::keyPressEvent(event);
}
