// The key box and its tools: open and save key files, hide, show, clear.
#include <QEvent>
#include <QMouseEvent>

#include "MainWindow.h"
#include "commands/KeyFileCommands.h"
#include "commands/KeyStep.h"

namespace kelmora {

void MainWindow::Cod() { PrepareKeyFromBox(state_, *this); }

void MainWindow::Label6Click() {
    RunCommand([this] { OpenKeyFile(*this); });
}

void MainWindow::Label7Click() {
    RunCommand([this] { SaveKeyFile(*this); });
}

// Hiding only takes the text off the screen; the commands use it as before.
void MainWindow::Label9Click() {
    Memo1->hide();
    Label9->hide();
    Label8->show();
}

void MainWindow::Label8Click() {
    Memo1->show();
    Label9->show();
    Label8->hide();
}

void MainWindow::Label10Click() {
    if (runner_.Busy()) return;
    Memo1->clear();
    Memo1->document()->setModified(true);
}

void MainWindow::Memo1Click() { Memo1->setReadOnly(false); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonPress) Memo1Click();
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelmora
