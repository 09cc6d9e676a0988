#pragma once

class QWidget;

namespace kelmora {

// Places a window in the middle of the screen its owner is on (the primary screen when it
// has none), not over the owner.
void CentreOnScreen(QWidget* window, const QWidget* owner);

}  // namespace kelmora
