// Date texts in the short date formats of a few locales: any text reads as a date or as none,
// and a date it reads, written back, reads as the same date (within the two-digit-year window).
#include <QLocale>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "controls/ShortDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Japanese, QLocale::Japan),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    if (size == 0)
        return 0;
    const QLocale& locale = locales[data[0] % 4];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QDate date = ShortTextToDate(text, locale);
    // A two-digit year in the format reads back only within its hundred-year window.
    const int year = QDate::currentDate().year();
    const bool inWindow = date.year() >= year - 50 && date.year() <= year + 49;
    if (date.isValid() && inWindow &&
        ShortTextToDate(DateToShortText(date, locale), locale) != date)
        std::abort();
    return 0;
}
