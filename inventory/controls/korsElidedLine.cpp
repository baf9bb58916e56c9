#include "controls/korsElidedLine.h"

namespace kors {

namespace {
// Far more characters than any line of a page or a screen holds.
constexpr int MeasuredPrefix = 4096;
}  // namespace

QString ElidedLine(const QFontMetricsF& metrics, const QString& line, qreal width) {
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
