#pragma once

#include <QFontMetricsF>
#include <QString>

namespace kors {

// The line shortened with "..." to fit width, as QFontMetricsF::elidedText does. Only a line's
// first characters can ever show, so a megabyte-long text is measured by a prefix that already
// overflows instead of being shaped whole on every paint.
QString ElidedLine(const QFontMetricsF& metrics, const QString& line, qreal width);

}  // namespace kors
