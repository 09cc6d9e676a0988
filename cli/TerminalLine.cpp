#include "TerminalLine.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "StopSignal.h"

namespace kelmora::cli {

LineResult ReadTerminalLine(int fd, std::string_view prompt, bool echo, SecretBytes& line) {
    termios saved{};
    const bool changeEcho = !echo && ::tcgetattr(fd, &saved) == 0;
    if (changeEcho) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK));
        quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) return LineResult::Failed;
    }
    [[maybe_unused]] const auto shown = ::write(STDERR_FILENO, prompt.data(), prompt.size());
    LineResult result = LineResult::Line;
    for (;;) {
        if (!WaitReadableUnlessStopped(fd)) {
            result = LineResult::Interrupted;
            break;
        }
        char c = 0;
        const auto got = ::read(fd, &c, 1);
        if (got < 0) {
            result = errno == EINTR ? LineResult::Interrupted : LineResult::Failed;
            break;
        }
        if (got == 0) {
            if (line.size() == 0) result = LineResult::EndOfInput;
            break;
        }
        if (c == '\n') break;
        line.Append(&c, 1);
        c = 0;
    }
    if (changeEcho) ::tcsetattr(fd, TCSANOW, &saved);
    if (line.size() > 0 && line.view().back() == '\r') line.PopBack();
    return result;
}

int OpenQuestionTerminal(bool& owned) {
    owned = false;
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        owned = true;
        return tty;
    }
    return ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
}

}  // namespace kelmora::cli
