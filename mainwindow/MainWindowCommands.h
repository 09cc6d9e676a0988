#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>

#include "commands/CommandDisplay.h"
#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "platform/CommandThread.h"
#include "platform/WorkThread.h"

namespace kelmora {

class IDialogs;
class IKeyState;
class MainWindowControls;

// What runs the main window's commands: their frame and display on the window's widgets,
// the one-at-a-time runner with the general error handling, and the thread their work
// runs on. On the window thread, but for the frame calls a work thread makes through a
// WindowThreadFrame and StopRequested, which any thread may ask.
class MainWindowCommands final : public ICommandFrame, public ICommandDisplay {
  public:
    MainWindowCommands(QWidget* window, const MainWindowControls& controls, IDialogs& dialogs,
                       IKeyState& keys, int treeJobs);
    // Gives the cursor back.
    ~MainWindowCommands() override;
    MainWindowCommands(const MainWindowCommands&) = delete;
    MainWindowCommands& operator=(const MainWindowCommands&) = delete;

    // A file, folder or wipe command on the run state, from its request to its shown report.
    void Run(CommandRunner::Command command, RunState& state);
    // The title of `command`'s message boxes: what it does, to a file or a folder.
    static std::u16string_view Title(CommandRunner::Command command);
    // "открыть" and "сохранить" of the key box.
    void RunOpenKeyFile(RunState& state);
    void RunSaveKeyFile(RunState& state);

    bool Busy() const { return runner_.Busy(); }
    // A click on a command while another runs does not run it, and shows why: the busy
    // cursor, until the run has ended.
    void RefuseWhileBusy();
    CommandRunner& Runner() { return runner_; }
    const CommandRunner& Runner() const { return runner_; }
    IWorkThread& Work() { return work_; }
    // The window is closing: the running command stops at its next block, as F3 would.
    void SetStopRequested(bool requested) { stopRequested_.store(requested); }

    // ICommandDisplay
    std::u16string KeyText() override;
    void SetKeyText(std::u16string_view text) override;
    bool KeyModified() override;
    void SetKeyModified(bool modified) override;
    void SetKeyReadOnly(bool readOnly) override;
    CommandOptions Options() override;
    const std::atomic<bool>& LiveFormat() override { return liveFormat_; }
    void SetStatusVisible(StatusLabel label, bool visible) override;
    void SetCounters(std::u16string_view line1, std::u16string_view line2) override;
    void SetCounterPanelVisible(bool visible) override;
    void SetBusyCursor(bool busy) override;
    void SetStopHintVisible(bool visible) override;
    // ICommandFrame
    void WorkStarting() override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void LetEventsThrough() override;
    bool StopKeyHeld() override;
    bool StopRequested() override;
    void Message(std::u16string_view text) override;
    void SetMessageTitle(std::u16string_view title) override;
    std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> BrowseFolder(
        std::u16string_view prompt, const std::filesystem::path& preselect) override;
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override;

  private:
    // Runs `work` on the work thread, on the run state and a frame that reaches the window.
    void RunWork(const std::function<void(RunState&, ICommandFrame&)>& work, RunState& state);
    void RestoreCursorOnceIdle();
    QString DialogFileName(FileDialog dialog,
                           const std::optional<std::filesystem::path>& fileName) const;

    QWidget* window_;
    const MainWindowControls& controls_;
    IDialogs& dialogs_;
    IKeyState& keys_;
    int treeJobs_;

    std::map<FileDialog, QString> lastDialogNames_;
    std::u16string_view messageTitle_;
    QElapsedTimer sinceEvents_;
    bool busyCursor_ = false;
    // Asked by the running command's work, on its own thread.
    std::atomic<bool> stopRequested_ = false;
    // "Формат" as the check box shows it, for a folder run's next file.
    std::atomic<bool> liveFormat_ = true;

    CommandRunner runner_{*this};
    BackgroundWork work_;
    CommandThread thread_{*this, window_, keys_, work_};
};

}  // namespace kelmora
