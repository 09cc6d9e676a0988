// The main window as the commands see it, and as its command runner shows their start and end.
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "MainWindow.h"
#include "dialogs/WipeConfirmDialog.h"
#include "platform/ClickableLabel.h"
#include "platform/Dialogs.h"
#include "platform/KeyState.h"
#include "platform/PathText.h"
#include "platform/TextScrub.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {
// Events are let through after a block at most this often: a block takes microseconds,
// and a repaint needs no more than this.
constexpr int kEventIntervalMs = 15;
}  // namespace

// The raw text: the plain-text view would turn no-break spaces into blanks and so change
// the key. The copies made on the way are zeroed before they are freed.
std::u16string MainWindow::KeyText() {
    // In raw text Qt ends a paragraph with U+2029 instead of a newline, so the text goes through
    // CrLfFromMemoText before it leaves the window.
    QString text = keyEdit_->document()->toRawText();
    std::u16string key = CrLfFromMemoText(text);
    ScrubText(text);
    return key;
}

// setPlainText clears the undo history, so undo cannot bring the former key back. It also resets
// the document's modified flag: a caller that wants the key marked as changed calls
// SetKeyModified(true) afterwards, not before.
void MainWindow::SetKeyText(std::u16string_view text) {
    QString shown = MemoTextFromCrLf(text);
    keyEdit_->setPlainText(shown);
    ScrubText(shown);
}

bool MainWindow::KeyModified() {
    return keyEdit_->document()->isModified();
}

void MainWindow::SetKeyModified(bool modified) {
    keyEdit_->document()->setModified(modified);
}

void MainWindow::SetKeyReadOnly(bool readOnly) {
    keyEdit_->setReadOnly(readOnly);
}

CommandOptions MainWindow::Options() {
    CommandOptions options;
    options.Text = textOption_->isChecked();
    options.Folder = folderOption_->isChecked();
    options.Format = formatOption_->isChecked();
    options.Digits = digitsOption_->isChecked();
    // The id is -1 while no button is checked.
    options.Strength = strengthButtons_->checkedId();
    options.Jobs = services_.treeJobs;
    return options;
}

void MainWindow::SetStatusVisible(StatusLabel label, bool visible) {
    switch (label) {
        case StatusLabel::Done:
            doneStatus_->setVisible(visible);
            break;
        case StatusLabel::FileWiped:
            fileWipedStatus_->setVisible(visible);
            break;
        case StatusLabel::FolderWiped:
            folderWipedStatus_->setVisible(visible);
            break;
    }
}

void MainWindow::SetCounters(std::u16string_view line1, std::u16string_view line2) {
    totalCounter_->setText(QStringFromUtf16(line1));
    doneCounter_->setText(QStringFromUtf16(line2));
}

void MainWindow::SetCounterPanelVisible(bool visible) {
    counterPanel_->setVisible(visible);
}

void MainWindow::SetBusyCursor(bool busy) {
    // Qt keeps override cursors on a stack. Without this check two calls with true would push two
    // wait cursors, and a single call with false would leave one of them showing.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void MainWindow::SetStopHintVisible(bool visible) {
    stopHint_->setVisible(visible);
}

// Only switches things on; SetBusyCursor(false) and SetStopHintVisible(false) take them back
// separately.
void MainWindow::WorkStarting() {
    SetBusyCursor(true);
    SetStopHintVisible(true);
}

void MainWindow::SetProgressMaximum(std::int32_t maximum) {
    // A QProgressBar with the range 0 to 0 shows an endless busy animation, so a maximum of 0 or
    // less becomes 1 and the bar stands empty.
    progress_->setRange(0, std::max(maximum, 1));
    progress_->setValue(0);
}

void MainWindow::SetProgressPosition(std::int32_t position) {
    // QProgressBar ignores a value above its maximum, which would leave the bar short of its end;
    // with a maximum of 100, position 120 is shown as 100.
    progress_->setValue(std::min(position, progress_->maximum()));
}

void MainWindow::LetEventsThrough() {
    // The timer is invalid until first started, so the first call goes through at once. Later, a
    // call 10 ms after the last start returns here, and one after 15 ms handles events.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

// Handles events however little time has passed, then restarts the timer, so that a
// LetEventsThrough right after it does no second round.
bool MainWindow::StopKeyHeld() {
    QCoreApplication::processEvents();
    sinceEvents_.start();
    return services_.keys.StopKeyDown();
}

bool MainWindow::StopRequested() {
    return closeRequested_;
}

void MainWindow::Message(std::u16string_view text) {
    services_.dialogs.Message(this, QStringFromUtf16(text));
}

// A name given by the caller wins; otherwise the name last chosen in the same kind of dialog is
// offered, or an empty string before the first choice.
QString MainWindow::DialogFileName(FileDialog dialog,
                                   const std::optional<std::filesystem::path>& fileName) const {
    if (fileName) return QStringFromPath(*fileName);
    const auto last = lastDialogNames_.find(dialog);
    return last == lastDialogNames_.end() ? QString() : last->second;
}

std::optional<std::filesystem::path> MainWindow::OpenFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    const auto chosen = services_.dialogs.OpenFile(this, QStringFromUtf16(filter),
                                                   DialogFileName(dialog, fileName));
    if (!chosen) return std::nullopt;
    // A cancelled dialog never gets here and so keeps the earlier name. Names are kept per
    // FileDialog value: one kind of dialog does not change what another offers.
    lastDialogNames_[dialog] = *chosen;
    return PathFromQString(*chosen);
}

std::optional<std::filesystem::path> MainWindow::SaveFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    const QString suffix = dialog == FileDialog::KeySave ? u"txt"_s : QString();
    const auto chosen = services_.dialogs.SaveFile(this, QStringFromUtf16(filter),
                                                   DialogFileName(dialog, fileName), suffix);
    if (!chosen) return std::nullopt;
    lastDialogNames_[dialog] = *chosen;
    return PathFromQString(*chosen);
}

// Remembers no folder, unlike the file dialogs: the caller passes the starting one each time.
std::optional<std::filesystem::path> MainWindow::BrowseFolder(
    std::u16string_view prompt, const std::filesystem::path& preselect) {
    const auto chosen =
        services_.dialogs.BrowseFolder(this, QStringFromUtf16(prompt), QStringFromPath(preselect));
    if (!chosen) return std::nullopt;
    return PathFromQString(*chosen);
}

WipeAnswer MainWindow::ConfirmWipe(const WipeQuestion& question) {
    return WipeConfirmDialog::Ask(question, this);
}

}  // namespace kelmora
