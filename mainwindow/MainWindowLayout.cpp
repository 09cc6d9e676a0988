// Where every control of the main window stands, and how it follows a resize.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <array>

#include "MainWindowControls.h"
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

struct Placement {
    QWidget* widget;
    QRect design;  // an empty size: the control's own size
    Anchor anchor;
};

}  // namespace

void MainWindowControls::Place(QSize size) const {
    const std::array places = {
        Placement{EncryptFileLabel, {416, 24, 91, 20}, Anchor::TopRight},
        Placement{DecryptFileLabel, {404, 48, 111, 20}, Anchor::TopRight},
        Placement{EncryptFolderLabel, {416, 24, 91, 20}, Anchor::TopRight},
        Placement{DecryptFolderLabel, {404, 48, 111, 20}, Anchor::TopRight},
        Placement{WipeFileLabel, {16, 48, 111, 20}, Anchor::TopLeft},
        Placement{WipeFolderLabel, {16, 48, 110, 20}, Anchor::TopLeft},
        Placement{KeyHeading, {208, 108, 34, 20}, Anchor::Relative},
        Placement{KeyEdit, {10, 128, 425, 161}, Anchor::Grow},
        Placement{OpenKeyLabel, {446, 112, 0, 0}, Anchor::BottomRight},
        Placement{SaveKeyLabel, {438, 138, 0, 0}, Anchor::BottomRight},
        Placement{HideKeyLabel, {452, 164, 0, 0}, Anchor::BottomRight},
        Placement{ShowKeyLabel, {444, 164, 0, 0}, Anchor::BottomRight},
        Placement{ClearKeyLabel, {443, 190, 0, 0}, Anchor::BottomRight},
        Placement{NotepadLabel, {446, 216, 0, 0}, Anchor::BottomRight},
        Placement{HelpLabel, {446, 242, 0, 0}, Anchor::BottomRight},
        Placement{CloseLabel, {447, 268, 0, 0}, Anchor::BottomRight},
        Placement{DoneStatus, {192, 20, 135, 29}, Anchor::Relative},
        Placement{FileWipedStatus, {184, 20, 151, 29}, Anchor::Relative},
        Placement{FolderWipedStatus, {174, 20, 171, 29}, Anchor::Relative},
        Placement{StopHint, {24, 4, 304, 16}, Anchor::TopLeft},
        Placement{CounterPanel, {150, 50, 227, 36}, Anchor::Relative},
        Placement{Progress, {4, 88, 513, 17}, Anchor::GrowWidth},
        Placement{TextOption, {12, 296, 0, 0}, Anchor::BottomLeft},
        Placement{FolderOption, {82, 296, 0, 0}, Anchor::BottomLeft},
        Placement{FormatOption, {154, 296, 0, 0}, Anchor::BottomLeft},
        Placement{DigitsOption, {445, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(0), {234, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(1), {268, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(2), {302, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(3), {336, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(4), {371, 296, 0, 0}, Anchor::BottomLeft},
        Placement{StrengthButtons->button(5), {406, 296, 0, 0}, Anchor::BottomLeft},
    };

    Background->setGeometry(QRect(QPoint(), size));
    const int dw = size.width() - kDesignWidth;
    const int dh = size.height() - kDesignHeight;
    for (const Placement& place : places) {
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
                const int centre = (r.x() + r.width() / 2) * size.width() / kDesignWidth;
                r.moveLeft(centre - r.width() / 2);
                break;
            }
        }
        place.widget->setGeometry(r);
    }
}

}  // namespace kelmora
