#pragma once

#include <QMargins>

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
// title bar is always on the screen.
void CentreOnScreen(QWidget* window, const QWidget* owner);

}  // namespace kelmora
