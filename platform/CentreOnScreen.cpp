#include "CentreOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kelmora {

namespace {
constexpr QMargins kDesignFrame(8, 30, 8, 8);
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
    const QSize room = screen->availableGeometry().size().shrunkBy(WindowFrame(window));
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
}

}  // namespace kelmora
