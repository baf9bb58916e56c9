#pragma once
// Tool buttons bound to the main window's row and table actions: each button shows its action
// and runs it. Without a main window (a page on its own) a button posts its command to the page.
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

// Adds a button named objectName with the command tag to bar, bound to the main window's action
// named actionName. fallbackText captions the plain button.
QToolButton* AddCommandButton(QWidget* page, QToolBar* bar, const QString& objectName,
                              const QString& actionName, int tag, const QString& fallbackText);

// The toolbar of the list pages: the seven row and table buttons, in their order, separated by
// separators. Pages derive from it beside their form class.
class TRowCommandBar {
public:
    QToolBar* ToolBar1 = nullptr;
    QToolButton* btnRowAdd = nullptr;
    QToolButton* btnRowDuplicate = nullptr;
    QToolButton* btnRowDelete = nullptr;
    QToolButton* btnRowEdit = nullptr;
    QToolButton* btnSaveChanges = nullptr;
    QToolButton* btnRefresh = nullptr;
    QToolButton* btnSetFilter = nullptr;

protected:
    // Builds ToolBar1 and its buttons as children of page, which receives their commands.
    void CreateRowCommandBar(QWidget* page);
};

// Gives the button a hint of its own that outlasts the updates of its action.
void SetCommandButtonHint(QToolButton* button, const QString& hint);

// True when the button is bound to a main window action (not a plain fallback button).
bool IsBoundToAction(const QToolButton* button);
