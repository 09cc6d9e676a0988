#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace kelmora::testing {

// Plays `play` on every modal window of type T that comes up while it lives, once each, as
// soon as it is up: the test's hand on a question the code under test asks in a modal loop of
// its own. The modal window that was up when it started is another's and left alone, and so
// are windows that come up while the flag given to HoldWhile is set.
template <typename T = QWidget>
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(T*)> play)
        : play_(std::move(play)), before_(QApplication::activeModalWidget()) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
        timer_.start();
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    ModalAnswer& HoldWhile(const bool& held) {
        held_ = &held;
        return *this;
    }
    // How many windows it played, and whether there was one.
    int Count() const { return count_; }
    bool Shown() const { return count_ > 0; }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = qobject_cast<T*>(modal);
        if (window == nullptr || modal == before_ || modal == last_ || (held_ && *held_)) return;
        last_ = modal;
        ++count_;
        play_(window);
    }

    std::function<void(T*)> play_;
    QPointer<QWidget> before_;
    QPointer<QWidget> last_;
    const bool* held_ = nullptr;
    int count_ = 0;
    QTimer timer_;  // last: it stops before the rest goes
};

}  // namespace kelmora::testing
