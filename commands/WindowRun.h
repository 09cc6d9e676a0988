#pragma once

#include "CommandFrame.h"
#include "engine/Outcome.h"
#include "engine/RunProgress.h"
#include "engine/UnfinishedText.h"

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
// the unfinished output the run removed), the refusal's own message; a failure goes on to
// the command runner as the error it was, or, where the run removed an unfinished output,
// is shown here with it.
inline void ShowFileOutcome(ICommandFrame& frame, WindowRun& run, const Outcome& outcome,
                            StatusLabel doneLabel) {
    switch (outcome.Kind) {
        case OutcomeKind::Done:
            frame.SetStatusVisible(doneLabel, true);
            break;
        case OutcomeKind::Stopped:
            run.EndWork();
            frame.Message(outcome.Removed.empty() ? u"Процесс прерван. Удалите файл"
                                                  : StoppedFileText(outcome));
            break;
        case OutcomeKind::Refused:
            frame.Message(outcome.Refused->Text);
            break;
        case OutcomeKind::Failed:
            if (outcome.Removed.empty()) throw *outcome.Failure;
            run.EndWork();
            frame.Message(outcome.Failure->UserText() + UnfinishedLines(outcome));
            break;
    }
}

}  // namespace kelmora
