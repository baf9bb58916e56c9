/*
 * Converts between text and floating-point numbers, either with a plain dot or with the user's
 * decimal separator. Reading turns the separator into a dot, checks the whole text against one
 * pattern and parses it in the classic locale. Writing rounds to a number of significant digits,
 * then lays them out in plain or exponent form. The readers that return a bool leave the caller's
 * value untouched on failure, while Str2Float throws.
 */
#include "controls/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

QString userDecimalSeparator() {
    return QLocale().decimalPoint();
}

// Digits and decimal exponent of |value| rounded to `digits` significant digits, trailing zeros
// removed: 1500 with 4 digits gives ("15", 3).
void decimalDigits(long double value, int digits, QString& mantissa, int& exponent) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Precision counts the digits after the point, hence one less. The exponent is read after
    // rounding, so 9.996 with 3 digits becomes 1.00e+01 and gives ("1", 1).
    out << std::scientific << std::setprecision(digits - 1) << std::fabs(value);
    const QString text = QString::fromStdString(out.str());  // "1.500e+03"
    const int e = text.indexOf(QLatin1Char('e'));
    mantissa = text.left(e);
    mantissa.remove(QLatin1Char('.'));
    exponent = text.mid(e + 1).toInt();
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
}

// The fewest significant digits that read back to the same double.
int shortestDigitsForDouble(double value) {
    for (int digits = 1; digits < 17; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::scientific << std::setprecision(digits - 1) << value;
        std::istringstream in(out.str());
        in.imbue(std::locale::classic());
        double back = 0;
        in >> back;
        if (!in.fail() && back == value)
            return digits;
    }
    // 17 significant digits are enough to tell any two IEEE doubles apart, so this needs no trial.
    return 17;
}

}  // namespace

bool TextToFloatC(const QString& text, long double& value) {
    // The stream alone would stop at the first odd character and accept "12abc" as 12, so the
    // pattern must match the whole text. "5." and ".5" pass, a lone "." does not.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    std::istringstream in(text.trimmed().toStdString());
    in.imbue(std::locale::classic());
    long double result = 0;
    in >> result;
    if (in.fail() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

bool TextToFloatLocal(const QString& text, long double& value) {
    const QString separator = userDecimalSeparator();
    QString cText = text;
    if (separator != QLatin1String(".")) {
        // Where the separator is a comma, "1.5" is refused here, although Str2Float reads it as
        // 1.5.
        if (cText.contains(QLatin1Char('.')))
            return false;
        cText.replace(separator, QStringLiteral("."));
    }
    return TextToFloatC(cText, value);
}

QString FloatToGeneralText(long double value, int digits, int layoutPrecision,
                           const QString& decimalSeparator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero too, which is therefore written without a sign.
    if (value == 0)
        return QStringLiteral("0");

    QString mantissa;
    int exponent = 0;
    decimalDigits(value, digits, mantissa, exponent);
    QString result = value < 0 ? QStringLiteral("-") : QString();
    // Plain form covers exponents from -5 up to layoutPrecision - 1: 0.00001 stays plain, 0.000001
    // becomes 1E-6, and with a precision of 15, 1E15 is the first large value in exponent form.
    if (exponent < -5 || exponent >= layoutPrecision) {
        result += mantissa.left(1);
        if (mantissa.size() > 1)
            result += decimalSeparator + mantissa.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // For 0.0015 the mantissa is "15" and the exponent -3, so two zeros go between the
        // separator and the digits.
        result += QLatin1Char('0') + decimalSeparator + QString(-exponent - 1, QLatin1Char('0')) +
                  mantissa;
    } else {
        // 1500 arrives as "15" with exponent 3: four integer digits, so two zeros are appended.
        // 123.45 arrives as "12345" with exponent 2 and is split after three digits.
        const int integerDigits = exponent + 1;
        if (mantissa.size() <= integerDigits) {
            result += mantissa + QString(integerDigits - mantissa.size(), QLatin1Char('0'));
        } else {
            result += mantissa.left(integerDigits) + decimalSeparator + mantissa.mid(integerDigits);
        }
    }
    return result;
}

long double Str2Float(const QString& text) {
    const QString separator = userDecimalSeparator();
    QString cText = text;
    // Dots already in the text are kept, so the user's separator and a dot are both accepted.
    if (separator != QLatin1String("."))
        cText.replace(separator, QStringLiteral("."));
    long double value = 0;
    if (!TextToFloatC(cText, value))
        throw EConvertError(QStringLiteral("Str2Float: ") + text +
                            QStringLiteral(" is not a valid floating point string"));
    return value;
}

QString Float2Str(long double value) {
    int digits = 19;
    // A value that fits a double exactly gets the fewest digits that read back the same, so the
    // double 0.1 gives "0.1" and not the digits of its binary error.
    if (std::isfinite(value) && static_cast<long double>(static_cast<double>(value)) == value)
        digits = shortestDigitsForDouble(static_cast<double>(value));
    return FloatToGeneralText(value, digits, 19, QStringLiteral("."));
}

QString FloatToStrLocal(long double value) {
    return FloatToGeneralText(value, 15, 15, userDecimalSeparator());
}

bool ReadStorableNumber(const QString& text, double& value) {
    long double read = 0;
    try {
        read = Str2Float(text);
    } catch (const EConvertError&) {
        return false;
    }
    // Where long double is wider than double, 1E400 parses but becomes infinite when narrowed, so
    // finiteness is checked again.
    const double stored = static_cast<double>(read);
    if (!std::isfinite(stored))
        return false;
    value = stored;
    return true;
}

QString UnreadableNumberMessage(const QString& field, const QString& text) {
    return field + QStringLiteral(": '") + text +
           QStringLiteral("' is not a number that can be stored.\r\n\r\n") +
           QStringLiteral(
               "Type the number with \".\" as decimal point and no thousands separator, for "
               "example 1234.56 or -0.5 (at most 1E308).");
}
