#include "DropDispatch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "MainWindowCommands.h"
#include "MainWindowControls.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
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

DropDispatch::DropDispatch(QWidget* window, const MainWindowControls& controls,
                           MainWindowCommands& commands, RunState& state, IKeyState& keys)
    : window_(window), controls_(controls), commands_(commands), state_(state), keys_(keys) {
    window_->setAcceptDrops(true);
    for (QObject* target :
         {static_cast<QObject*>(window_), static_cast<QObject*>(controls_.KeyEdit),
          static_cast<QObject*>(controls_.KeyEdit->viewport())}) {
        target->installEventFilter(this);
    }
}

bool DropDispatch::eventFilter(QObject* watched, QEvent* event) {
    const bool keyBox = watched == controls_.KeyEdit || watched == controls_.KeyEdit->viewport();
    if (watched != window_ && !keyBox) return QObject::eventFilter(watched, event);
    // A drop on the key box is a drop on the window: it runs the window's command and never
    // puts the dropped file's address, or any dropped text, into the key.
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            event->ignore();
            DragMove(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::Drop:
            event->ignore();
            Drop(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragLeave:
            return keyBox;
        default:
            return QObject::eventFilter(watched, event);
    }
}

// The program only reads a dropped file: the desktop is told it was copied, never moved, so
// no file manager removes its original. Asked again at every move: left to Qt, a move with
// Shift held would be proposed as a move. While a command runs the drag is refused, so that
// the cursor shows no drop will be taken.
void DropDispatch::DragMove(QDragMoveEvent* event) {
    if (commands_.Busy() || FirstLocalPath(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        return event->ignore();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropDispatch::Drop(QDropEvent* event) {
    // One command at a time: a drop during a run is refused here, when it comes. Refused
    // later, it could find the run ended and start its command after all.
    if (commands_.Busy()) return event->ignore();
    const QString path = FirstLocalPath(event->mimeData());
    if (path.isEmpty()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The command runs after the drop has returned, so the file manager is not held.
    QTimer::singleShot(0, this, [this, path] { HandleDrop(path); });
}

void DropDispatch::HandleDrop(const QString& path) {
    // A command may have started between the drop and now.
    if (commands_.Busy()) return;
    DropAction action = DropAction::Encrypt;
    QCoreApplication::processEvents();
    if (keys_.ControlDown()) {
        action = DropAction::Decrypt;
    } else if (keys_.ShiftDown()) {
        action = DropAction::Wipe;
    }
    HideStatusLabels(commands_);
    controls_.CounterPanel->hide();
    commands_.Runner().SetPendingDrop(std::nullopt);
    window_->activateWindow();
    const std::filesystem::path dropped = PathFromQString(path.left(kDroppedPathLimit));

    const bool folders = controls_.FolderOption->isChecked();
    CommandRunner::Command command = nullptr;
    switch (action) {
        case DropAction::Encrypt:
            command = folders ? EncryptFolder : EncryptFile;
            break;
        case DropAction::Decrypt:
            command = folders ? DecryptFolder : DecryptFile;
            break;
        case DropAction::Wipe:
            command = folders ? WipeFolder : WipeFile;
            break;
        case DropAction::None:
            return;
    }
    // A drop of the other kind is about the command the drop would have started.
    commands_.SetMessageTitle(MainWindowCommands::Title(command));
    if (folders ? !FolderExists(dropped) : !FileExists(dropped))
        return commands_.Message(folders ? kSwitchFolderOffText : kSwitchFolderOnText);
    commands_.Runner().SetPendingDrop(PendingDrop{dropped, action});
    commands_.Run(command, state_);
}

}  // namespace kelmora
