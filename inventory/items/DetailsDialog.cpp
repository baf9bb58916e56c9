#include "items/DetailsDialog.h"

#include <QPushButton>
#include <QTabBar>

#include "controls/DialogBackend.h"
#include "items/DetailsPage.h"
#include "storage/RecordTypes.h"

TDetailsDialog::TDetailsDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDetails"));
    setWindowTitle(QStringLiteral("Edit Item Details"));
    resize(620, 500);
    PageControl1->tabBar()->hide();
    // With its tab bar hidden the tab control has nothing to take the focus with: Tab goes from
    // the last field straight to the buttons.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    btnReset->hide();
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
}

TDetailsDialog::~TDetailsDialog() = default;

void TDetailsDialog::CreateChildForms() {
    m_page = static_cast<TDetailsPage*>(
        PageControl1->CreatePage<TDetailsPage>(0, QStringLiteral("Details"), Record));
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

bool RunItemDetailsDialog(TItemsData* record, QObject* owner) {
    if (!record)
        return false;
    TDetailsDialog dialog;
    dialog.Record = record;
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &dialog,
                         [&dialog] { dialog.SetModalResult(mrCancel); });
    return dialog.Execute();
}
