/*
 * Runs the page that imports reference values as a modal window with Close as its one visible
 * button. RunImportRefsDialog builds the dialog on the stack once a database is connected. The
 * constructor only stores OnCreateChildForms, so Page() stays null until that callback has made
 * the page.
 */
#include "reftables/DlgImprtRefs.h"

#include <QPushButton>
#include <QTabBar>

#include "reftables/PgImprtRefs.h"
#include "storage/qivDB.h"

TDlgImportRefs::TDlgImportRefs(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgImportRefs"));
    setWindowTitle(QStringLiteral("Import Reference Table Values"));
    resize(640, 360);
    PageControl1->tabBar()->hide();
    btnOK->hide();
    btnReset->hide();
    btnCancel->setText(QStringLiteral("Close"));
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    OnCreateChildForms = [this] { PgCtrlBaseFormCreateChildForms(); };
}

TDlgImportRefs::~TDlgImportRefs() = default;

void TDlgImportRefs::PgCtrlBaseFormCreateChildForms() {
    // The cast holds because the template argument names the same class.
    m_page = static_cast<TPgImportRefs*>(
        CreateChildInTab<TPgImportRefs>(PageControl1, nullptr, 0, QStringLiteral(" ")));
    PageControl1->setCurrentIndex(0);
    SyncActivePage();
}

void RunImportRefsDialog() {
    TSQLite3Database* db = MainDB();
    if (!db || !db->IsConnected())
        return;
    TDlgImportRefs dialog;
    dialog.Execute();
}
