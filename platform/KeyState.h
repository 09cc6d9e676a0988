#pragma once

#include <QObject>

namespace kelmora {

// The state of the keys the program asks about: Ctrl and Shift at a drop, F3 at a stop poll.
class IKeyState {
  public:
    virtual ~IKeyState() = default;
    virtual bool ControlDown() const = 0;
    virtual bool ShiftDown() const = 0;
    // F3 as the key events processed so far left it.
    virtual bool StopKeyDown() const = 0;
};

// The real key state: the modifiers as the desktop reports them now, F3 from the key events
// that pass through the application (an application-wide event filter).
class ApplicationKeyState : public QObject, public IKeyState {
    Q_OBJECT
  public:
    explicit ApplicationKeyState(QObject* parent = nullptr);
    bool ControlDown() const override;
    bool ShiftDown() const override;
    bool StopKeyDown() const override { return stopKeyDown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool stopKeyDown_ = false;
};

}  // namespace kelmora
