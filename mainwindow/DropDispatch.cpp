// Files and folders dropped from the desktop: the keys held choose the command.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "MainWindow.h"
#include "files/FileIo.h"
#include "platform/KeyState.h"
#include "platform/PathText.h"
#include "texts/WindowTexts.h"

namespace kelmora {

namespace {
// A dropped path is read into a buffer of this many characters; a longer one is cut.
constexpr qsizetype kDroppedPathLimit = 1000;

QString FirstLocalPath(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
    const QUrl first = mime->urls().constFirst();
    return first.isLocalFile() ? first.toLocalFile() : QString();
}
}  // namespace

// The program only reads a dropped file: the desktop is told it was copied, never moved,
// so no file manager removes its original.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

// Asked again at every move: left to Qt, a move with Shift held would be proposed as a move.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (FirstLocalPath(event->mimeData()).isEmpty()) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // One command at a time: a drop during a run is refused here, when it comes. Refused
    // later, it could find the run ended and start its command after all.
    if (runner_.Busy()) return;
    const QString path = FirstLocalPath(event->mimeData());
    if (path.isEmpty()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The command runs after the drop has returned, so the file manager is not held.
    QTimer::singleShot(0, this, [this, path] { HandleDrop(path); });
}

void MainWindow::HandleDrop(const QString& path) {
    // A command may have started between the drop and now.
    if (runner_.Busy()) return;
    DropAction action = DropAction::Encrypt;
    QCoreApplication::processEvents();
    if (services_.keys.ControlDown()) {
        action = DropAction::Decrypt;
    } else if (services_.keys.ShiftDown()) {
        action = DropAction::Wipe;
    }
    HideStatusLabels(*this);
    counterPanel_->hide();
    runner_.SetPendingDrop(std::nullopt);
    activateWindow();
    const std::filesystem::path dropped = PathFromQString(path.left(kDroppedPathLimit));

    if (folderOption_->isChecked()) {
        if (!FolderExists(dropped)) return Message(kSwitchFolderOffText);
        runner_.SetPendingDrop(PendingDrop{dropped, action});
        switch (action) {
            case DropAction::Encrypt:
                return EncryptFolderClicked();
            case DropAction::Decrypt:
                return DecryptFolderClicked();
            case DropAction::Wipe:
                return WipeFolderClicked();
            case DropAction::None:
                return;
        }
    } else {
        if (!FileExists(dropped)) return Message(kSwitchFolderOnText);
        runner_.SetPendingDrop(PendingDrop{dropped, action});
        switch (action) {
            case DropAction::Encrypt:
                return EncryptFileClicked();
            case DropAction::Decrypt:
                return DecryptFileClicked();
            case DropAction::Wipe:
                return WipeFileClicked();
            case DropAction::None:
                return;
        }
    }
}

}  // namespace kelmora
