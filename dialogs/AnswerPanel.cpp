/*
 * Paints a coloured answer button from the outside in: two nested bevels, the fill, then the
 * caption and focus frame on top.
 */
#include "dialogs/AnswerPanel.h"

#include <QPainter>

#include "platform/Bevel.h"

namespace kelmora {

AnswerPanel::AnswerPanel(const QString& caption, const QColor& colour, QWidget* parent)
    : ClickableLabel(caption, parent), colour_(colour) {
    // Qt no longer clears the background first, so paintEvent has to cover the whole rectangle or
    // stale pixels would show.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnswerPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // At rest the outer bevel is lowered and the inner raised; pressed, they swap.
    const bool pressed = IsPressed();
    QRect inside =
        DrawBevel(painter, rect(), pressed ? Bevel::Raised : Bevel::Lowered, kBevelWidth);
    inside = DrawBevel(painter, inside, pressed ? Bevel::Lowered : Bevel::Raised, kBevelWidth);
    painter.fillRect(inside, colour_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    PaintFocusFrame(painter, inside);
}

}  // namespace kelmora
