// The key box and its tools: open and save key files, hide, show, clear.
#include <QEvent>
#include <QPlainTextEdit>

#include "MainWindow.h"
#include "commands/KeyFileCommands.h"
#include "platform/ClickableLabel.h"

namespace kelmora {

void MainWindow::OpenKeyFileClicked() {
    RunCommand([this] { OpenKeyFile(*this); });
}

void MainWindow::SaveKeyFileClicked() {
    RunCommand([this] { SaveKeyFile(*this); });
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
    if (watched == keyEdit_->viewport() && event->type() == QEvent::MouseButtonPress)
        KeyEditClicked();
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelmora
