#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kelmora::cli {

// One line of progress on the terminal: the current file's percentage, the bytes worked
// through since the start of the run, the rate and, when the run's size is known, the time
// left. The commands set a maximum per file (or per wipe pass) and then advance the
// position in bytes, or, for files above about 2 GB, in blocks of 12288 bytes; which of the
// two is told by the first step. A stream's maximum is -1: its length is not known.
class ProgressMeter {
  public:
    // A meter that is off draws nothing.
    explicit ProgressMeter(bool on);

    // The bytes the whole run works through (a file's, or all its wipe passes'), for the
    // time left; 0, the start value, when it is not known (a tree, a stream).
    void SetRunSize(std::int64_t bytes) { runSize_ = bytes; }

    void SetMaximum(std::int32_t maximum);
    void SetPosition(std::int32_t position);
    // The run's bytes as a run with workers counts them over all its files: from then on
    // the line shows these rather than its own sum of the file shown.
    void SetRunBytes(std::int64_t bytes) { runBytes_ = bytes; }
    // Draws the line, at most about ten times a second.
    void Refresh();
    // Removes the line, so that a message starts at the left margin.
    void Clear();

    // The bytes worked through so far.
    std::int64_t BytesDone() const {
        return runBytes_ >= 0 ? runBytes_ : finishedBytes_ + CurrentBytes();
    }

  private:
    std::int64_t CurrentBytes() const;
    void Draw();

    bool on_;
    std::int32_t maximum_ = 0;
    std::int32_t position_ = 0;
    std::int64_t unit_ = 0;  // bytes per position step; 0 until the first step tells
    std::int64_t finishedBytes_ = 0;
    std::int64_t runBytes_ = -1;  // told by a run with workers; -1 until then
    std::int64_t runSize_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool started_ = false;
    std::size_t drawnWidth_ = 0;
};

// "1.5 ГБ", "12.0 МБ", "300 КБ", "12 Б".
std::string ByteCountText(std::int64_t bytes);

// A time left as a clock shows it: "0:07", "12:30", "1:02:03".
std::string TimeLeftText(double seconds);

}  // namespace kelmora::cli
