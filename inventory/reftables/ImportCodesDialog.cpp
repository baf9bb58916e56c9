/*
 * Hosts the import page in a modal dialog whose remaining button reads Close, because the import
 * is started from the page itself. RunImportRefsDialog opens it only on a connected database. The
 * page exists once CreateChildForms has run, and Page() returns null before that.
 */
#include "reftables/ImportCodesDialog.h"

#include <QPushButton>
#include <QTabBar>

#include "reftables/ImportCodesPage.h"
#include "storage/InventoryDatabase.h"

TImportCodesDialog::TImportCodesDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgImportRefs"));
    setWindowTitle(QStringLiteral("Import Reference Table Values"));
    resize(640, 360);
    // There is a single page, so a tab to switch with would serve no purpose.
    PageControl1->tabBar()->hide();
    btnOK->hide();
    btnReset->hide();
    btnCancel->setText(QStringLiteral("Close"));
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
}

TImportCodesDialog::~TImportCodesDialog() = default;

void TImportCodesDialog::CreateChildForms() {
    m_page = static_cast<TImportCodesPage*>(
        PageControl1->CreatePage<TImportCodesPage>(0, QStringLiteral(" ")));
    PageControl1->setCurrentIndex(0);
    PageControl1->SyncActivePage();
}

void RunImportRefsDialog() {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return;
    TImportCodesDialog dialog;
    dialog.Execute();
}
