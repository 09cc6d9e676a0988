/*
 * Draws a bevel as nested one-pixel rings, working inwards.
 */
#include "Bevel.h"

#include <QColor>
#include <QPainter>

namespace kelmora {

namespace {
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);
}  // namespace

QRect DrawBevel(QPainter& painter, QRect rect, Bevel bevel, int width) {
    const QColor& topLeft = bevel == Bevel::Raised ? kHighlight : kShadow;
    const QColor& bottomRight = bevel == Bevel::Raised ? kShadow : kHighlight;
    for (int i = 0; i < width; ++i) {
        // The topLeft lines stop one pixel short, leaving the top right and bottom left corners to
        // bottomRight.
        painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
        // With width 2, a 10 by 10 rectangle comes back as 6 by 6; with width 0 it comes back
        // unchanged.
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

}  // namespace kelmora
