#include "KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace kelmora {

ApplicationKeyState::ApplicationKeyState(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool ApplicationKeyState::ControlDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool ApplicationKeyState::ShiftDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool ApplicationKeyState::StopKeyDown() {
    const bool down = stopKeyDown_ || stopKeyPressed_;
    stopKeyPressed_ = false;
    return down;
}

bool ApplicationKeyState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3 && !key->isAutoRepeat()) {
            stopKeyDown_ = event->type() == QEvent::KeyPress;
            if (stopKeyDown_) stopKeyPressed_ = true;
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // A release that happens in another window never reaches us.
        stopKeyDown_ = false;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kelmora
