#include "StripPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelmora {

namespace {
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);
}  // namespace

StripPanel::StripPanel(const QString& caption, const QColor& colour, QWidget* parent)
    : QFrame(parent), caption_(caption), colour_(colour) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, colour_);
    // Raised: light above and left, shadow below and right.
    painter.fillRect(r.left(), r.top(), r.width() - 1, 1, kHighlight);
    painter.fillRect(r.left(), r.top(), 1, r.height() - 1, kHighlight);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, kShadow);
    painter.fillRect(r.right(), r.top(), 1, r.height(), kShadow);
    if (caption_.isEmpty()) return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

void StripPanel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void StripPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

}  // namespace kelmora
