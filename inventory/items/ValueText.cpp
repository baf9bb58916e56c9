#include "items/ValueText.h"

#include <QLocale>

#include "controls/NumberText.h"

QString ValueDisplayText(double value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

QString ValueEditText(double value) {
    return Float2Str(static_cast<long double>(value));
}

double ValueFromText(const QString& text) {
    double value = 0;
    // Never infinity: the grid refuses such text before it gets here, the error is the last word.
    if (!ReadStorableNumber(text, value))
        throw EConvertError(UnreadableNumberMessage(QStringLiteral("VALUE"), text));
    return value;
}
