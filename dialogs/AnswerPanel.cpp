#include "dialogs/AnswerPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelmora {

namespace {

const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

// One bevel `width` pixels wide just inside `rect`: top and left lines in `topLeft`,
// bottom and right lines in `bottomRight`. Returns what lies inside it.
QRect DrawBevel(QPainter& painter, QRect rect, const QColor& topLeft, const QColor& bottomRight,
                int width) {
    for (int i = 0; i < width; ++i) {
        painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

}  // namespace

AnswerPanel::AnswerPanel(const QString& caption, const QColor& colour, QWidget* parent)
    : QFrame(parent), Caption(caption), Colour(colour) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnswerPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = this->rect();
    // Raised: light above and left. At rest the outer bevel is lowered and the inner raised.
    const bool outerRaised = Pressed;
    rect = DrawBevel(painter, rect, outerRaised ? kHighlight : kShadow,
                     outerRaised ? kShadow : kHighlight, BevelWidth);
    rect = DrawBevel(painter, rect, outerRaised ? kShadow : kHighlight,
                     outerRaised ? kHighlight : kShadow, BevelWidth);
    painter.fillRect(rect, Colour);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(this->rect(), Qt::AlignCenter | Qt::TextSingleLine, Caption);
}

void AnswerPanel::mousePressEvent(QMouseEvent* event) {
    Pressed = true;
    update();
    event->accept();
}

void AnswerPanel::mouseReleaseEvent(QMouseEvent* event) {
    Pressed = false;
    update();
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

}  // namespace kelmora
