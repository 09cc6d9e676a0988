/*
 * Turns mouse and key input on a label into one `clicked` signal and offers the same press to
 * accessibility tools. The mouse handlers keep two flags that tell a held button from a left press
 * that may become a click; keys and the tools' action leave those flags alone and go straight to
 * the signal. Constructing the first label registers the factory that gives Qt the accessible
 * button.
 */
#include "ClickableLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// A click target as accessibility tools see it: a button named by its caption, described by
// its hint, pressed by their press action.
class ClickTargetAccessible : public QAccessibleWidget {
  public:
    explicit ClickTargetAccessible(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    // A name set on the widget wins over the caption: the base class then answers.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ClickableLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !widget()->isEnabled()) return;
        // As a click does: the command runs after the tool's request has returned.
        auto* label = static_cast<ClickableLabel*>(widget());
        // Queued on the label itself, so the call is dropped if the label is destroyed first.
        QMetaObject::invokeMethod(label, &ClickableLabel::clicked, Qt::QueuedConnection);
    }
};

// Qt tries a subclass's own name first and then its base classes' names, so panels derived from
// the label get this button too. Null leaves the object to other factories.
QAccessibleInterface* ClickTargetFactory(const QString& className, QObject* object) {
    if (className != u"kelmora::ClickableLabel"_s || !object || !object->isWidgetType())
        return nullptr;
    return new ClickTargetAccessible(static_cast<ClickableLabel*>(object));
}

}  // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ClickTargetFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    held_ = true;
    // The latest press decides: a right press while the left button is held makes this false, and
    // the left release is then no click.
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
    // Emitted after the reset, so a slot that opens a dialog finds the label released.
    if (click) Q_EMIT clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    // Enter on the number pad carries KeypadModifier, hence the mask; Ctrl+Enter keeps a modifier
    // and goes to the base class.
    if (!press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    // Repeats are accepted as well, or they would travel on to the parent widget.
    event->accept();
    // A key held down presses once.
    if (!event->isAutoRepeat()) Q_EMIT clicked();
}

void ClickableLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    PaintFocusFrame(painter, rect());
}

void ClickableLabel::PaintFocusFrame(QPainter& painter, const QRect& area) const {
    if (!hasFocus()) return;
    painter.save();
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width: in an area 100 wide it
    // runs from column 1 to 98, one pixel clear of both edges.
    painter.drawRect(area.adjusted(1, 1, -2, -2));
    painter.restore();
}

}  // namespace kelmora
