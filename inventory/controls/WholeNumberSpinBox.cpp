/*
 * Works out the text each printable key would produce and hands the key to QSpinBox only when that
 * text passes; otherwise the key is swallowed and an error box explains the accepted form.
 */
#include "controls/WholeNumberSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "controls/CustomMessageBox.h"

TWholeNumberSpinBox::TWholeNumberSpinBox(const QString& field, QWidget* parent)
    : QSpinBox(parent), m_field(field) {}

void TWholeNumberSpinBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && !typed.front().isNull() &&
                           typed.front().category() != QChar::Other_Control &&
                           !(event->modifiers() & Qt::ControlModifier);
    if (!printable) {
        QSpinBox::keyPressEvent(event);
        return;
    }
    // The text the key would give, as the edit would insert it.
    const QLineEdit* edit = lineEdit();
    QString text = edit->text();
    int at = edit->cursorPosition();
    // Typing replaces the selection: with 02 selected in 2023, the key 1 gives 213.
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    }
    text.insert(at, typed);
    bool whole = !text.isEmpty();
    // toInt alone would accept a sign, as in -5 or +5.
    for (QChar ch : text) whole = whole && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    bool read = false;
    const int value = text.toInt(&read);
    // The minimum is not tested, since a number is typed from its first digit: 2 must pass on the
    // way to 2023.
    if (whole && read && value <= maximum()) {
        QSpinBox::keyPressEvent(event);
        return;
    }
    event->accept();
    CustomMsgDlg(
        QStringLiteral("Error"),
        m_field + QStringLiteral(": '") + text +
            QStringLiteral("' is not a whole number from %1 to %2.\r\n\r\n")
                .arg(minimum())
                .arg(maximum()) +
            QStringLiteral("Type digits only, from %1 to %2.").arg(minimum()).arg(maximum()),
        mtError, {mrOk}, mrOk, 0);
}
