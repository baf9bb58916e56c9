#pragma once
// Number text for the numeric edit and the pages: "." texts that read the same in every locale,
// and texts in the user's own decimal separator.
#include <QString>
#include <QtGlobal>
#include <stdexcept>
#include <string>

#include "platform/EConvertError.h"

// Reads a number written with "." or with the user's decimal separator (QLocale()).
// Throws EConvertError("Str2Float: <text> is not a valid floating point string") on failure.
long double Str2Float(const QString& text);

// General format with "." whatever the user's locale, up to 19 significant digits. A value that is
// exactly a double (as every value read from the database is) gets the shortest text that reads
// back to that double, so 2.3 shows as "2.3" and not as its 19-digit binary neighbour.
QString Float2Str(long double value);

// The user's own conversions (QLocale()'s decimal separator): general format with 15 significant
// digits, and the strict reading that accepts only that separator. Surrounding blanks are allowed.
QString FloatToStrLocal(long double value);
bool TextToFloatLocal(const QString& text, long double& value);

// Strict reading of a number written with "." (optional sign, digits, optional exponent).
// Out-of-range values fail.
bool TextToFloatC(const QString& text, long double& value);
// General format: `digits` significant digits, scientific notation ("1.5E-7", "1E20") when the
// exponent is below -5 or at least `layoutPrecision`.
QString FloatToGeneralText(long double value, int digits, int layoutPrecision,
                           const QString& decimalSeparator);

// A number typed or imported to be stored: "." or the user's decimal separator (as Str2Float
// reads it), surrounding blanks allowed, and only a value a double holds, so 1e309 is refused
// rather than stored as infinity. False for anything else; value is left alone then.
bool ReadStorableNumber(const QString& text, double& value);
// The Error box text for a number ReadStorableNumber refuses: the column, the text as typed and
// the accepted form.
QString UnreadableNumberMessage(const QString& field, const QString& text);
