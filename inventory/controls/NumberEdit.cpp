#include "controls/NumberEdit.h"

#include <QLocale>

#include "controls/Beep.h"

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    // Every key typed stays in the text, a comma or a letter too: a keystroke dropped unseen
    // turns "1,5" into 15. Text that is no number beeps here; whoever stores the value refuses
    // it with a message (ReadStorableNumber). Text set by the program is not checked: only what
    // the user types.
    connect(this, &QLineEdit::textEdited, this, &TNumberEdit::CheckTypedText);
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
