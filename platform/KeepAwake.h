#pragma once

namespace kelmora {

// Keeps the desktop from going idle while the program is open: one tick every 50 seconds.
class IKeepAwake {
  public:
    virtual ~IKeepAwake() = default;
    virtual void Tick() = 0;
};

// Tells the desktop that the user is active. On Windows the system's and the display's idle
// timers are reset (SetThreadExecutionState), so that neither the screen saver nor sleep
// comes; on Linux the freedesktop ScreenSaver's SimulateUserActivity is called over the
// session bus, and a desktop without it is left alone. A build without D-Bus does nothing.
class DesktopKeepAwake : public IKeepAwake {
  public:
    void Tick() override;
};

}  // namespace kelmora
