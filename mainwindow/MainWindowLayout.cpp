// Where every control of the main window stands, and how it follows a resize.
#include <QResizeEvent>

#include <array>

#include "MainWindow.h"

namespace kelmora {

namespace {

constexpr int kDesignWidth = 520;
constexpr int kDesignHeight = 314;

// How a control follows the window when it is resized.
enum class TAnchor {
    TopLeft,      // stays where it is
    TopRight,     // keeps its distance to the top and right edges
    BottomLeft,   // keeps its distance to the left and bottom edges
    BottomRight,  // keeps its distance to the right and bottom edges
    Grow,         // grows in both directions
    GrowWidth,    // grows in width
    Relative,     // keeps its relative horizontal place
};

struct TPlace {
    QWidget* widget;
    QRect design;  // an empty size: the control's own size
    TAnchor anchor;
};

}  // namespace

void TForm1::PlaceControls() {
    const std::array places = {
        TPlace{Label4, {416, 24, 91, 20}, TAnchor::TopRight},
        TPlace{Label5, {404, 48, 111, 20}, TAnchor::TopRight},
        TPlace{Label15, {416, 24, 91, 20}, TAnchor::TopRight},
        TPlace{Label16, {404, 48, 111, 20}, TAnchor::TopRight},
        TPlace{Label12, {16, 48, 111, 20}, TAnchor::TopLeft},
        TPlace{Label14, {16, 48, 110, 20}, TAnchor::TopLeft},
        TPlace{Label1, {208, 108, 34, 20}, TAnchor::Relative},
        TPlace{Memo1, {10, 128, 425, 161}, TAnchor::Grow},
        TPlace{Label6, {446, 112, 0, 0}, TAnchor::BottomRight},
        TPlace{Label7, {438, 138, 0, 0}, TAnchor::BottomRight},
        TPlace{Label9, {452, 164, 0, 0}, TAnchor::BottomRight},
        TPlace{Label8, {444, 164, 0, 0}, TAnchor::BottomRight},
        TPlace{Label10, {443, 190, 0, 0}, TAnchor::BottomRight},
        TPlace{Label18, {446, 216, 0, 0}, TAnchor::BottomRight},
        TPlace{Label11, {446, 242, 0, 0}, TAnchor::BottomRight},
        TPlace{Label3, {447, 268, 0, 0}, TAnchor::BottomRight},
        TPlace{Label2, {192, 20, 135, 29}, TAnchor::Relative},
        TPlace{Label13, {184, 20, 151, 29}, TAnchor::Relative},
        TPlace{Label17, {174, 20, 171, 29}, TAnchor::Relative},
        TPlace{Label21, {24, 4, 304, 16}, TAnchor::TopLeft},
        TPlace{Panel1, {150, 50, 227, 36}, TAnchor::Relative},
        TPlace{ProgressBar1, {4, 88, 513, 17}, TAnchor::GrowWidth},
        TPlace{CheckBox1, {12, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{CheckBox2, {82, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{CheckBox3, {154, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{CheckBox4, {445, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton6, {234, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton1, {268, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton2, {302, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton3, {336, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton4, {371, 296, 0, 0}, TAnchor::BottomLeft},
        TPlace{RadioButton5, {406, 296, 0, 0}, TAnchor::BottomLeft},
    };

    Panel1a->setGeometry(rect());
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    for (const TPlace& place : places) {
        QRect r = place.design;
        // A fallback font may be wider than the one the layout was drawn for: a label
        // grows to its text, away from the edge it keeps its distance to.
        const QSize hint = place.widget->sizeHint();
        if (r.width() == 0) {
            r.setSize(hint);
        } else if (qobject_cast<QLabel*>(place.widget) && hint.width() > r.width()) {
            const int extra = hint.width() - r.width();
            r.setWidth(hint.width());
            if (place.anchor == TAnchor::TopRight || place.anchor == TAnchor::BottomRight) r.translate(-extra, 0);
            if (place.anchor == TAnchor::Relative) r.translate(-extra / 2, 0);
        }
        switch (place.anchor) {
            case TAnchor::TopLeft: break;
            case TAnchor::TopRight: r.translate(dw, 0); break;
            case TAnchor::BottomLeft: r.translate(0, dh); break;
            case TAnchor::BottomRight: r.translate(dw, dh); break;
            case TAnchor::Grow: r.setSize(r.size() + QSize(dw, dh)); break;
            case TAnchor::GrowWidth: r.setWidth(r.width() + dw); break;
            case TAnchor::Relative: {
                const int centre = (r.x() + r.width() / 2) * width() / kDesignWidth;
                r.moveLeft(centre - r.width() / 2);
                break;
            }
        }
        place.widget->setGeometry(r);
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

}  // namespace kelmora
