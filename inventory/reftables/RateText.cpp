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
    long double value = 0;
    if ((!TextToFloatC(text, value) && !TextToFloatLocal(text, value)) ||
        !std::isfinite(static_cast<double>(value))) {
        message =
            QStringLiteral("'") + text + QStringLiteral("' is not a valid floating point value");
        return false;
    }
    rate = static_cast<double>(value);
    return true;
}
