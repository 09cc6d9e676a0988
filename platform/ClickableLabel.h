#pragma once

#include <QLabel>

namespace kelmora {

// A click target: a label, or a panel painted over one, that serves as a command button. It
// shows the hand cursor, emits `clicked` when a left press on it is released over it, and is
// pressed while a mouse button is held on it (panels with a pressed look paint that state).
class ClickableLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

    // True while a mouse button is held down on it.
    bool IsPressed() const { return held_; }

  Q_SIGNALS:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool held_ = false;      // some button is down on it
    bool leftDown_ = false;  // the left button went down on it: its release is a click
};

}  // namespace kelmora
