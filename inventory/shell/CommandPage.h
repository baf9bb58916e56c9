#pragma once
// The page most pages derive from: adds the popup menu of row and tab commands, which follows
// the main window's actions each time it pops up.
#include "shell/Page.h"

class QMenu;
class QAction;

class TCommandPage : public TPage {
    Q_OBJECT

public:
    TCommandPage(QWidget* owner, const TPageParams& params = TPageParams());

    void ReleaseChild() override;

    QMenu* PopupMenu() const { return m_popup; }
    // Copies captions, shortcuts, hints, icons and states from the main window's actions.
    void RefreshPopupMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* AddItem(const QString& objectName, int tag);
    QMenu* m_popup;
    QAction* m_rowEdit;
};
