#include "KeepAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace kelmora {

void DesktopKeepAwake::Tick() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s, u"/ScreenSaver"_s,
                                       u"org.freedesktop.ScreenSaver"_s, u"SimulateUserActivity"_s);
    // Fire and forget: the answer does not matter and must never hold up the window.
    bus.call(call, QDBus::NoBlock);
}

}  // namespace kelmora
