#pragma once

#include <QColor>
#include <QString>

#include "platform/ClickableLabel.h"

namespace kelmora {

// A flat coloured panel with a one-pixel raised edge and a centred caption, used as a click
// target in the notepad's strip: no keyboard shortcut and no pressed look; Tab reaches it and
// Enter or Space press it, as any click target.
class StripPanel : public ClickableLabel {
    Q_OBJECT

  public:
    StripPanel(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QColor Colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

}  // namespace kelmora
