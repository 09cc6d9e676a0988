#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ProgressMeter.h"
#include "commands/CommandFrame.h"
#include "commands/RunState.h"

namespace kelmora::cli {

// How the frame answers what the window would ask the user.
struct FrameAnswers {
    CommandOptions Options;
    // The file dialogs (a file with -o): the input to open and the name to save under.
    std::optional<std::filesystem::path> OpenFile;
    std::optional<std::filesystem::path> SaveFile;
    // The folder browsers (a folder with -o): the tree, then the output parent.
    std::optional<std::filesystem::path> SourceFolder;
    std::optional<std::filesystem::path> OutputParent;
    bool ConfirmWithoutAsking = false;  // --yes
    bool Quiet = false;                 // no progress, no counters, no status line
    bool Progress = false;              // standard error is a terminal
};

// The window as the commands see it, on a terminal: messages and counters on standard
// error, progress as one line there, Ctrl-C as the stop key, the dialogs answered from the
// command line and the wipe question asked on the terminal.
class CliFrame final : public ICommandFrame {
  public:
    CliFrame(RunState& state, FrameAnswers answers, std::u16string keyText);
    ~CliFrame() override;
    CliFrame(const CliFrame&) = delete;
    CliFrame& operator=(const CliFrame&) = delete;

    // The command showed one of its success labels.
    bool Succeeded() const { return succeeded_.has_value(); }
    std::optional<StatusLabel> SuccessLabel() const { return succeeded_; }
    // The command said it was stopped.
    bool ReportedStop() const { return reportedStop_; }
    // Removes the progress line.
    void EndProgress() { progress_.Clear(); }

    std::u16string KeyText() override { return key_; }
    void SetKeyText(std::u16string_view text) override;
    bool KeyModified() override { return keyModified_; }
    void SetKeyModified(bool modified) override { keyModified_ = modified; }
    void SetKeyReadOnly(bool) override {}

    CommandOptions Options() override { return answers_.Options; }

    void SetStatusVisible(StatusLabel label, bool visible) override;
    void SetCounters(std::u16string_view line1, std::u16string_view line2) override;
    void SetCounterPanelVisible(bool) override {}

    void SetBusyCursor(bool) override {}
    void SetStopHintVisible(bool) override {}
    void SetProgressMaximum(std::int32_t maximum) override { progress_.SetMaximum(maximum); }
    void SetProgressPosition(std::int32_t position) override { progress_.SetPosition(position); }

    void LetEventsThrough() override { progress_.Refresh(); }
    bool StopKeyHeld() override;
    bool StopRequested() override;

    void Message(std::u16string_view text) override;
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
    bool AskWipeQuestion(const WipeQuestion& question);

    RunState& state_;
    FrameAnswers answers_;
    std::u16string key_;
    bool keyModified_ = true;
    std::optional<StatusLabel> succeeded_;
    bool reportedStop_ = false;
    int folderBrowses_ = 0;
    ProgressMeter progress_;
};

// The text of a status label, as the window shows it.
std::u16string_view StatusLabelText(StatusLabel label);

}  // namespace kelmora::cli
