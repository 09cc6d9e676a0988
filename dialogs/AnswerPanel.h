#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

namespace kelmora {

// A coloured panel with a centred caption that serves as an answer button: hand cursor,
// `clicked` on a left click, and a double bevel (outer lowered, inner raised) that swaps
// while a mouse button is held on it. It takes no focus, so Enter and Esc never press it.
class AnswerPanel : public QFrame {
    Q_OBJECT

  public:
    AnswerPanel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QString caption() const { return Caption; }
    QColor colour() const { return Colour; }
    int bevelWidth() const { return BevelWidth; }
    // True while a mouse button is held down on the panel: the bevels are swapped.
    bool isPressed() const { return Pressed; }

  Q_SIGNALS:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString Caption;
    QColor Colour;
    int BevelWidth = 2;
    bool Pressed = false;
};

}  // namespace kelmora
