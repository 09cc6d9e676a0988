/*
 * Takes a command from the click to its report and gives it access to the window. Run gets a
 * request from runner_, lets thread_ carry it out and passes the result or the exception back to
 * runner_; the key-file commands go through RunWork instead. The other methods are what a command
 * calls while it works: the display side reads and sets the widgets, the frame side handles
 * progress, dialogs and stopping. The busy state of runner_ decides whether a new command is
 * accepted, and busyCursor_ keeps the hourglass balanced between the places that set it.
 */
#include "MainWindowCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include "MainWindowControls.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "dialogs/WipeConfirmDialog.h"
#include "platform/ClickableLabel.h"
#include "platform/Dialogs.h"
#include "platform/KeyState.h"
#include "platform/PathText.h"
#include "platform/TextScrub.h"
#include "platform/WindowThreadFrame.h"
#include "texts/WindowTexts.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {
// Events are let through after a block at most this often: a block takes microseconds,
// and a repaint needs no more than this.
constexpr int kEventIntervalMs = 15;
}  // namespace

MainWindowCommands::MainWindowCommands(QWidget* window, const MainWindowControls& controls,
                                       IDialogs& dialogs, IKeyState& keys, int treeJobs)
    : window_(window), controls_(controls), dialogs_(dialogs), keys_(keys), treeJobs_(treeJobs) {
    // Listens to toggled, so a change made by code counts as well as a click. The box was checked
    // before this connection existed, which is why liveFormat_ has to start as true by itself.
    QObject::connect(controls_.FormatOption, &QCheckBox::toggled, window_,
                     [this](bool checked) { liveFormat_.store(checked); });
}

