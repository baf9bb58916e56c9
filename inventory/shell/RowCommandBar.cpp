/*
 * Builds the row and table toolbar and the single buttons in it. AddCommandButton ties a button to
 * a main window action when MainFormAction finds one, and otherwise wires the click to the page's
 * RunCommand with the button's tag. CreateRowCommandBar feeds it from a table, and
 * SetCommandButtonHint works on the action bound there, so it belongs after the button is made.
 */
#include "shell/RowCommandBar.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "shell/CommandTags.h"
#include "shell/Page.h"
#include "shell/TabbedPageHost.h"

QToolButton* AddCommandButton(QWidget* page, QToolBar* bar, const QString& objectName,
                              const QString& actionName, int tag, const QString& fallbackText) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (QAction* action = MainFormAction(actionName)) {
        // The action keeps the button's caption, icon, hint and enabled state up to date.
        button->setDefaultAction(action);
    } else {
        button->setText(fallbackText);
        // page is the context object, so the connection ends when the page is destroyed and the
        // lambda never holds a dangling pointer. A widget that is no TPage makes the click do
        // nothing.
        QObject::connect(button, &QToolButton::clicked, page, [page, tag] {
            if (auto* target = qobject_cast<TPage*>(page))
                target->RunCommand(tag);
        });
    }
    SetTag(button, tag);
    bar->addWidget(button);
    return button;
}

void TRowCommandBar::CreateRowCommandBar(QWidget* page) {
    ToolBar1 = new QToolBar(page);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    // Each entry refers to the button member itself, so the loop assigns btnRowAdd and the others
    // through the table.
    const struct {
        QToolButton*& Button;
        const char* Name;
        const char* Action;
        int Tag;
        const char* Text;
    } buttons[] = {
        {btnRowAdd, "btnRowAdd", "actRowAdd", commandtag::RowAdd, "Row Add"},
        {btnRowDuplicate, "btnRowDuplicate", "actRowDuplicate", commandtag::RowDuplicate,
         "Row Duplicate"},
        {btnRowDelete, "btnRowDelete", "actRowDelete", commandtag::RowDelete, "Row Delete"},
        {btnRowEdit, "btnRowEdit", "actRowEdit", commandtag::RowEdit, "Row Edit"},
        {btnSaveChanges, "btnSaveChanges", "actTblSave", commandtag::Save, "Save Table"},
        {btnRefresh, "btnRefresh", "actTblRefresh", commandtag::Refresh, "Refresh Table"},
        {btnSetFilter, "btnSetFilter", "actSetTblFilter", commandtag::SetFilter,
         "Set Items Filter"},
    };
    for (const auto& b : buttons) {
        // b refers into the array, so its address tells the first entry apart: seven buttons get
        // six separators.
        if (&b != buttons)
            ToolBar1->addSeparator();
        b.Button =
            AddCommandButton(page, ToolBar1, QString::fromLatin1(b.Name),
                             QString::fromLatin1(b.Action), b.Tag, QString::fromLatin1(b.Text));
    }
}

bool IsBoundToAction(const QToolButton* button) {
    return button && button->defaultAction() != nullptr;
}

void SetCommandButtonHint(QToolButton* button, const QString& hint) {
    button->setToolTip(hint);
    // With no default action the tooltip set above simply stays. Slots run in the order they were
    // connected, so after a second call the later hint wins.
    if (QAction* action = button->defaultAction())
        // The button copies its action's hint on every change of the action; put ours back.
        QObject::connect(action, &QAction::changed, button,
                         [button, hint] { button->setToolTip(hint); });
}
