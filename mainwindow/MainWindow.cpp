/*
 * Builds the main window and turns its clicks into work. A click on a command label reaches a
 * handler that passes a command function and the shared run state to commands_, which refuses it
 * while another command runs; help and the notepad ask Busy themselves. Option clicks keep the
 * check boxes and the visible labels consistent, since a command reads its options from those
 * controls. Closing has to get past the notepad and a running command first, so it may be refused
 * or put off.
 */
#include "MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>

#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "dialogs/HelpWindow.h"
#include "engine/SecretText.h"
#include "notepad/NotepadWindow.h"
#include "platform/CentreOnScreen.h"
#include "platform/ClickableLabel.h"
#include "platform/KeepAwake.h"
#include "platform/LegacyFont.h"

using namespace Qt::StringLiterals;

namespace kelmora {

// Members are built in the order the header declares them, not the order written here: state_ and
// controls_ have to stay declared before commands_, keyEditor_ and drops_, which are handed
// references to them.
MainWindow::MainWindow(Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      controls_(this),
      keepAwakeTimer_(new QTimer(this)),
      commands_(this, controls_, services_.dialogs, services_.keys, services_.treeJobs),
      keyEditor_(controls_, commands_, state_),
      drops_(this, controls_, commands_, state_, services_.keys) {
    setObjectName(u"mainWindow"_s);
    setWindowTitle(u"Шифрование файлов 011"_s);
    setFont(LegacyFont(13));
    resize(520, 314);
    // The start size is also the smallest one, so the controls never have to fit into less than
    // 520 by 314.
    setMinimumSize(520, 314);
    keepAwakeTimer_->setObjectName(u"keepAwakeTimer"_s);
    // In milliseconds: KeepAwakeTick comes every 50 seconds, whether or not a command runs.
    keepAwakeTimer_->setInterval(50000);
    keepAwakeTimer_->start();
    ConnectControls();

    // The run state's start values, and the working folder of this moment.
    state_.NotepadOpen = false;
    state_.LastTextHasFile = false;
    state_.WipePasses = 2;
    state_.KeyFailed = false;
    state_.StartDir = std::filesystem::current_path();
    // Qt holds back the resize event of a window that is not shown yet, so the first placing is
    // done by hand for the size set above.
    controls_.Place(size());
}

MainWindow::~MainWindow() {
    // The key material overwrites itself as the run state goes; the note text kept for
    // "Текст" is overwritten here. The cursor is given back.
    SecretText::Scrub(state_.LastText);
}

void MainWindow::ConnectControls() {
    const std::pair<ClickableLabel*, void (MainWindow::*)()> handlers[] = {
        {controls_.EncryptFileLabel, &MainWindow::EncryptFileClicked},
        {controls_.DecryptFileLabel, &MainWindow::DecryptFileClicked},
        {controls_.EncryptFolderLabel, &MainWindow::EncryptFolderClicked},
        {controls_.DecryptFolderLabel, &MainWindow::DecryptFolderClicked},
        {controls_.WipeFileLabel, &MainWindow::WipeFileClicked},
        {controls_.WipeFolderLabel, &MainWindow::WipeFolderClicked},
        {controls_.NotepadLabel, &MainWindow::NotepadClicked},
        {controls_.HelpLabel, &MainWindow::HelpClicked},
        {controls_.CloseLabel, &MainWindow::CloseClicked},
    };
    for (const auto& [label, handler] : handlers)
        connect(label, &ClickableLabel::clicked, this, handler);
    const std::pair<ClickableLabel*, StatusLabel> statuses[] = {
        {controls_.DoneStatus, StatusLabel::Done},
        {controls_.FileWipedStatus, StatusLabel::FileWiped},
        {controls_.FolderWipedStatus, StatusLabel::FolderWiped},
    };
    for (const auto& [label, status] : statuses) {
        // An init-capture: clang before 16 cannot capture a structured binding by name.
        connect(label, &ClickableLabel::clicked, this,
                [this, status = status] { StatusClicked(status); });
    }
    // The signal is clicked and not toggled: setChecked does not emit clicked, so a handler that
    // clears another box does not set off that box's handler.
    connect(controls_.TextOption, &QCheckBox::clicked, this, &MainWindow::TextOptionClicked);
    connect(controls_.FolderOption, &QCheckBox::clicked, this, &MainWindow::FolderOptionClicked);
    connect(controls_.DigitsOption, &QCheckBox::clicked, this, &MainWindow::DigitsOptionClicked);
    connect(keepAwakeTimer_, &QTimer::timeout, this, &MainWindow::KeepAwakeTick);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    controls_.Place(size());
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A later show must not mark an unchanged key as modified, take the focus or move the window
    // back to the centre.
    if (shownOnce_) return;
    shownOnce_ = true;
    // The first cipher command prepares the key, which is typed first.
    controls_.KeyEdit->document()->setModified(true);
    controls_.KeyEdit->setFocus(Qt::OtherFocusReason);
    CentreOnScreen(this, nullptr);
}

// Ends in one of three ways: the window closes, the notepad refuses and the window stays, or a
// command is running and the close is ignored now and repeated by CloseOnceIdle. During a run the
// notepad is left alone; the repeated close comes through here again and asks it then.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The notepad closes first and may refuse: its text changed and the user keeps it.
    if (notepad_ && !commands_.Busy()) {
        notepad_->close();
        // The flag still set after close() is how a refusal shows.
        if (state_.NotepadOpen) {
            event->ignore();
            return;
        }
    }
    if (commands_.Busy()) {
        // A running command stops at its next block, as F3 would; then the window closes,
        // also when the command was the notepad's.
        commands_.SetStopRequested(true);
        event->ignore();
        CloseOnceIdle();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::CloseOnceIdle() {
    QTimer::singleShot(50, this, [this] {
        if (commands_.Busy()) return CloseOnceIdle();
        // Withdrawn before close(), because the notepad may still refuse: the window would then
        // live on with a request that stops its next command.
        commands_.SetStopRequested(false);
        close();
    });
}

// A status label hides when clicked.
void MainWindow::StatusClicked(StatusLabel label) {
    commands_.SetStatusVisible(label, false);
}

void MainWindow::CloseClicked() {
    close();
}

void MainWindow::EncryptFileClicked() {
    // The function itself is the argument, and MainWindowCommands::Title compares it to choose the
    // message title.
    commands_.Run(EncryptFile, state_);
}
void MainWindow::DecryptFileClicked() {
    commands_.Run(DecryptFile, state_);
}
void MainWindow::EncryptFolderClicked() {
    commands_.Run(EncryptFolder, state_);
}
void MainWindow::DecryptFolderClicked() {
    commands_.Run(DecryptFolder, state_);
}
void MainWindow::WipeFileClicked() {
    commands_.Run(WipeFile, state_);
}
void MainWindow::WipeFolderClicked() {
    commands_.Run(WipeFolder, state_);
}

void MainWindow::HelpClicked() {
    if (commands_.Busy()) return commands_.RefuseWhileBusy();
    (new HelpWindow(this, services_.openUrl ? UrlOpener(services_.openUrl) : DesktopUrlOpener()))
        ->exec();
}

void MainWindow::NotepadClicked() {
    if (commands_.Busy()) return commands_.RefuseWhileBusy();
    if (state_.NotepadOpen) return;
    HideStatusLabels(commands_);
    auto* notepad = new NotepadWindow(state_, commands_, commands_, commands_.Runner(),
                                      commands_.Work(), services_.dialogs, this);
    // A QPointer turns null when the notepad is deleted, so closeEvent can test it without keeping
    // track of the notepad's life.
    notepad_ = notepad;
    notepad->show();
}

// Text and Digits exclude each other; Folder switches the labels between files and folders.
void MainWindow::TextOptionClicked() {
    if (controls_.TextOption->isChecked()) controls_.DigitsOption->setChecked(false);
}

void MainWindow::DigitsOptionClicked() {
    if (controls_.DigitsOption->isChecked()) controls_.TextOption->setChecked(false);
}

// Swaps the three file labels for their folder twins or back. Text and Digits are cleared as well
// as disabled, because a disabled box keeps its check and Options() would still report it for a
// folder run.
void MainWindow::FolderOptionClicked() {
    HideStatusLabels(commands_);
    const bool folders = controls_.FolderOption->isChecked();
    controls_.EncryptFileLabel->setVisible(!folders);
    controls_.DecryptFileLabel->setVisible(!folders);
    controls_.WipeFileLabel->setVisible(!folders);
    controls_.EncryptFolderLabel->setVisible(folders);
    controls_.DecryptFolderLabel->setVisible(folders);
    controls_.WipeFolderLabel->setVisible(folders);
    controls_.TextOption->setChecked(false);
    controls_.DigitsOption->setChecked(false);
    controls_.TextOption->setEnabled(!folders);
    controls_.DigitsOption->setEnabled(!folders);
    controls_.CounterPanel->setVisible(folders);
}

void MainWindow::KeepAwakeTick() {
    services_.keepAwake.Tick();
}

}  // namespace kelmora
