#include "CentreOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kelmora {

namespace {

constexpr QMargins kDesignFrame(8, 30, 8, 8);

// Waits for the desktop's frame round a window that was just placed, then fits the window
// to it once and goes.
class FrameWatch : public QObject {
  public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (watched == window_ && placed && window_->windowHandle() != nullptr) {
            const QMargins frame = window_->windowHandle()->frameMargins();
            const QScreen* screen = window_->screen();
            if (!frame.isNull() && screen != nullptr) {
                window_->removeEventFilter(this);
                deleteLater();
                FitToFrame(window_, screen->availableGeometry(), frame);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* window_;
};

// The size that `area` leaves a window inside `frame`.
QSize Room(const QRect& area, const QMargins& frame) {
    return area.size().shrunkBy(frame);
}

void CutTo(QWidget* window, const QSize& room) {
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed) {
        const QSize size = window->maximumSize().boundedTo(room);
        if (size != window->maximumSize()) window->setFixedSize(size);
        return;
    }
    const QSize minimum = window->minimumSize().boundedTo(room);
    if (minimum != window->minimumSize()) window->setMinimumSize(minimum);
    const QSize size = window->size().boundedTo(room);
    if (size != window->size()) window->resize(size);
}

}  // namespace

QMargins WindowFrame(const QWidget* window) {
    if (window->isVisible() && window->windowHandle()) {
        const QMargins frame = window->windowHandle()->frameMargins();
        if (!frame.isNull()) return frame;
    }
    return kDesignFrame;
}

void FitToScreen(QWidget* window, const QScreen* screen) {
    if (screen == nullptr) return;
    CutTo(window, Room(screen->availableGeometry(), WindowFrame(window)));
}

void FitToFrame(QWidget* window, const QRect& area, const QMargins& frame) {
    const QRect outer(window->pos(), window->size().grownBy(frame));
    if (area.contains(outer)) return;
    CutTo(window, Room(area, frame));
    const QSize size = window->size().grownBy(frame);
    // The frame's top left corner as near to where it was as the area allows, the title bar
    // on the screen first.
    const QPoint corner(
        std::max(area.left(), std::min(outer.left(), area.right() + 1 - size.width())),
        std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - size.height())));
    window->move(corner);
}

void CentreOnScreen(QWidget* window, const QWidget* owner) {
    QScreen* screen = owner != nullptr ? owner->screen() : window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    FitToScreen(window, screen);
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrame(window);
    const QSize outer = window->size().grownBy(frame);
    // The frame's top left corner: in the middle, and never above or left of the area.
    const QPoint corner(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                        std::max(area.top(), area.top() + (area.height() - outer.height()) / 2));
    window->move(corner);
    // Placed by an assumed frame: fitted again once the desktop's is known.
    if (WindowFrame(window) == kDesignFrame) new FrameWatch(window);
}

}  // namespace kelmora
