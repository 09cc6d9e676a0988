/*
 * Keeps a byte count over the files of a run and shows it as one terminal line that is redrawn in
 * place. SetMaximum and SetPosition update the counts, Refresh decides whether a redraw is due,
 * and Draw composes the line. The current file's bytes are added to finishedBytes_ before its
 * position or unit is reset, so the sum does not fall back between files.
 */
#include "ProgressMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/Console.h"

namespace kelmora::cli {

namespace {

constexpr std::int64_t kBlock = 12288;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Characters on the screen, for a UTF-8 line: every byte that does not continue a sequence.
std::size_t ScreenWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Continuation bytes have the top bits 10, which the mask turns into 0x80. A two-byte
        // letter such as Б therefore counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// The unit is chosen before rounding, so 1048575 bytes, one short of the next unit, shows as 1024
// КБ.
std::string ByteCountText(std::int64_t bytes) {
    char text[32];
    const double value = static_cast<double>(bytes);
    if (bytes >= (std::int64_t{1} << 30)) {
        std::snprintf(text, sizeof text, "%.1f ГБ", value / (1 << 30));
    } else if (bytes >= (std::int64_t{1} << 20)) {
        std::snprintf(text, sizeof text, "%.1f МБ", value / (1 << 20));
    } else if (bytes >= 1024) {
        std::snprintf(text, sizeof text, "%.0f КБ", value / 1024);
    } else {
        std::snprintf(text, sizeof text, "%lld Б", static_cast<long long>(bytes));
    }
    return text;
}

std::string TimeLeftText(double seconds) {
    // Rounding to whole seconds comes before the split, so 59.6 becomes 60 and shows as 1:00
    // rather than 0:60.
    const long long total = std::llround(seconds);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

ProgressMeter::ProgressMeter(bool on) : on_(on) {}

void ProgressMeter::SetMaximum(std::int32_t maximum) {
    // Must precede the resets below, which make CurrentBytes zero. After SetPosition(0) it adds
    // nothing, so no file is counted twice.
    finishedBytes_ += CurrentBytes();
    maximum_ = maximum;
    position_ = 0;
    unit_ = 0;
}

void ProgressMeter::SetPosition(std::int32_t position) {
    if (!started_) {
        started_ = true;
        // The clock starts with the first position, even 0, so time spent before that does not
        // lower the rate.
        start_ = std::chrono::steady_clock::now();
    }
    // The first step of a file: 12288 when counted in bytes, 1 when counted in blocks.
    if (unit_ == 0 && position > 0) unit_ = position == 1 ? kBlock : 1;
    if (position == 0) {
        // The bar goes back to 0 between files and at the end: what was done stays counted.
        finishedBytes_ += CurrentBytes();
        unit_ = 0;
    }
    position_ = position;
}

std::int64_t ProgressMeter::CurrentBytes() const {
    return unit_ == 0 ? 0 : std::int64_t{position_} * unit_;
}

void ProgressMeter::Refresh() {
    // A maximum of 0 means none is set yet; -1 passes, and Draw then leaves out the percentage.
    if (!on_ || !started_ || maximum_ == 0) return;
    const auto now = std::chrono::steady_clock::now();
    // A width of 0 means no line is on the screen, so the first draw, or one after Clear, skips
    // the wait.
    if (drawnWidth_ > 0 && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    Draw();
}

void ProgressMeter::Draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::int64_t done = BytesDone();
    std::string line;
    if (maximum_ > 0) {
        char head[16];
        // The position is widened before the multiplication, as a 32-bit product would overflow
        // beyond about 21 million.
        const int percent =
            static_cast<int>(std::min<std::int64_t>(100, std::int64_t{position_} * 100 / maximum_));
        std::snprintf(head, sizeof head, "%3d%%  ", percent);
        line = head;
    }
    line += ByteCountText(done);
    if (seconds > 0.2) {
        const double rate = static_cast<double>(done) / seconds;
        char text[32];
        std::snprintf(text, sizeof text, "  %.1f МБ/с", rate / (1 << 20));
        line += text;
        // The time left, once the rate has had half a second to settle.
        if (runSize_ > done && seconds >= 0.5 && rate > 0)
            line += "  осталось " + TimeLeftText(static_cast<double>(runSize_ - done) / rate);
    }
    const std::size_t width = ScreenWidth(line);
    // Spaces cover the tail of a longer earlier line: 34 columns after 40 get 6 spaces.
    if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
    line.insert(line.begin(), '\r');
    WriteAllBytes(kStandardError, line);
    drawnWidth_ = std::max(width, drawnWidth_);
}

void ProgressMeter::Clear() {
    if (drawnWidth_ == 0) return;
    // The two extra places become carriage returns, one to reach the margin before blanking and
    // one to return there.
    std::string blank(drawnWidth_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    WriteAllBytes(kStandardError, blank);
    drawnWidth_ = 0;
}

}  // namespace kelmora::cli
