#pragma once

#include <QObject>

#include "commands/CommandRunner.h"
#include "platform/KeyState.h"
#include "platform/WorkThread.h"

namespace kelmora {

// Where a window's file, folder and wipe commands do their work: on the work thread the
// window gives, reaching the window through a frame that brings its dialogs to the window
// thread, and the stop key through the key state.
class CommandThread {
  public:
    // `window` is the window whose frame `windowFrame` is; all live on the window thread.
    CommandThread(ICommandFrame& windowFrame, QObject* window, IKeyState& keys, IWorkThread& work)
        : windowFrame_(windowFrame), window_(window), keys_(keys), work_(work) {}

    // Runs `command` on `request` and the run state, and returns its report; what the work
    // throws is thrown here.
    CommandReport Run(CommandRunner::Command command, const CommandRequest& request,
                      RunState& state);

  private:
    ICommandFrame& windowFrame_;
    QObject* window_;
    IKeyState& keys_;
    IWorkThread& work_;
};

}  // namespace kelmora
