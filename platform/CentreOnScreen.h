#pragma once

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace kelmora {

// The frame the desktop puts round a window: the real one once the window is shown, before
// that the one the layouts were drawn with (8-pixel edges and a 30-pixel title bar), which is
// as large as desktops' frames come at their scale.
QMargins WindowFrame(const QWidget* window);

// Keeps a window within the available area of `screen`, its frame counted: its size, its
// minimum size and, when it has one, its fixed size are cut to what the area holds. A
// window that fits keeps its sizes, so at a scale where the layout fits nothing changes; at a
// high scale factor on a small screen the window shrinks rather than reach past the edges.
void FitToScreen(QWidget* window, const QScreen* screen);

// Fits a window to the screen its owner is on (its own screen when it has no owner) and
// places its frame in the middle of that screen's available area, not over the owner; the
// title bar is always on the screen. Once the desktop has framed the window, the window is
// fitted again to its real frame (see FitToFrame).
void CentreOnScreen(QWidget* window, const QWidget* owner);

// Puts a framed window back inside `area` when `frame`, the desktop's real frame, is larger
// than the one it was fitted with (a title bar of 37 pixels at a scale factor of 2) or the
// desktop placed it elsewhere: its size is cut to what the area holds and its frame moved
// inside. A window whose frame lies inside the area is left where it is.
void FitToFrame(QWidget* window, const QRect& area, const QMargins& frame);

}  // namespace kelmora
