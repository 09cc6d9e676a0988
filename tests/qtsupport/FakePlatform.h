#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

namespace kelmora::testing {

// Keys as the test holds them; F3 is asked through a callback that counts the polls. A
// command's work asks F3 on its own thread without waiting; the callback runs on the window
// thread all the same, the work waiting for it, so that a test may act on the window at a
// poll as a user would between two key events.
class FakeKeyState : public IKeyState {
  public:
    bool control = false;
    bool shift = false;
    int polls = 0;
    std::function<bool(int poll)> stopKey = [](int) { return false; };

    bool ControlDown() const override { return control; }
    bool ShiftDown() const override { return shift; }
    bool StopKeyDown() override {
        QCoreApplication* application = QCoreApplication::instance();
        if (QThread::currentThread() == application->thread()) return stopKey(++polls);
        bool down = false;
        QMetaObject::invokeMethod(
            application, [&] { down = stopKey(++polls); }, Qt::BlockingQueuedConnection);
        return down;
    }
    void ForgetStopKeyPress() override {}
};

class FakeKeepAwake : public IKeepAwake {
  public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

}  // namespace kelmora::testing
