// Where every control of the main window stands, and how it follows a resize.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>

#include <array>

#include "MainWindow.h"
#include "platform/ClickableLabel.h"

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
        Place{encryptFileLabel_, {416, 24, 91, 20}, Anchor::TopRight},
        Place{decryptFileLabel_, {404, 48, 111, 20}, Anchor::TopRight},
        Place{encryptFolderLabel_, {416, 24, 91, 20}, Anchor::TopRight},
        Place{decryptFolderLabel_, {404, 48, 111, 20}, Anchor::TopRight},
        Place{wipeFileLabel_, {16, 48, 111, 20}, Anchor::TopLeft},
        Place{wipeFolderLabel_, {16, 48, 110, 20}, Anchor::TopLeft},
        Place{keyHeading_, {208, 108, 34, 20}, Anchor::Relative},
        Place{keyEdit_, {10, 128, 425, 161}, Anchor::Grow},
        Place{openKeyLabel_, {446, 112, 0, 0}, Anchor::BottomRight},
        Place{saveKeyLabel_, {438, 138, 0, 0}, Anchor::BottomRight},
        Place{hideKeyLabel_, {452, 164, 0, 0}, Anchor::BottomRight},
        Place{showKeyLabel_, {444, 164, 0, 0}, Anchor::BottomRight},
        Place{clearKeyLabel_, {443, 190, 0, 0}, Anchor::BottomRight},
        Place{notepadLabel_, {446, 216, 0, 0}, Anchor::BottomRight},
        Place{helpLabel_, {446, 242, 0, 0}, Anchor::BottomRight},
        Place{closeLabel_, {447, 268, 0, 0}, Anchor::BottomRight},
        Place{doneStatus_, {192, 20, 135, 29}, Anchor::Relative},
        Place{fileWipedStatus_, {184, 20, 151, 29}, Anchor::Relative},
        Place{folderWipedStatus_, {174, 20, 171, 29}, Anchor::Relative},
        Place{stopHint_, {24, 4, 304, 16}, Anchor::TopLeft},
        Place{counterPanel_, {150, 50, 227, 36}, Anchor::Relative},
        Place{progress_, {4, 88, 513, 17}, Anchor::GrowWidth},
        Place{textOption_, {12, 296, 0, 0}, Anchor::BottomLeft},
        Place{folderOption_, {82, 296, 0, 0}, Anchor::BottomLeft},
        Place{formatOption_, {154, 296, 0, 0}, Anchor::BottomLeft},
        Place{digitsOption_, {445, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(0), {234, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(1), {268, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(2), {302, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(3), {336, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(4), {371, 296, 0, 0}, Anchor::BottomLeft},
        Place{strengthButtons_->button(5), {406, 296, 0, 0}, Anchor::BottomLeft},
    };

    background_->setGeometry(rect());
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
            if (place.anchor == Anchor::TopRight || place.anchor == Anchor::BottomRight)
                r.translate(-extra, 0);
            if (place.anchor == Anchor::Relative) r.translate(-extra / 2, 0);
        }
        switch (place.anchor) {
            case Anchor::TopLeft:
                break;
            case Anchor::TopRight:
                r.translate(dw, 0);
                break;
            case Anchor::BottomLeft:
                r.translate(0, dh);
                break;
            case Anchor::BottomRight:
                r.translate(dw, dh);
                break;
            case Anchor::Grow:
                r.setSize(r.size() + QSize(dw, dh));
                break;
            case Anchor::GrowWidth:
                r.setWidth(r.width() + dw);
                break;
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
