// The key box and its tools: open and save key files, hide, show, clear.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QPlainTextEdit>

#include "MainWindow.h"
#include "platform/ClickableLabel.h"

namespace kelmora {

void MainWindow::OpenKeyFileClicked() {
    runner_.RunOpenKeyFile([this](const auto& work) { RunWork(work); });
}

void MainWindow::SaveKeyFileClicked() {
    runner_.RunSaveKeyFile([this](const auto& work) { RunWork(work); });
}

// Hiding only takes the text off the screen; the commands use it as before.
void MainWindow::HideKeyClicked() {
    keyEdit_->hide();
    hideKeyLabel_->hide();
    showKeyLabel_->show();
}

void MainWindow::ShowKeyClicked() {
    keyEdit_->show();
    hideKeyLabel_->show();
    showKeyLabel_->hide();
}

void MainWindow::ClearKeyClicked() {
    if (runner_.Busy()) return;
    keyEdit_->clear();
    keyEdit_->document()->setModified(true);
}

void MainWindow::KeyEditClicked() {
    keyEdit_->setReadOnly(false);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != keyEdit_ && watched != keyEdit_->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (watched == keyEdit_->viewport()) KeyEditClicked();
            break;
        // A drop on the key box is a drop on the window: it runs the window's command and
        // never puts the dropped file's address, or any dropped text, into the key.
        case QEvent::DragEnter:
            event->ignore();
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
            return true;
        case QEvent::DragMove:
            event->ignore();
            dragMoveEvent(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::Drop:
            event->ignore();
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragLeave:
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelmora
