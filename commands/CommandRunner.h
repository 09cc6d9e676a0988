#pragma once

#include <functional>

#include "CommandFrame.h"

namespace kelmora {

// Runs the window's commands one at a time, and is the general error handling: an error
// of the file layer is shown with the system's reason after the window has been put back
// (normal cursor, stop hint hidden, progress at 0, key box editable); what was written stays.
class CommandRunner {
  public:
    explicit CommandRunner(ICommandFrame& frame) : frame_(frame) {}

    // Runs the command unless another one is running; false when it was refused.
    bool Run(const std::function<void()>& command);
    bool Busy() const { return busy_; }

  private:
    void PutWindowBack();

    ICommandFrame& frame_;
    bool busy_ = false;
};

}  // namespace kelmora
