#pragma once
// The update checker's window: a thin layer over TUplatchRun. It shows the run's view, passes
// its buttons on, and closes when the run ends.
#include <QWidget>

#include "UplatchRun.h"
#include "UplatchShell.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TUplatchMainForm final : public QWidget {
    Q_OBJECT
public:
    explicit TUplatchMainForm(const TUplatchOptions& options, QWidget* parent = nullptr);
    ~TUplatchMainForm() override;

    TUplatchRun& Run() { return *m_run; }
    // The memo text as the run wrote it (with "\r\n" breaks).
    QString MemoText() const { return m_run->View().Memo; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildForm();
    void ShowView();

    uplshell::TShellDesktop m_desktop;
    TUplatchRun* m_run;
    bool m_centred = false;

    QWidget* m_statusPanel;
    QPlainTextEdit* m_statusText;
    QPushButton* m_viewDetailsButton;
    QProgressBar* m_activityBar;
    QLabel* m_percentLabel;
    QPushButton* m_installButton;
    QPushButton* m_downloadButton;
    QPushButton* m_cancelButton;
};
