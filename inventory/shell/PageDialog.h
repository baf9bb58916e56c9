#pragma once
// The modal dialog host: pages in tabs above OK, Reset and Cancel, run by one sequence: create
// the pages, fill them from the transfer record, run the dialog, and on OK write everything back.
#include <QDialog>

#include "shell/PageTabs.h"

class QAction;
class QPushButton;
class QVBoxLayout;

class TPageDialog : public QDialog {
    Q_OBJECT

public:
    explicit TPageDialog(QWidget* parent = nullptr);
    ~TPageDialog() override;

    TPageTabs* PageControl1;
    QPushButton* btnOK;
    QPushButton* btnReset;
    QPushButton* btnCancel;

    TPage* ActiveChildForm() const { return PageControl1->ActivePage(); }
    QList<TPage*> ChildForms() const { return PageControl1->Pages(); }

    // mrOk or mrCancel once the dialog has closed; 0 while it runs.
    int ModalResult() const { return m_modalResult; }
    // Closes the dialog with mrOk or mrCancel (when it may close).
    void SetModalResult(int result);

    // The dialog sequence; true when the user confirmed with OK.
    bool Execute();
    // OK: closes with mrOk once every page accepts its data; a page that refuses keeps the
    // dialog open (it has told the user why).
    void ConfirmOk();

    // The dialog's own commands, found by tag by its pages' tool buttons.
    virtual QList<QAction*> ActionList() const { return {}; }

    // Every way out first hands an open cell editor's value to its page; a refused value keeps
    // the dialog open.
    void done(int result) override;

    // The program is ending while the dialog is open: it closes keeping what the user entered
    // where its OK (or its own close) keeps it. By default as Cancel.
    virtual void CloseKeepingEdits();
    // A dialog has closed but the code that ran it has not yet taken its result.
    static bool AnyFinishing();

    // Creates the pages (the sequence does this first; tests that show a dialog without
    // running it do too).
    virtual void CreateChildForms() {}

protected:
    virtual void TransferDataToTransferRec() {}
    virtual void TransferDataFromTransferRec() {}
    // Whether the dialog may close now (asked before every close).
    virtual bool CanClose() { return true; }
    virtual void PageLeaving(TPage* /*leaving*/) {}
    virtual void PageEntered() {}
    void keyPressEvent(QKeyEvent* event) override;

    QVBoxLayout* m_layout;

private:
    int m_modalResult = 0;
};
