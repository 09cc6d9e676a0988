/*
 * Paints a caption panel in layers, each over the one before: colour, raised edge, caption, focus
 * frame.
 */
#include "StripPanel.h"

#include <QPainter>

#include "platform/Bevel.h"

namespace kelmora {

StripPanel::StripPanel(const QString& caption, const QColor& colour, QWidget* parent)
    : ClickableLabel(caption, parent), colour_(colour) {
    // Qt does not erase the background for this attribute, so paintEvent has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    DrawBevel(painter, rect(), Bevel::Raised, 1);
    // Without a caption the focus frame is left out too.
    if (text().isEmpty()) return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    PaintFocusFrame(painter, rect().adjusted(1, 1, -1, -1));
}

}  // namespace kelmora
