/*
 * Builds the two cell editors of the rates grid and turns years and rates into text and back.
 * Display text is rounded and edit text keeps full precision, so the two must not be swapped. Each
 * reader writes its result only on success; on failure it fills the message and leaves the
 * caller's value alone.
 */
#include "reftables/RateText.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>

#include "controls/NumberEdit.h"
#include "controls/NumberText.h"

QWidget* NewYearEditor() {
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edtYear"));
    edit->setMaxLength(4);
    // An empty text also matches this pattern, so YearFromText is what turns an empty year away.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QWidget* NewRateEditor() {
    auto* edit = new TNumberEdit;
    edit->setObjectName(QStringLiteral("edtRate"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QString RateDisplayText(double rate) {
    // Rounded for reading: 2.3456 becomes "2.35". An edit started from this text would lose
    // digits.
    return QString::number(rate, 'f', 2);
}

QString RateEditText(double rate) {
    return Float2Str(static_cast<long double>(rate));
}

bool YearFromText(const QString& text, qint64& year, QString& message) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        message = QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value");
        return false;
    }
    year = value;
    return true;
}

bool RateFromText(const QString& text, double& rate, QString& message) {
    // As the numeric edit reads: "." or the user's own decimal separator.
    double value = 0;
    if (!ReadStorableNumber(text, value)) {
        message = UnreadableNumberMessage(QStringLiteral("RATE(%)"), text);
        return false;
    }
    if (!RateInRange(value)) {
        message = QStringLiteral("RATE(%): '") + text + QStringLiteral("' cannot be taken: ") +
                  RateRangeRule() + QStringLiteral(".\r\n\r\nType a rate such as 2.5 or -3.");
        return false;
    }
    rate = value;
    return true;
}

// NaN and the infinities are refused first; -99.99 passes, -100 does not.
bool RateInRange(double rate) {
    // Compounding takes the logarithm of 1 + rate / 100: nothing is left of a value at -100 %.
    return std::isfinite(rate) && rate > -100;
}

QString RateRangeRule() {
    return QStringLiteral("a rate must be above -100 %");
}
