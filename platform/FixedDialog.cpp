/*
 * Applies one shared set-up to a small dialog and then places it.
 */
#include "FixedDialog.h"

#include <QDialog>
#include <QPalette>

#include "platform/CentreOnScreen.h"
#include "platform/LegacyFont.h"

namespace kelmora {

void SetUpFixedDialog(QDialog* dialog, const FixedDialogLook& look, const QWidget* owner) {
    dialog->setObjectName(look.Name);
    dialog->setWindowTitle(look.Title);
    // Closing deletes the dialog, so it must be created with `new`.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(look.Size);
    dialog->setFont(LegacyFont(11));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, look.Background);
    palette.setColor(QPalette::WindowText, Qt::black);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    // Last, because the placing works on the fixed size set above and may cut it.
    CentreOnScreen(dialog, owner);
}

}  // namespace kelmora
