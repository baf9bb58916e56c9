#pragma once
// Where an edit's popup dialog goes: centred under the edit, moved left at the screen's right
// edge, above the edit when there is no room below, and never off the screen's top-left.
#include <QPoint>
#include <QRect>
#include <QSize>

struct TPopupFrame {
    bool Sizeable = true;    // title bar and sizeable frame, or no frame at all
    int TitleBarHeight = 0;  // sizeable only
    int FrameWidth = 8;      // sizeable only
    int BorderWidth = 2;     // frameless only: the dialog's own border
};

// The position for the dialog's frame. `screen` is the available screen area, `edit` the edit's
// rectangle in screen coordinates and `dialog` the dialog's client size.
QPoint PopupTopLeft(const QRect& screen, const QRect& edit, const QSize& dialog,
                    const TPopupFrame& frame);
