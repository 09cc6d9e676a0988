#pragma once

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

    // Runs a file, folder or wipe command unless another one is running: its request made of
    // the window as it is now, its work where `place` runs it, its report shown once the
    // work has ended. The key box is read-only and the status labels and counters hidden
    // from the start; the key box is editable again after the report.
    bool RunCommand(Command command, RunState& state, const WorkPlace& place);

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
