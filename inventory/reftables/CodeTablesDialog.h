#pragma once
// The modal dialog "Edit Reference Tables": one tab per code table and one for the yearly
// escalation rates. Its actions send the row and table commands to the page of the active tab.
#include <QList>

#include "shell/PageDialog.h"

class QAction;
class TCodeTablePage;

class TCodeTablesDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TCodeTablesDialog(QWidget* parent = nullptr);
    ~TCodeTablesDialog() override;

    QAction* actRowAdd;
    QAction* actRowDelete;
    QAction* actRowDuplicate;
    QAction* actTblRefresh;
    QAction* actTblSave;
    QAction* actCloseCurrentTab;

    QList<QAction*> ActionList() const override { return m_actions; }
    // The page of the tab, nullptr when the tab has none.
    TCodeTablePage* RefPage(int index) const;
    TCodeTablePage* ActiveRefPage() const;

    // True when the dialog may close: every page saved, or the user accepts losing the edits.
    bool FormCloseQuery();
    void CloseKeepingEdits() override;

protected:
    void PageLeaving(TPage* leaving) override;
    void PageEntered() override;
    bool CanClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* MakeAction(const char* name, const char* caption, int tag, const QKeySequence& key);

    QList<QAction*> m_actions;
};

// Opens the dialog on the open inventory (nothing when none is open); the reference lists are
// reloaded before and after. True when it was closed with OK.
bool RunReferenceTablesDialog();
