// Number texts typed by the user or read from files: Str2Float and the strict readers. A value
// as the program keeps it (a double), written back with Float2Str, reads back the same.
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "controls/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        // A comma locale exercises the separator replacement.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return true;
    }();
    (void)once;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    long double value = 0;
    try {
        // What the program keeps is a double (the database's REAL); its text reads back to it.
        const double kept = double(Str2Float(text));
        if (std::isfinite(kept) && double(Str2Float(Float2Str(kept))) != kept)
            std::abort();
    } catch (const EConvertError&) {
    }
    if (TextToFloatC(text, value))
        FloatToStrLocal(value);
    if (TextToFloatLocal(text, value))
        FloatToGeneralText(value, 15, 15, QStringLiteral(","));
    return 0;
}
