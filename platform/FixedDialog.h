#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <Qt>

class QDialog;
class QWidget;

namespace kelmora {

// The window flags of the program's small dialogs: a title and a close box, no resizing.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// What tells the small dialogs apart.
struct FixedDialogLook {
    QString Name;  // the object name
    QString Title;
    QSize Size;
    QColor Background;
};

// The set-up every small dialog shares: name, title and fixed size, the base font, its own
// background with black text, freed whenever it closes, and placed in the middle of its
// owner's screen rather than over the owner.
void SetUpFixedDialog(QDialog* dialog, const FixedDialogLook& look, const QWidget* owner);

}  // namespace kelmora
