/*
 * Reduces a page dialog to one page that can only be closed.
 */
#include "shell/ModalTools.h"

#include <QPushButton>
#include <QTabBar>

#include "shell/PageDialog.h"

void SetBoldFont(QWidget* widget) {
    // Changing a copy keeps the font's family and size.
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

void MakeCloseOnlyDialog(TPageDialog* dialog) {
    dialog->PageControl1->tabBar()->hide();
    dialog->btnOK->hide();
    dialog->btnReset->hide();
    dialog->btnCancel->setText(QStringLiteral("Close"));
    SetBoldFont(dialog->btnCancel);
}
