#pragma once

#include <QColor>
#include <QString>

#include "platform/ClickableLabel.h"

namespace kelmora {

// A coloured panel with a centred caption that serves as an answer button, with a double
// bevel (outer lowered, inner raised) that swaps while a mouse button is held on it. Tab
// reaches it and Enter or Space then press it; a dialog never opens with the focus on one, so
// an Enter typed as the dialog comes up answers nothing.
class AnswerPanel : public ClickableLabel {
    Q_OBJECT

  public:
    AnswerPanel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QColor Colour() const { return colour_; }
    int BevelWidth() const { return kBevelWidth; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kBevelWidth = 2;
    QColor colour_;
};

}  // namespace kelmora
