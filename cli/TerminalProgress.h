#pragma once

#include "ProgressMeter.h"
#include "engine/RunProgress.h"

namespace kelmora::cli {

// The engine's progress on a terminal: one line on standard error while a run works (when
// standard error is a terminal and the user did not ask for quiet), Ctrl-C as the stop key.
class TerminalProgress final : public IRunProgress {
  public:
    explicit TerminalProgress(bool show) : meter_(show) {}

    void SetProgressMaximum(std::int32_t maximum) override { meter_.SetMaximum(maximum); }
    void SetProgressPosition(std::int32_t position) override { meter_.SetPosition(position); }
    void LetEventsThrough() override { meter_.Refresh(); }
    void SetRunBytes(std::int64_t bytes) override { meter_.SetRunBytes(bytes); }
    bool StopKeyHeld() override;
    bool StopRequested() override;

    // The bytes the whole run works through, for the time left; 0 when not known.
    void SetRunSize(std::int64_t bytes) { meter_.SetRunSize(bytes); }

    // Removes the line, so that a message starts at the left margin.
    void Clear() { meter_.Clear(); }

  private:
    ProgressMeter meter_;
};

}  // namespace kelmora::cli
