#pragma once
// A multi-line notes field among the other fields of a form: Tab and Shift+Tab move on as in
// every other field, Enter goes to the form (its default button) as in a one-line edit, and
// Shift+Enter or Ctrl+Enter starts a new line. It shows a frame in the highlight colour while it
// has the focus, so that a keyboard user sees where typing goes.
#include <QPlainTextEdit>

class TFormNotesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TFormNotesEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The widget's own paint (its frame; the text is the viewport's).
    bool event(QEvent* event) override;

private:
    void ShowFocusFrame(bool shown);
};
