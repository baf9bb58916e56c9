/*
 * Builds the toolbar buttons for a page's row commands. A button is bound to the main window's
 * action of the given name if there is one and then follows that action; otherwise it has a text
 * of its own and posts its command tag to the page when clicked. Callers use IsBoundToAction to
 * tell the two kinds apart before setting a button's state themselves.
 */
#include "items/qivCmdButtons.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>

#include "shell/PgCtrlBaseFrm.h"
#include "shell/pgctrlfrmext.h"
#include "shell/qivMessages.h"

namespace {

// Null when the main form is of another class or has no action of that name; the caller treats
// both alike and falls back to a plain button.
QAction* MainWindowAction(const QString& name) {
    auto* host = qobject_cast<TPgCtrlFormext*>(MainForm());
    if (!host)
        return nullptr;
    for (QAction* action : host->ActionList())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

}  // namespace

QToolButton* AddCommandButton(QWidget* page, QToolBar* bar, const QString& objectName,
                              const QString& actionName, int tag, const QString& fallbackText) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // A click must not take the keyboard focus away from the grid or an open cell editor.
    button->setFocusPolicy(Qt::NoFocus);
    if (QAction* action = MainWindowAction(actionName)) {
        // The action keeps the button's caption, icon, hint and enabled state up to date.
        button->setDefaultAction(action);
    } else {
        button->setText(fallbackText);
        QObject::connect(button, &QToolButton::clicked, page, [page, tag] {
            // Pending events are handled before the click returns, not at the next turn of the
            // event loop.
            PostQivMessage(page, tag);
            QCoreApplication::processEvents();
        });
    }
    SetTag(button, tag);
    bar->addWidget(button);
    return button;
}

// Each button except the first has a separator directly before it. Code that hides a button
// together with the preceding separator relies on this layout.
TCommandButtons AddRowCommandButtons(QWidget* page, QToolBar* bar) {
    TCommandButtons b;
    b.btnRowAdd =
        AddCommandButton(page, bar, QStringLiteral("btnRowAdd"), QStringLiteral("actRowAdd"),
                         qivmsg::RowAdd, QStringLiteral("Row Add"));
    bar->addSeparator();
    b.btnRowDuplicate = AddCommandButton(page, bar, QStringLiteral("btnRowDuplicate"),
                                         QStringLiteral("actRowDuplicate"), qivmsg::RowDuplicate,
                                         QStringLiteral("Row Duplicate"));
    bar->addSeparator();
    b.btnRowDelete =
        AddCommandButton(page, bar, QStringLiteral("btnRowDelete"), QStringLiteral("actRowDelete"),
                         qivmsg::RowDelete, QStringLiteral("Row Delete"));
    bar->addSeparator();
    b.btnRowEdit =
        AddCommandButton(page, bar, QStringLiteral("btnRowEdit"), QStringLiteral("actRowEdit"),
                         qivmsg::RowEdit, QStringLiteral("Row Edit"));
    bar->addSeparator();
    b.btnSaveChanges =
        AddCommandButton(page, bar, QStringLiteral("btnSaveChanges"), QStringLiteral("actTblSave"),
                         qivmsg::Save, QStringLiteral("Save Table"));
    bar->addSeparator();
    b.btnRefresh =
        AddCommandButton(page, bar, QStringLiteral("btnRefresh"), QStringLiteral("actTblRefresh"),
                         qivmsg::Refresh, QStringLiteral("Refresh Table"));
    bar->addSeparator();
    b.btnSetFilter = AddCommandButton(page, bar, QStringLiteral("btnSetFilter"),
                                      QStringLiteral("actSetTblFilter"), qivmsg::SetFilter,
                                      QStringLiteral("Set Items Filter"));
    return b;
}

// Accepts null and answers false for it.
bool IsBoundToAction(const QToolButton* button) {
    return button && button->defaultAction() != nullptr;
}

// The hint belongs to this button alone; the action keeps its own. For a bound button each call
// adds another connection that lasts as long as the button, and since they run in the order they
// were made, the latest hint wins.
void SetCommandButtonHint(QToolButton* button, const QString& hint) {
    button->setToolTip(hint);
    if (QAction* action = button->defaultAction())
        // The button copies its action's hint on every change of the action; put ours back.
        QObject::connect(action, &QAction::changed, button,
                         [button, hint] { button->setToolTip(hint); });
}
