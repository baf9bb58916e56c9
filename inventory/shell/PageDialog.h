#pragma once
// The modal dialog host: pages in tabs above OK, Reset and Cancel, run by one sequence:
// create pages, fill them from the transfer record, show, and on OK write everything back.
#include "shell/TabbedPageHost.h"

class QPushButton;
class QEventLoop;

class TPageDialog : public TTabbedPageHost {
    Q_OBJECT

public:
    explicit TPageDialog(QWidget* parent = nullptr);
    ~TPageDialog() override;

    QPushButton* btnOK;
    QPushButton* btnReset;
    QPushButton* btnCancel;

    // Shows the dialog modally and gives mrOk or mrCancel.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    // Steps 2 to 5 of the dialog sequence; true when the user confirmed with OK.
    bool Execute();
    // OK: closes with mrOk once every page accepts its data; a page that refuses keeps the
    // dialog open (it has told the user why).
    void ConfirmOk();

protected:
    void HostMessage(TPageMessage& message) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_modalResult = 0;
    QEventLoop* m_loop = nullptr;
};
