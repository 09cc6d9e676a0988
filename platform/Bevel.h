#pragma once

#include <QRect>

class QPainter;

namespace kelmora {

// The edges of the program's panels: a raised bevel is light above and left and dark below
// and right, a lowered one the other way round.
enum class Bevel { Raised, Lowered };

// Draws a bevel `width` pixels wide just inside `rect` and returns what lies inside it.
QRect DrawBevel(QPainter& painter, QRect rect, Bevel bevel, int width);

}  // namespace kelmora
