#pragma once
// The popup dialog of the edit-with-button: OK and Cancel on a bottom panel, the rest of the
// client area for the editor of the kinds built on it.
#include <QDialog>

class QFrame;
class QPushButton;
class QVBoxLayout;

class TEditButtonPopup : public QDialog {
    Q_OBJECT
public:
    explicit TEditButtonPopup(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Used when placing a sizeable dialog: its title-bar height and frame width.
    int TitleBarHeight = 0;
    int FrameWidth = 0;

    // The space kept free around the client area (2 when designed).
    int BorderWidth() const;
    void SetBorderWidth(int width);

protected:
    // The client area above the panel, where descendants put their editor.
    QVBoxLayout* ClientLayout() const { return m_client; }

private:
    QVBoxLayout* m_client = nullptr;
};

// The base dialog while it is shown, else null.
extern TEditButtonPopup* korEditBtnDlgBase;
