/*
 * Converts between stored colour integers and QColor: negative values pick a palette role by their
 * low byte, others hold red in the lowest byte.
 */
#include "controls/StoredColors.h"

#include <QApplication>
#include <QPalette>

namespace kors {

QColor ToQColor(int32_t colour) {
    if (colour < 0) {
        const QPalette pal = QApplication::palette();
        switch (colour & 0xFF) {
            case 5:
                return pal.color(QPalette::Base);
            case 8:
                return pal.color(QPalette::Text);
            case 15:
                return pal.color(QPalette::Button);
            case 22:
                return pal.color(QPalette::Midlight);
            case 13:
                return pal.color(QPalette::Highlight);
            case 14:
                return pal.color(QPalette::HighlightedText);
            default:
                return pal.color(QPalette::Window);
        }
    }
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int32_t FromQColor(const QColor& c) {
    // Alpha is dropped and the result is never negative, so a palette colour stored this way
    // becomes a fixed one.
    return static_cast<int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace kors
