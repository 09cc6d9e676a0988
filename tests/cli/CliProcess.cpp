/*
 * Runs a program as a child process and gathers its output from a single thread. The constructor
 * sets up the pipes, forks and starts the program; after that nothing moves unless the caller
 * waits, since both waiting methods go through Collect, which polls, feeds pending input and
 * drains both outputs. The descriptors are non-blocking and hold -1 once closed, and that value
 * steers the loops and the destructor. Finish reaps the child, so it comes last. Terminal supplies
 * the pseudo-terminal pair that can stand in for a pipe.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kelmora::testing {

namespace {

// Call it right after the system call it judges: the message is built from errno.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Reads what is there; false once the side is closed (a terminal says EIO then).
bool Drain(int fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

}  // namespace

// The path goes to execv after the child's chdir, with no PATH search, so a relative one would be
// looked up from the child's working folder.
const char* CliBinary() {
    // A copy elsewhere, where the build folder is out of the test user's reach.
    if (const char* copy = std::getenv("KELMORA_CLI_BINARY")) return copy;
    return KELMORA_CLI_BINARY;
}

CliProcess::CliProcess(const CliStart& start) {
    // Close-on-exec keeps the pipe ends out of the started program, apart from the copies dup2
    // makes. A child still holding the writing end of its own input would never see that input
    // end.
    int out[2], err[2], in[2] = {-1, -1};
    Check(::pipe2(out, O_CLOEXEC) == 0, "pipe");
    Check(::pipe2(err, O_CLOEXEC) == 0, "pipe");
    if (start.input) Check(::pipe2(in, O_CLOEXEC) == 0, "pipe");

    std::vector<std::string> args{CliBinary()};
    args.insert(args.end(), start.args.begin(), start.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until execv.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    Check(pid_ >= 0, "fork");
    if (pid_ == 0) {
        ::setsid();
        // Piped input wins over a terminal. With neither, the child reads /dev/null and so meets
        // the end at once instead of the tests' own input.
        int stdinFd = start.input ? in[0] : start.stdinTerminal;
        if (stdinFd < 0) stdinFd = ::open("/dev/null", O_RDONLY);
        ::dup2(stdinFd, STDIN_FILENO);
        ::dup2(start.stdoutTerminal >= 0 ? start.stdoutTerminal : out[1], STDOUT_FILENO);
        ::dup2(start.stderrTerminal >= 0 ? start.stderrTerminal : err[1], STDERR_FILENO);
        // Failed setup steps surface as exit statuses 126, 125 and 127. _exit skips the exit
        // handlers and stdio buffers copied from the test process.
        if (::chdir(start.dir.c_str()) != 0) ::_exit(126);
        if (start.fileSizeLimit) {
            // A write past the limit then fails with EFBIG instead of killing the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const ::rlimit limit{*start.fileSizeLimit, *start.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    if (start.stderrTerminal >= 0) {
        ::close(err[0]);
        // A duplicate, because this object closes errFd_ while the Terminal still closes its own
        // master.
        errFd_ = ::fcntl(start.stderrTerminalMaster, F_DUPFD_CLOEXEC, 0);
    } else {
        errFd_ = err[0];
    }
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
    if (start.input) {
        ::close(in[0]);
        // A child that ends before it read everything must not end the tests with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        inFd_ = in[1];
        input_ = *start.input;
        ::fcntl(inFd_, F_SETFL, O_NONBLOCK);
        WriteInput();
    }
}

void CliProcess::WriteInput() {
    while (inFd_ >= 0 && inputWritten_ < input_.size()) {
        const auto put =
            ::write(inFd_, input_.data() + inputWritten_, input_.size() - inputWritten_);
        // A full pipe keeps the position: if it takes 65536 of 100000 bytes, inputWritten_ stays
        // at 65536 and the next round sends the remaining 34464. Other failures, such as EPIPE,
        // fall through to the close.
        if (put < 0 && errno == EAGAIN) return;
        if (put <= 0) break;
        inputWritten_ += static_cast<std::size_t>(put);
    }
    if (inFd_ >= 0) ::close(inFd_);
    inFd_ = -1;
}

CliProcess::~CliProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (inFd_ >= 0) ::close(inFd_);
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

bool CliProcess::Collect(std::chrono::milliseconds wait) {
    std::vector<pollfd> fds;
    if (outFd_ >= 0) fds.push_back({outFd_, POLLIN, 0});
    if (errFd_ >= 0) fds.push_back({errFd_, POLLIN, 0});
    if (fds.empty()) return false;
    if (inFd_ >= 0) fds.push_back({inFd_, POLLOUT, 0});
    // A failed poll, for instance one interrupted by a signal, counts as a round without news, so
    // the caller tries again.
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait.count())) < 0) return true;
    for (const pollfd& p : fds) {
        // Hang-ups and errors set revents too, which is how a closed end reaches Drain or
        // WriteInput.
        if (p.revents == 0) continue;
        if (p.fd == inFd_) {
            WriteInput();
            continue;
        }
        int& fd = p.fd == outFd_ ? outFd_ : errFd_;
        if (!Drain(fd, p.fd == outFd_ ? result_.out : result_.err)) {
            ::close(fd);
            fd = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool CliProcess::WaitForError(std::string_view text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (result_.err.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end || !Collect(std::chrono::milliseconds(10))) {
            // Searches once more, since the last round may have brought the text and the end
            // together.
            return result_.err.find(text) != std::string::npos;
        }
    }
    return true;
}

void CliProcess::Signal(int signal) {
    ::kill(pid_, signal);
}

CliResult CliProcess::Finish(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // The exit is watched directly, as the outputs can close before the child ends or stay
        // open after it.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        if (!Collect(std::chrono::milliseconds(10))) ::usleep(1000);
    }
    // The child is reaped and its number may be reused, so the destructor must not signal it.
    pid_ = -1;
    // What the child wrote last; a terminal kept open elsewhere never ends, so only drain it.
    if (outFd_ >= 0) Drain(outFd_, result_.out);
    if (errFd_ >= 0) Drain(errFd_, result_.err);
    // SIGINT, number 2, gives 130; a child killed at the timeout gives 128 + 9 = 137.
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
}

Terminal::Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    Check(master_ >= 0, "posix_openpt");
    Check(::grantpt(master_) == 0 && ::unlockpt(master_) == 0, "unlockpt");
    // Holding the device side open keeps the terminal alive after the child exits, so its settings
    // and remaining output can still be read.
    device_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    Check(device_ >= 0, "open terminal device");
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
}

Terminal::~Terminal() {
    ::close(device_);
    ::close(master_);
}

void Terminal::Type(std::string_view text) {
    Check(::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
          "write terminal");
}

std::string Terminal::Shown() {
    std::string shown;
    Drain(master_, shown);
    return shown;
}

CliResult RunCli(const std::filesystem::path& dir, std::vector<std::string> args,
                 std::optional<std::string> input) {
    CliStart start;
    start.args = std::move(args);
    start.dir = dir;
    start.input = std::move(input);
    return CliProcess(start).Finish();
}

}  // namespace kelmora::testing
