/*
 * Answers modifier questions by asking the desktop directly, and F3 from two atomic flags that the
 * event filter sets. One flag follows the key, the other remembers a press until an ask consumes
 * it.
 */
#include "KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace kelmora {

// The application object must exist by now, as the filter is installed on it.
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
    // After a quick tap the first ask returns true through this flag and the next returns false.
    const bool pressed = stopKeyPressed_.exchange(false);
    return stopKeyDown_.load() || pressed;
}

bool ApplicationKeyState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Repeats are skipped, or a held key would renew a press already consumed.
        if (key->key() == Qt::Key_F3 && !key->isAutoRepeat()) {
            const bool down = event->type() == QEvent::KeyPress;
            stopKeyDown_.store(down);
            if (down) stopKeyPressed_.store(true);
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // A release that happens in another window never reaches us.
        stopKeyDown_.store(false);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kelmora
