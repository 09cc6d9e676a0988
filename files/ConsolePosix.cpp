// The console on POSIX: signals, termios and plain descriptors.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "Console.h"

namespace kelmora {

namespace {

// Ctrl-\ among them: its default would end the process with a core and the echo still off.
constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The signal of the first request to stop; 0 before one came.
volatile sig_atomic_t stopSignal = 0;

// The terminal's settings from before its echo was turned off.
termios quietTerminalSaved{};

// A second request is the first one again: ending the process here would leave the outputs
// being written under their names.
void OnStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void PrepareConsole() {}

ArgumentsRead ProgramArguments(int argc, char* argv[]) {
    // Bytes, as the names they may be: every argument reads as it is.
    return {std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), 0};
}

bool IsTerminal(int fd) {
    return ::isatty(fd) != 0;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::ptrdiff_t WriteBytes(int fd, const char* data, std::size_t n) {
    return ::write(fd, data, n);
}

int SyncIfFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void InstallStopRequests() {
    // Without SA_RESTART, so that a blocking read returns early.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_mask = StopSignalSet();  // a second signal waits until the first is noted
    action.sa_flags = 0;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

bool StopRequested() {
    return stopSignal != 0;
}

int StopExitStatus() {
    return 128 + (stopSignal != 0 ? static_cast<int>(stopSignal) : SIGINT);
}

bool WaitReadableUnlessStopped(int fd) {
    // The stop signals are held back between the look at the flag and the wait, and let in
    // only inside the wait itself.
    const sigset_t stops = StopSignalSet();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &stops, &previous);
    sigset_t duringWait = previous;
    for (const int signal : kStopSignals) sigdelset(&duringWait, signal);
    bool readable = false;
    while (!stopSignal) {
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::ppoll(&wanted, 1, nullptr, &duringWait);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            readable = true;  // an error is left for the read to report
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return readable;
}

std::ptrdiff_t ReadBytes(int fd, char* buffer, std::size_t n) {
    return ::read(fd, buffer, n);
}

EchoOff::EchoOff(int fd) : fd_(fd) {
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return;  // no terminal: nothing to turn off
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK));
    quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
    quietTerminalSaved = saved;
    if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) {
        failed_ = true;
        return;
    }
    changed_ = true;
}

EchoOff::~EchoOff() {
    if (!changed_) return;
    ::tcsetattr(fd_, TCSANOW, &quietTerminalSaved);
}

QuestionTerminal::QuestionTerminal() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    owned_ = fd_ >= 0;
    if (!owned_) fd_ = ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
}

QuestionTerminal::~QuestionTerminal() {
    if (owned_) ::close(fd_);
}

}  // namespace kelmora
