#pragma once

#include <QLabel>

class QPainter;

namespace kelmora {

// A click target: a label, or a panel painted over one, that serves as a command button. It
// shows the hand cursor, emits `clicked` when a left press on it is released over it, and is
// pressed while a mouse button is held on it (panels with a pressed look paint that state).
// The keyboard reaches it too: Tab stops at it (a click does not take the focus from where
// the user types), Enter and Space press it, and a dotted frame in its text colour shows the
// focus. Accessibility tools see a button named by its caption.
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
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The focus frame, drawn last by every panel that paints itself, just inside `area`.
    void PaintFocusFrame(QPainter& painter, const QRect& area) const;

  private:
    bool held_ = false;      // some button is down on it
    bool leftDown_ = false;  // the left button went down on it: its release is a click
};

}  // namespace kelmora
