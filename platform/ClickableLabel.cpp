#include "ClickableLabel.h"

#include <QMouseEvent>

namespace kelmora {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    held_ = true;
    leftDown_ = event->button() == Qt::LeftButton;
    event->accept();
    update();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = leftDown_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    held_ = false;
    leftDown_ = false;
    event->accept();
    update();
    if (click) Q_EMIT clicked();
}

}  // namespace kelmora
