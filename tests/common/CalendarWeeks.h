#pragma once
// Whether the calendar popup shows its weekday header and all six weeks whole, judged on a grab
// of the popup as the user sees it.
#include <QCalendarWidget>
#include <QDialog>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTableView>

// The first row of the month grid (0 = weekday header, 1 to 6 = the weeks) that is cut, off the
// popup, lower than its text or painted empty, with why; "" when every row is whole.
inline QString CalendarRowCut(QDialog* popup) {
    auto* calendar = popup->findChild<QCalendarWidget*>(QStringLiteral("CalendarLite1"));
    auto* view = calendar
                     ? calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))
                     : nullptr;
    if (!view)
        return QStringLiteral("no month grid");
    if (view->model()->rowCount() != 7)
        return QStringLiteral("%1 rows in the grid").arg(view->model()->rowCount());
    const QImage shot = popup->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect shown =
        QRect(view->viewport()->mapTo(popup, QPoint(0, 0)), view->viewport()->size()) &
        popup->rect();
    const int textHeight = QFontMetrics(view->font()).height();
    for (int row = 0; row < 7; ++row) {
        const QRect cells(view->viewport()->mapTo(popup, QPoint(0, view->rowViewportPosition(row))),
                          QSize(view->viewport()->width(), view->rowHeight(row)));
        if (!shown.contains(cells))
            return QStringLiteral("row %1 is outside the popup's visible grid").arg(row);
        if (cells.height() < textHeight)
            return QStringLiteral("row %1 is %2 high for text %3 high")
                .arg(row)
                .arg(cells.height())
                .arg(textHeight);
        // The row's digits or day names are painted: beside its background colour it holds a
        // good number of pixels of another.
        QHash<QRgb, int> colours;
        const QRect pixels(
            QPoint(int(cells.left() * ratio), int(cells.top() * ratio)),
            QPoint(int((cells.right() + 1) * ratio) - 1, int((cells.bottom() + 1) * ratio) - 1));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) ++colours[shot.pixel(x, y)];
        int background = 0;
        for (int count : colours) background = qMax(background, count);
        const int painted = int(pixels.width()) * int(pixels.height()) - background;
        if (painted < 20 * ratio * ratio)
            return QStringLiteral("row %1 is painted empty").arg(row);
    }
    return QString();
}
