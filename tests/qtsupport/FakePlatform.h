#pragma once

#include <functional>

#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

namespace kelmora::testing {

// Keys as the test holds them; F3 is asked through a callback that counts the polls.
class FakeKeyState : public IKeyState {
  public:
    bool control = false;
    bool shift = false;
    int polls = 0;
    std::function<bool(int poll)> stopKey = [](int) { return false; };

    bool ControlDown() const override { return control; }
    bool ShiftDown() const override { return shift; }
    bool StopKeyDown() override { return stopKey(++polls); }
    void ForgetStopKeyPress() override {}
};

class FakeKeepAwake : public IKeepAwake {
  public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

}  // namespace kelmora::testing
