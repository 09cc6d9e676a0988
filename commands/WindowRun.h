#pragma once

#include <type_traits>
#include <variant>

#include "CommandFrame.h"
#include "engine/Outcome.h"
#include "engine/RunProgress.h"
#include "texts/FileErrorText.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"

namespace kelmora {

// One command on the window, from its first step to its end. The key box is read-only
// meanwhile; the hourglass and the stop hint show from the moment the engine starts the
// work until EndWork. The engine's progress and stop questions go to the frame. When the
// command leaves, by return or by error, the progress bar is at 0, the cursor normal, the
// hint hidden and the key box editable again; what the window shows meanwhile stays.
class WindowRun final : public IRunProgress {
  public:
    explicit WindowRun(ICommandFrame& frame) : frame_(frame) { frame_.SetKeyReadOnly(true); }
    ~WindowRun() override {
        EndWork();
        frame_.SetKeyReadOnly(false);
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    void WorkStarting() override {
        if (busy_) return;
        busy_ = true;
        frame_.SetBusyCursor(true);
        frame_.SetStopHintVisible(true);
    }
    // The work is over and the end of the run follows; the key box stays read-only until
    // the command returns.
    void EndWork() {
        if (!busy_) return;
        busy_ = false;
        frame_.SetProgressPosition(0);
        frame_.SetBusyCursor(false);
        frame_.SetStopHintVisible(false);
    }

    // A failure's message, shown as the general error handling shows one: the window put
    // back first, the key box editable again.
    // `unfinished`: what the run did with the outputs it cut short, lines after the error.
    void ShowFailure(const FileError& error, std::u16string_view unfinished = {}) {
        EndWork();
        frame_.SetKeyReadOnly(false);
        frame_.Message(FileErrorText(error) + std::u16string(unfinished));
    }

    void SetProgressMaximum(std::int32_t maximum) override { frame_.SetProgressMaximum(maximum); }
    void SetProgressPosition(std::int32_t position) override {
        frame_.SetProgressPosition(position);
    }
    void LetEventsThrough() override { frame_.LetEventsThrough(); }
    bool StopKeyHeld() override { return frame_.StopKeyHeld(); }
    bool StopRequested() override { return frame_.StopRequested(); }
    void AfterWipePass(const std::filesystem::path& file, int pass) override {
        frame_.AfterWipePass(file, pass);
    }

  private:
    ICommandFrame& frame_;
    bool busy_ = false;
};

// The end of a one-file command: `doneLabel` when done, the stop message when stopped (with
// the output cut short that the run removed), the refusal's message; a failure's message
// once the window is put back, as the general error handling shows it, with the output it
// removed.
inline void ShowFileOutcome(WindowRun& run, ICommandFrame& frame, const Outcome& outcome,
                            StatusLabel doneLabel) {
    std::visit(
        [&](const auto& end) {
            using End = std::decay_t<decltype(end)>;
            if constexpr (std::is_same_v<End, RunDone>) {
                frame.SetStatusVisible(doneLabel, true);
            } else if constexpr (std::is_same_v<End, RunStopped>) {
                run.EndWork();
                frame.Message(end.Removed.empty() ? std::u16string(StoppedText(/*tree=*/false))
                                                  : StoppedFileText(end.Removed, end.Partial));
            } else if constexpr (std::is_same_v<End, RunRefused>) {
                frame.Message(RefusalText(end.Reason));
            } else {
                run.ShowFailure(end.Error, RemovedLines(end.Removed));
            }
        },
        outcome.Get());
}

}  // namespace kelmora
