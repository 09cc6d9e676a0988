#include "CommandThread.h"

#include "platform/WindowThreadFrame.h"

namespace kelmora {

CommandReport CommandThread::Run(CommandRunner::Command command, const CommandRequest& request,
                                 RunState& state) {
    // A press of F3 from before the command does not stop it.
    keys_.ForgetStopKeyPress();
    WindowThreadFrame frame(windowFrame_, window_, &keys_);
    CommandReport report;
    work_.Run(state, [&](RunState& own) { report = command(request, own, frame); });
    return report;
}

}  // namespace kelmora
