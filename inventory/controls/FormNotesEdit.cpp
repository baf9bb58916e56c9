#include "controls/FormNotesEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegion>

namespace {

// Wide enough to be seen at a glance at any scale, inside the field's own frame.
constexpr int kFocusFrameWidth = 2;

}  // namespace

TFormNotesEdit::TFormNotesEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TFormNotesEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool forward =
            event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(forward);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
        if (!isReadOnly())
            insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Left to the form: a dialog presses its default button, as from any one-line field.
    event->ignore();
}

void TFormNotesEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    ShowFocusFrame(true);
}

void TFormNotesEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    ShowFocusFrame(false);
}

void TFormNotesEdit::ShowFocusFrame(bool shown) {
    // The frame is drawn over the viewport's edge, kept free of text by the margins.
    const int margin = shown ? kFocusFrameWidth : 0;
    setViewportMargins(margin, margin, margin, margin);
    update();
}

bool TFormNotesEdit::event(QEvent* event) {
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        // The band the margins keep free around the text, in the highlight colour.
        const QRect text = viewport()->geometry();
        const QRect outer =
            text.adjusted(-kFocusFrameWidth, -kFocusFrameWidth, kFocusFrameWidth, kFocusFrameWidth);
        QPainter painter(this);
        painter.setClipRegion(QRegion(outer).subtracted(QRegion(text)));
        painter.fillRect(outer, palette().color(QPalette::Highlight));
    }
    return handled;
}
