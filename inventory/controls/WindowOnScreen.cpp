#include "controls/WindowOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <limits>

namespace {

qint64 Area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Distance from a point to a rectangle (0 inside), squared.
qint64 DistanceSquared(const QPoint& p, const QRect& r) {
    const qint64 dx = p.x() < r.left()    ? r.left() - p.x()
                      : p.x() > r.right() ? p.x() - r.right()
                                          : 0;
    const qint64 dy = p.y() < r.top()      ? r.top() - p.y()
                      : p.y() > r.bottom() ? p.y() - r.bottom()
                                           : 0;
    return dx * dx + dy * dy;
}

// Left/top of a span of length size placed inside [low, low + room): as near to start as fits.
int Inside(int start, int size, int low, int room) {
    return qBound(low, start, low + qMax(0, room - size));
}

}  // namespace

QRect FitOnScreens(const QRect& frame, const QList<QRect>& areas, const QRect& primary) {
    QList<QRect> usable;
    for (const QRect& area : areas)
        if (!area.isEmpty())
            usable << area;
    if (usable.isEmpty() && !primary.isEmpty())
        usable << primary;
    if (usable.isEmpty() || frame.isEmpty())
        return frame;

    // The area showing most of the frame; when that is less than half, the nearest one.
    const QRect* target = nullptr;
    qint64 shown = 0;
    for (const QRect& area : usable) {
        const qint64 a = Area(area.intersected(frame));
        if (a > shown) {
            shown = a;
            target = &area;
        }
    }
    const bool mostlyOutside = shown * 2 < Area(frame);
    if (mostlyOutside) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (const QRect& area : usable) {
            const qint64 d = DistanceSquared(frame.center(), area);
            if (d < best || (d == best && area == primary)) {
                best = d;
                target = &area;
            }
        }
    }
    const QRect& area = *target;
    const bool tooLarge = frame.width() > area.width() || frame.height() > area.height();
    // The title bar is what the window is moved by: it must not be above the screen.
    const bool titleHidden = frame.top() < area.top();
    if (!mostlyOutside && !tooLarge && !titleHidden)
        return frame;
    const int w = qMin(frame.width(), area.width());
    const int h = qMin(frame.height(), area.height());
    return QRect(Inside(frame.left(), w, area.left(), area.width()),
                 Inside(frame.top(), h, area.top(), area.height()), w, h);
}

void KeepWindowOnScreen(QWidget* window) {
    if (window == nullptr || !window->isWindow() || window->isMaximized() ||
        window->isFullScreen() || window->isMinimized())
        return;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const QRect primary = primaryScreen ? primaryScreen->availableGeometry() : QRect();

    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                   outer.right() - client.right(), outer.bottom() - client.bottom());
    if (!window->isVisible()) {
        // Not mapped yet, so the window manager has not said what it adds: its decoration as
        // the style would draw it.
        const QStyle* style = window->style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        frame = QMargins(border, title + border, border, border);
    }
    const QRect framed = client.marginsAdded(frame);
    const QRect fitted = FitOnScreens(framed, areas, primary);
    if (fitted != framed)
        window->setGeometry(fitted.marginsRemoved(frame));
}
