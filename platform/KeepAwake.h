#pragma once

namespace kelmora {

// Keeps the desktop from going idle while the program is open: one tick every 50 seconds.
class IKeepAwake {
  public:
    virtual ~IKeepAwake() = default;
    virtual void Tick() = 0;
};

// Tells the desktop's screen saver that the user is active (freedesktop ScreenSaver
// SimulateUserActivity over the session bus); a desktop without it is left alone.
class DesktopKeepAwake : public IKeepAwake {
  public:
    void Tick() override;
};

}  // namespace kelmora
