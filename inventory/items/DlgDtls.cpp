/*
 * Shows one item record in a modal dialog with a single page and reports whether it was accepted.
 * RunItemDetailsDialog sets Record before Execute, since the page is created with that pointer.
 */
#include "items/DlgDtls.h"

#include <QPushButton>
#include <QTabBar>

#include "controls/korsDialogBackend.h"
#include "items/PgDtls.h"
#include "storage/qivTypes.h"

TDlgDetails::TDlgDetails(QWidget* parent) : TPgCtrlDialogext(parent) {
    setObjectName(QStringLiteral("DlgDetails"));
    setWindowTitle(QStringLiteral("Edit Item Details"));
    resize(620, 500);
    PageControl1->tabBar()->hide();
    btnReset->hide();
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    // Stored as a callback, not called here: Record is assigned only after the constructor has
    // finished.
    OnCreateChildForms = [this] { FormCreateChildForms(); };
}

TDlgDetails::~TDlgDetails() = default;

void TDlgDetails::FormCreateChildForms() {
    m_page = static_cast<TPgDetails*>(
        CreateChildInTab<TPgDetails>(PageControl1, Record, 0, QStringLiteral("Details")));
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

bool RunItemDetailsDialog(TItemsData* record, QObject* owner) {
    if (!record)
        return false;
    TDlgDetails dialog;
    dialog.Record = record;
    // If owner is destroyed while the dialog is open, the dialog ends with the cancel result.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &dialog,
                         [&dialog] { dialog.SetModalResult(mrCancel); });
    return dialog.Execute();
}
