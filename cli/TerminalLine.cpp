#include "TerminalLine.h"

#include <cerrno>
#include <optional>

#include "StopSignal.h"
#include "files/Console.h"

namespace kelmora::cli {

LineResult ReadTerminalLine(int fd, std::string_view prompt, bool echo, SecretBytes& line) {
    // Echo goes off before the prompt shows, and comes back however the reading ends.
    std::optional<EchoOff> quiet;
    if (!echo) {
        quiet.emplace(fd);
        if (quiet->Failed()) return LineResult::Failed;
    }
    WriteAllBytes(kStandardError, prompt);
    LineResult result = LineResult::Line;
    for (;;) {
        if (!WaitReadableUnlessStopped(fd)) {
            result = LineResult::Interrupted;
            break;
        }
        char c = 0;
        const auto got = ReadBytes(fd, &c, 1);
        if (got < 0) {
            result = errno == EINTR ? LineResult::Interrupted : LineResult::Failed;
            break;
        }
        if (got == 0) {
            // Ctrl-D ends the input without the Enter that moves on: the next message starts
            // on a line of its own.
            WriteAllBytes(kStandardError, "\n");
            if (line.size() == 0) result = LineResult::EndOfInput;
            break;
        }
        if (c == '\n') break;
        line.Append(&c, 1);
        c = 0;
    }
    quiet.reset();
    if (line.size() > 0 && line.view().back() == '\r') line.PopBack();
    return result;
}

}  // namespace kelmora::cli
