#pragma once

#include <QObject>

#include <atomic>

namespace kelmora {

// The state of the keys the program asks about: Ctrl and Shift at a drop, F3 at a stop poll.
class IKeyState {
  public:
    virtual ~IKeyState() = default;
    virtual bool ControlDown() const = 0;
    virtual bool ShiftDown() const = 0;
    // F3 as the key events processed so far left it, or pressed since the last ask: a press
    // shorter than the time between two asks still counts, once. Asked on any thread: a
    // command's work reads it without waiting for the window thread.
    virtual bool StopKeyDown() = 0;
    // Forgets a press of F3 that no ask has seen: a command that starts now is not stopped
    // by a press from before it.
    virtual void ForgetStopKeyPress() = 0;
};

// The real key state: the modifiers as the desktop reports them now, F3 from the key events
// that pass through the application (an application-wide event filter, which sees them as
// the window thread handles them, also while a command works on a thread of its own).
class ApplicationKeyState : public QObject, public IKeyState {
    Q_OBJECT
  public:
    explicit ApplicationKeyState(QObject* parent = nullptr);
    bool ControlDown() const override;
    bool ShiftDown() const override;
    bool StopKeyDown() override;
    void ForgetStopKeyPress() override { stopKeyPressed_.store(false); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Written by the window thread as it handles key events, read by a command's work.
    std::atomic<bool> stopKeyDown_ = false;
    std::atomic<bool> stopKeyPressed_ = false;  // pressed since the last ask
};

}  // namespace kelmora
