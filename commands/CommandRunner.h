#pragma once

#include <exception>
#include <functional>
#include <optional>

#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"

namespace kelmora {

// Runs the window's commands one at a time, and is the general error handling: an error
// of the file layer is shown with the system's reason after the window has been put back
// (normal cursor, stop hint hidden, progress at 0, key box editable); what was written stays.
class CommandRunner {
  public:
    // A file, folder or wipe command: the request in, the report out.
    using Command = CommandReport (*)(const CommandRequest&, RunState&, ICommandFrame&);
    // Where the work of a command runs: `work` is called once, on the run state it is to
    // change and with the frame it reaches the window through.
    using WorkPlace = std::function<void(const std::function<void(RunState&, ICommandFrame&)>&)>;

    explicit CommandRunner(ICommandDisplay& display) : display_(display) {}

    // Runs the command unless another one is running; false when it was refused.
    bool Run(const std::function<void()>& command);
    bool Busy() const { return busy_; }

    // A file, folder or wipe command in three steps, so that the window calls each and the
    // command's work goes straight down from the window: Begin makes the request of the
    // window as it is now, unless another command runs (nothing then), makes the key box
    // read-only and hides the status labels and counters. End shows the report once the
    // busy look is gone, then makes the key box editable; Fail shows what the work threw,
    // as the general error handling does. One of them follows every request.
    std::optional<CommandRequest> Begin(const RunState& state);
    void End(const CommandReport& report);
    void Fail(std::exception_ptr failure);

    // "открыть" and "сохранить" of the key box: the status labels hidden, the key file's work
    // where `place` runs it, the key text read or the message shown after it.
    bool RunOpenKeyFile(const WorkPlace& place);
    bool RunSaveKeyFile(const WorkPlace& place);

    // A storage command of the notepad: its request (the options, the key box's text when
    // the key is to be prepared), and its report shown when it ends, also by a file error.
    using NoteCommand = std::function<void(const CommandRequest&, CommandReport&)>;
    bool RunNoteCommand(const RunState& state, const NoteCommand& command);

    // The drop that waits for the command of its action.
    void SetPendingDrop(std::optional<PendingDrop> drop) { pendingDrop_ = std::move(drop); }
    const std::optional<PendingDrop>& Pending() const { return pendingDrop_; }

  private:
    void PutWindowBack();

    ICommandDisplay& display_;
    bool busy_ = false;
    std::optional<PendingDrop> pendingDrop_;
};

// The key box's text when the key is to be prepared from it before a command: it changed
// since the last preparation, or no key is held.
std::optional<SecretText> KeyTextToPrepare(ICommandDisplay& display, const RunState& state);

}  // namespace kelmora
