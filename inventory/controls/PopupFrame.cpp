#include "controls/PopupFrame.h"

#include <QtGlobal>

QPoint PopupTopLeft(const QRect& screen, const QRect& edit, const QSize& dialog,
                    const TPopupFrame& frame) {
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    int left = edit.x() + edit.width() / 2 - dialog.width() / 2;
    int top = edit.y() + edit.height();
    if (left + dialog.width() > screenRight)
        left = screenRight - dialog.width() -
               (frame.Sizeable ? 2 * frame.FrameWidth : frame.BorderWidth);
    if (top + dialog.height() > screenBottom)
        top = edit.y() - dialog.height() -
              (frame.Sizeable ? frame.TitleBarHeight + 2 * frame.FrameWidth : frame.BorderWidth);
    // A wide dialog under an edit at the left edge, or a tall one above an edit at the top,
    // would start off the screen: keep its title bar and left side reachable.
    return QPoint(qMax(left, screen.x()), qMax(top, screen.y()));
}
