#include "KeepAwake.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#elif defined(KELMORA_WITH_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

using namespace Qt::StringLiterals;
#endif

namespace kelmora {

#if defined(_WIN32)

void DesktopKeepAwake::Tick() {
    // Without ES_CONTINUOUS the timers are reset once, as a key press resets them: the
    // program holds nothing that would outlive it or keep a closed lid from sleeping.
    ::SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
}

#elif defined(KELMORA_WITH_DBUS)

void DesktopKeepAwake::Tick() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s, u"/ScreenSaver"_s,
                                       u"org.freedesktop.ScreenSaver"_s, u"SimulateUserActivity"_s);
    // Fire and forget: the answer does not matter and must never hold up the window.
    bus.call(call, QDBus::NoBlock);
}

#else

void DesktopKeepAwake::Tick() {}

#endif

}  // namespace kelmora
