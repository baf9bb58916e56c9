#include "controls/ElidedLine.h"

#include <algorithm>

namespace kors {

namespace {
// Far more characters than any line of a page or a screen holds.
constexpr int MeasuredPrefix = 4096;

// Whether the line surely fits without being shaped: Latin-1 characters only (any text font
// holds them, so no wider fallback font comes in) and its length times the widest glyph's
// advance within the width. Most texts of a report or a grid are such short lines.
bool SurelyFits(const QFontMetricsF& metrics, const QString& line, qreal width) {
    if (line.size() * metrics.maxWidth() > width)
        return false;
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
}

}  // namespace

QString ElidedLine(const QFontMetricsF& metrics, const QString& line, qreal width) {
    if (SurelyFits(metrics, line, width))
        return line;
    if (line.size() > MeasuredPrefix) {
        // Eliding keeps the longest start that fits, so an overflowing prefix gives the same
        // line as the whole text. A prefix that fits (zero-width marks) falls through.
        const QString prefix = line.left(MeasuredPrefix);
        if (metrics.horizontalAdvance(prefix) > width)
            return metrics.elidedText(prefix, Qt::ElideRight, width);
    }
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    return metrics.elidedText(line, Qt::ElideRight, width);
}

}  // namespace kors
