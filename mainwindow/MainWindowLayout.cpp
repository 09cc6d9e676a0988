// Where every control of the main window stands, and how it follows a resize.
#include <QResizeEvent>

#include <array>

#include "MainWindow.h"

namespace kelmora {

namespace {

constexpr int kDesignWidth = 520;
constexpr int kDesignHeight = 314;

// How a control follows the window when it is resized.
enum class Anchor {
    TopLeft,      // stays where it is
    TopRight,     // keeps its distance to the top and right edges
    BottomLeft,   // keeps its distance to the left and bottom edges
    BottomRight,  // keeps its distance to the right and bottom edges
    Grow,         // grows in both directions
    GrowWidth,    // grows in width
    Relative,     // keeps its relative horizontal place
};

struct Place {
    QWidget* widget;
    QRect design;  // an empty size: the control's own size
    Anchor anchor;
};

}  // namespace

void MainWindow::PlaceControls() {
    const std::array places = {
        Place{Label4, {416, 24, 91, 20}, Anchor::TopRight},
        Place{Label5, {404, 48, 111, 20}, Anchor::TopRight},
        Place{Label15, {416, 24, 91, 20}, Anchor::TopRight},
        Place{Label16, {404, 48, 111, 20}, Anchor::TopRight},
        Place{Label12, {16, 48, 111, 20}, Anchor::TopLeft},
        Place{Label14, {16, 48, 110, 20}, Anchor::TopLeft},
        Place{Label1, {208, 108, 34, 20}, Anchor::Relative},
        Place{Memo1, {10, 128, 425, 161}, Anchor::Grow},
        Place{Label6, {446, 112, 0, 0}, Anchor::BottomRight},
        Place{Label7, {438, 138, 0, 0}, Anchor::BottomRight},
        Place{Label9, {452, 164, 0, 0}, Anchor::BottomRight},
        Place{Label8, {444, 164, 0, 0}, Anchor::BottomRight},
        Place{Label10, {443, 190, 0, 0}, Anchor::BottomRight},
        Place{Label18, {446, 216, 0, 0}, Anchor::BottomRight},
        Place{Label11, {446, 242, 0, 0}, Anchor::BottomRight},
        Place{Label3, {447, 268, 0, 0}, Anchor::BottomRight},
        Place{Label2, {192, 20, 135, 29}, Anchor::Relative},
        Place{Label13, {184, 20, 151, 29}, Anchor::Relative},
        Place{Label17, {174, 20, 171, 29}, Anchor::Relative},
        Place{Label21, {24, 4, 304, 16}, Anchor::TopLeft},
        Place{Panel1, {150, 50, 227, 36}, Anchor::Relative},
        Place{ProgressBar1, {4, 88, 513, 17}, Anchor::GrowWidth},
        Place{CheckBox1, {12, 296, 0, 0}, Anchor::BottomLeft},
        Place{CheckBox2, {82, 296, 0, 0}, Anchor::BottomLeft},
        Place{CheckBox3, {154, 296, 0, 0}, Anchor::BottomLeft},
        Place{CheckBox4, {445, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton6, {234, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton1, {268, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton2, {302, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton3, {336, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton4, {371, 296, 0, 0}, Anchor::BottomLeft},
        Place{RadioButton5, {406, 296, 0, 0}, Anchor::BottomLeft},
    };

    Panel1a->setGeometry(rect());
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    for (const Place& place : places) {
        QRect r = place.design;
        // A fallback font may be wider than the one the layout was drawn for: a label
        // grows to its text, away from the edge it keeps its distance to.
        const QSize hint = place.widget->sizeHint();
        if (r.width() == 0) {
            r.setSize(hint);
        } else if (qobject_cast<QLabel*>(place.widget) && hint.width() > r.width()) {
            const int extra = hint.width() - r.width();
            r.setWidth(hint.width());
            if (place.anchor == Anchor::TopRight || place.anchor == Anchor::BottomRight) r.translate(-extra, 0);
            if (place.anchor == Anchor::Relative) r.translate(-extra / 2, 0);
        }
        switch (place.anchor) {
            case Anchor::TopLeft: break;
            case Anchor::TopRight: r.translate(dw, 0); break;
            case Anchor::BottomLeft: r.translate(0, dh); break;
            case Anchor::BottomRight: r.translate(dw, dh); break;
            case Anchor::Grow: r.setSize(r.size() + QSize(dw, dh)); break;
            case Anchor::GrowWidth: r.setWidth(r.width() + dw); break;
            case Anchor::Relative: {
                const int centre = (r.x() + r.width() / 2) * width() / kDesignWidth;
                r.moveLeft(centre - r.width() / 2);
                break;
            }
        }
        place.widget->setGeometry(r);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

}  // namespace kelmora
