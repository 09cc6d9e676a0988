#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

namespace kelmora {

// A flat coloured panel with a one-pixel raised edge and a centred caption, used as a click
// target in the notepad's strip: hand cursor, `clicked` on a left click, no focus (the Tab
// key passes it by), no keyboard shortcut and no pressed look.
class StripPanel : public QFrame {
    Q_OBJECT
  public:
    StripPanel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    QColor colour() const { return colour_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString caption_;
    QColor colour_;
    bool pressed_ = false;
};

}  // namespace kelmora
