#include "controls/NumberEdit.h"

#include <QKeyEvent>
#include <QLocale>

#include "controls/Beep.h"

namespace {

bool isNumberChar(QChar ch, const QString& decimalSeparator) {
    if (ch.unicode() >= '0' && ch.unicode() <= '9')
        return true;
    switch (ch.unicode()) {
        case '+':
        case '-':
        case 'E':
        case 'e':
            return true;
        default:
            return decimalSeparator == QString(ch);
    }
}

}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    // Text set by the program is not checked: only what the user types.
    connect(this, &QLineEdit::textEdited, this, &TNumberEdit::CheckTypedText);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl shortcuts (select all, copy, paste, ...) insert nothing; the edit handles them.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const QString separator = QLocale().decimalPoint();
    for (QChar ch : typed) {
        if (ch.category() == QChar::Other_Control)
            continue;  // backspace, delete and the like
        if (!isNumberChar(ch, separator)) {
            KorsBeep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNumberEdit::CheckTypedText(const QString& text) {
    if (text.isEmpty())
        return;
    const QString separator = QLocale().decimalPoint();
    // An unfinished number: a lone sign or separator, or an exponent or sign still to be followed.
    if (text.size() == 1 &&
        (text == QLatin1String("+") || text == QLatin1String("-") || text == separator))
        return;
    if (text.size() >= 2) {
        const QChar last = text.back();
        if (last == QLatin1Char('+') || last == QLatin1Char('-') || last == QLatin1Char('E') ||
            last == QLatin1Char('e'))
            return;
    }
    long double value = 0;
    if (!TextToFloatLocal(text, value)) {
        KorsBeep();
        return;
    }
    if (value < m_min || value > m_max) {
        CustomMsgDlg(QStringLiteral("Error"),
                     QStringLiteral("Value not in the Range:") + QLatin1Char('\n') +
                         FloatToStrLocal(m_min) + QStringLiteral(" to ") + FloatToStrLocal(m_max) +
                         QLatin1Char('.'),
                     mtError, {mrOk}, mrOk, 0);
    }
}
