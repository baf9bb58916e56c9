#pragma once
// Keeping a restored window where the user can reach it: bounds saved on another screen layout
// or at another scale may lie off every screen, or be larger than the screen now is.
#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

// The frame rectangle frame placed on the given available screen areas: a frame mostly (more
// than half) outside all of them moves onto the nearest one (primary when equally near, or when
// none is given); one wider or taller than its area shrinks to fit and is moved inside it.
// A frame whose top (the title bar) is above its area moves down into it. Any other frame
// mostly on a screen stays as it is.
QRect FitOnScreens(const QRect& frame, const QList<QRect>& areas, const QRect& primary);

// Applies FitOnScreens to a top-level window's normal bounds with the screens' available
// geometry. A window not shown yet has no frame: its title bar and borders are estimated
// from the style. A maximized or full-screen window is left in that state.
void KeepWindowOnScreen(QWidget* window);