MainWindowCommands::~MainWindowCommands() {
    // The override cursor belongs to the whole application and would outlast this window.
    if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

// Compares function pointers. EncryptFile has no test of its own: it gets the last title, and so
// would a command added without a line here.
std::u16string_view MainWindowCommands::Title(CommandRunner::Command command) {
    if (command == DecryptFile) return kDecryptFileTitle;
    if (command == EncryptFolder) return kEncryptFolderTitle;
    if (command == DecryptFolder) return kDecryptFolderTitle;
    if (command == WipeFile) return kWipeFileTitle;
    if (command == WipeFolder) return kWipeFolderTitle;
    return kEncryptFileTitle;
}

void MainWindowCommands::Run(CommandRunner::Command command, RunState& state) {
    // Comes before Begin, because SetMessageTitle does nothing while the runner is busy. For the
    // same reason a refused click leaves the running command's title alone.
    SetMessageTitle(Title(command));
    const std::optional<CommandRequest> request = runner_.Begin(state);
    if (!request) return RefuseWhileBusy();
    try {
        runner_.End(thread_.Run(command, *request, state));
    } catch (...) {
        // Whatever was thrown ends here, so no exception travels on into Qt's event handling.
        runner_.Fail(std::current_exception());
    }
}

void MainWindowCommands::RunOpenKeyFile(RunState& state) {
    SetMessageTitle(kKeyFileTitle);
    if (!runner_.RunOpenKeyFile([&](const auto& work) { RunWork(work, state); })) RefuseWhileBusy();
}

void MainWindowCommands::RunSaveKeyFile(RunState& state) {
    SetMessageTitle(kKeyFileTitle);
    if (!runner_.RunSaveKeyFile([&](const auto& work) { RunWork(work, state); })) RefuseWhileBusy();
}

void MainWindowCommands::RefuseWhileBusy() {
    // The run shows the hourglass once its work begins; before that (its key, its dialogs)
    // and in a note's run, which shows none, the refused click shows it until the run ends.
    if (busyCursor_) return;
    // The run may have set and removed the cursor itself by the time the timer looks;
    // SetBusyCursor(false) then finds nothing to change.
    SetBusyCursor(true);
    RestoreCursorOnceIdle();
}

void MainWindowCommands::RestoreCursorOnceIdle() {
    QTimer::singleShot(50, window_, [this] {
        if (runner_.Busy()) return RestoreCursorOnceIdle();
        SetBusyCursor(false);
    });
}

void MainWindowCommands::RunWork(const std::function<void(RunState&, ICommandFrame&)>& work,
                                 RunState& state) {
    // A stop key pressed before this run must not count against it.
    keys_.ForgetStopKeyPress();
    WindowThreadFrame frame(*this, window_, &keys_);
    // The lambda holds `work` and `frame` by reference, so both must live until the work is done.
    // The work has to use `own`, the state it is handed, and not `state`.
    work_.Run(state, [&](RunState& own) { work(own, frame); });
}

// The raw text: the plain-text view would turn no-break spaces into blanks and so change
// the key. The copies made on the way are zeroed before they are freed.
std::u16string MainWindowCommands::KeyText() {
    QString text = controls_.KeyEdit->document()->toRawText();
    std::u16string key = CrLfFromMemoText(text);
    ScrubText(text);
    return key;
}

void MainWindowCommands::SetKeyText(std::u16string_view text) {
    QString shown = MemoTextFromCrLf(text);
    // Also clears the undo history, so the former key cannot be brought back with undo.
    controls_.KeyEdit->setPlainText(shown);
    ScrubText(shown);
}

bool MainWindowCommands::KeyModified() {
    // Not set by typing alone: MainWindow::showEvent and KeyEditor::ClearKeyClicked set the flag
    // too.
    return controls_.KeyEdit->document()->isModified();
}

void MainWindowCommands::SetKeyModified(bool modified) {
    controls_.KeyEdit->document()->setModified(modified);
}

void MainWindowCommands::SetKeyReadOnly(bool readOnly) {
    // A read-only box becomes editable again when the user clicks into it, through
    // KeyEditor::KeyEditClicked.
    controls_.KeyEdit->setReadOnly(readOnly);
}

// A snapshot taken at the call; a later change of "Формат" shows in LiveFormat instead. Strength
// is the id of the checked button, 0 to 5.
CommandOptions MainWindowCommands::Options() {
    CommandOptions options;
    options.Text = controls_.TextOption->isChecked();
    options.Folder = controls_.FolderOption->isChecked();
    options.Format = controls_.FormatOption->isChecked();
    options.Digits = controls_.DigitsOption->isChecked();
    options.Strength = controls_.StrengthButtons->checkedId();
    options.Jobs = treeJobs_;
    return options;
}

void MainWindowCommands::SetStatusVisible(StatusLabel label, bool visible) {
    switch (label) {
        case StatusLabel::Done:
            controls_.DoneStatus->setVisible(visible);
            break;
        case StatusLabel::FileWiped:
            controls_.FileWipedStatus->setVisible(visible);
            break;
        case StatusLabel::FolderWiped:
            controls_.FolderWipedStatus->setVisible(visible);
            break;
    }
}

void MainWindowCommands::SetCounters(std::u16string_view line1, std::u16string_view line2) {
    controls_.TotalCounter->setText(QStringFromUtf16(line1));
    controls_.DoneCounter->setText(QStringFromUtf16(line2));
}

void MainWindowCommands::SetCounterPanelVisible(bool visible) {
    controls_.CounterPanel->setVisible(visible);
}

void MainWindowCommands::SetBusyCursor(bool busy) {
    // Qt stacks override cursors. If a refused click has set the hourglass and WorkStarting then
    // asks for it again, a second push would need a second restore, and the hourglass would stay
    // after the run.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void MainWindowCommands::SetStopHintVisible(bool visible) {
    controls_.StopHint->setVisible(visible);
}

void MainWindowCommands::WorkStarting() {
    SetBusyCursor(true);
    SetStopHintVisible(true);
}

void MainWindowCommands::SetProgressMaximum(std::int32_t maximum) {
    // A range of 0 to 0 turns the bar into Qt's endless busy animation, so a maximum of 0 becomes
    // 1.
    controls_.Progress->setRange(0, std::max(maximum, 1));
    controls_.Progress->setValue(0);
}

void MainWindowCommands::SetProgressPosition(std::int32_t position) {
    // QProgressBar ignores a value above its maximum. With a maximum of 10, position 12 would
    // leave the bar where it was; cut to 10, it shows full.
    controls_.Progress->setValue(std::min(position, controls_.Progress->maximum()));
}

void MainWindowCommands::LetEventsThrough() {
    // The first call has no running timer and goes straight on. After that a call 5 ms later
    // returns at once, and one 15 ms later lets events in.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    // Started after the events, so the time they took does not count towards the interval. Their
    // handlers may run clicks or a close, which is why those ask Busy.
    sinceEvents_.start();
}

bool MainWindowCommands::StopKeyHeld() {
    // Not held to the interval: a key press still waiting in the queue has to be delivered before
    // the key is asked.
    QCoreApplication::processEvents();
    sinceEvents_.start();
    return keys_.StopKeyDown();
}

bool MainWindowCommands::StopRequested() {
    // Reading does not reset the request; MainWindow::CloseOnceIdle withdraws it.
    return stopRequested_;
}

void MainWindowCommands::SetMessageTitle(std::u16string_view title) {
    // Keeps a view and no copy, so the title's text has to outlive its last message box.
    if (!runner_.Busy()) messageTitle_ = title;
}

void MainWindowCommands::Message(std::u16string_view text) {
    dialogs_.Message(window_, QStringFromUtf16(messageTitle_), QStringFromUtf16(text));
}

QString MainWindowCommands::DialogFileName(
    FileDialog dialog, const std::optional<std::filesystem::path>& fileName) const {
    // A name that is given wins over the remembered one, even when it is empty. Without either the
    // dialog starts with no name.
    if (fileName) return QStringFromPath(*fileName);
    const auto last = lastDialogNames_.find(dialog);
    return last == lastDialogNames_.end() ? QString() : last->second;
}

std::optional<std::filesystem::path> MainWindowCommands::OpenFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    const auto chosen =
        dialogs_.OpenFile(window_, QStringFromUtf16(filter), DialogFileName(dialog, fileName));
    if (!chosen) return std::nullopt;
    // Remembered separately for each kind of dialog, and only after a choice: cancelling keeps the
    // earlier name.
    lastDialogNames_[dialog] = *chosen;
    return PathFromQString(*chosen);
}

std::optional<std::filesystem::path> MainWindowCommands::SaveFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    // Key files alone get a default extension.
    const QString suffix = dialog == FileDialog::KeySave ? u"txt"_s : QString();
    const auto chosen = dialogs_.SaveFile(window_, QStringFromUtf16(filter),
                                          DialogFileName(dialog, fileName), suffix);
    if (!chosen) return std::nullopt;
    lastDialogNames_[dialog] = *chosen;
    return PathFromQString(*chosen);
}

std::optional<std::filesystem::path> MainWindowCommands::BrowseFolder(
    std::u16string_view prompt, const std::filesystem::path& preselect) {
    const auto chosen =
        dialogs_.BrowseFolder(window_, QStringFromUtf16(prompt), QStringFromPath(preselect));
    if (!chosen) return std::nullopt;
    return PathFromQString(*chosen);
}

WipeAnswer MainWindowCommands::ConfirmWipe(const WipeQuestion& question) {
    // Asked directly and not through dialogs_, so another IDialogs does not replace this question.
    return WipeConfirmDialog::Ask(question, window_);
}

}  // namespace kelmora
