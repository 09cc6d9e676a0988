#pragma once

#include <cstdint>
#include <filesystem>

namespace kelmora {

// What a long run tells and asks while it works: the progress of the current file, a
// chance for the caller to handle its events, and whether to stop. The window answers it
// with its progress bar and the F3 key; the command line with its meter and its signals.
class IRunProgress {
  public:
    virtual ~IRunProgress() = default;

    // The checks have passed and the work begins: the caller may show that it is busy.
    virtual void WorkStarting() {}

    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetProgressPosition(std::int32_t position) = 0;

    // Lets pending events through after a block of work (the caller may skip calls that
    // come much faster than it can repaint).
    virtual void LetEventsThrough() = 0;
    // The stop-key poll: lets pending events through, then tells whether the stop key is held.
    virtual bool StopKeyHeld() = 0;
    // True once the caller must end the run (the window closed, a signal came): stop at
    // the next block.
    virtual bool StopRequested() = 0;

    // A tree run with workers: the bytes of its files worked through so far, over every file
    // at work, which the progress of the one file shown does not tell.
    virtual void SetRunBytes(std::int64_t /*bytes*/) {}

    // Test seam: a wipe pass (numbered from 1) has been written over the whole file and
    // synced to the medium; the file is still open and not yet deleted.
    virtual void AfterWipePass(const std::filesystem::path& /*file*/, int /*pass*/) {}
};

}  // namespace kelmora
