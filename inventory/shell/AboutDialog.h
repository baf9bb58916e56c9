#pragma once
// The about box: the program's icon, name, version and the publisher's contact block.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit TAboutDialog(QWidget* parent = nullptr);
    ~TAboutDialog() override;

    QLabel* appIcon;
    QTextEdit* CommentsMemo;
    QPushButton* btnOK;

    // The memo's text: name with the trademark sign, version, contact block.
    static QString CommentsText();

protected:
    void FormCreate();
    void OKButtonClick();
    bool event(QEvent* event) override;
};

// Shows the about box modally, centred on the main window.
void RunAboutBox();
