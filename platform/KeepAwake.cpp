#include "KeepAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kelmora {

void DesktopKeepAwake::Tick() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"),
                                       QStringLiteral("SimulateUserActivity"));
    // Fire and forget: the answer does not matter and must never hold up the window.
    bus.call(call, QDBus::NoBlock);
}

}  // namespace kelmora
