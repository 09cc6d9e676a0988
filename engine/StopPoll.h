#pragma once

#include <cstdint>

#include "RunProgress.h"

namespace kelmora {

// The stop key, asked before every full block: every (limit + 1)th full block the key is
// polled; a close of the main window stops at the very next block.
class StopPoll {
  public:
    static constexpr std::int32_t kCipherLimit = 10;  // polled every 11th full block
    static constexpr std::int32_t kWipeLimit = 200;   // polled every 201st full block

    StopPoll(IRunProgress& frame, std::int32_t limit) : frame_(frame), limit_(limit) {}

    // True when the block must not be touched: the command stops here.
    bool StopBeforeFullBlock() {
        if (frame_.StopRequested()) return true;
        if (++counter_ > limit_) {
            counter_ = 0;
            if (frame_.StopKeyHeld()) return true;
        }
        return false;
    }
    // The same between the files of a tree run, with a counter of its own that counts files:
    // files shorter than a block never reach a block's poll, so a run of many small files is
    // polled every (limit + 1)th file, and the stop is as prompt as in large files.
    bool StopBeforeFile() { return StopBeforeFullBlock(); }
    void Restart() { counter_ = 0; }

  private:
    IRunProgress& frame_;
    std::int32_t limit_;
    std::int32_t counter_ = 0;
};

// The progress bar of one file: its length or, above 2147000000 bytes (the bar's range is
// a signed 32-bit value), its count of blocks.
class FileProgress {
  public:
    static constexpr std::int64_t kLargeFile = 2147000000;

    // A stream's length is not known before its end: its maximum is -1 and it counts blocks.
    static constexpr std::int64_t kUnknownLength = -1;

    // `divisor` scales the maximum for bodies counted in letters (2) or digits (4).
    FileProgress(IRunProgress& frame, std::int64_t length, int divisor = 1) : frame_(frame) {
        if (length < 0) {
            step_ = 1;
            frame_.SetProgressMaximum(static_cast<std::int32_t>(kUnknownLength));
            return;
        }
        std::int64_t maximum = length;
        step_ = 12288;
        if (length > kLargeFile) {
            maximum = length / 12288;
            step_ = 1;
        }
        frame_.SetProgressMaximum(static_cast<std::int32_t>(maximum / divisor));
    }
    void Advance() {
        position_ += step_;
        frame_.SetProgressPosition(position_);
        frame_.LetEventsThrough();
    }
    void Reset() {
        position_ = 0;
        frame_.SetProgressPosition(0);
    }

  private:
    IRunProgress& frame_;
    std::int32_t step_;
    std::int32_t position_ = 0;
};

}  // namespace kelmora
