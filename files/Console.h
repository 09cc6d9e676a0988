#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

// The console of a command-line program: its arguments, its standard streams, the terminal it
// asks on, and the requests to stop that reach it. POSIX: signals and termios; Windows: the
// console API.

// The standard streams, numbered as the C library numbers them.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Sets the standard streams up for the program's bytes: on Windows no stream turns line
// breaks or Ctrl-Z into anything else. The console's code page is left as it was found:
// what goes to a console is written to it as UTF-16 (WriteAllBytes). Nothing to do on POSIX.
void PrepareConsole();

// The arguments after the program's name as UTF-8: argv on POSIX; on Windows the wide
// command line, whatever the console's code page. An argument that has no UTF-8 form (on
// Windows one with an unpaired surrogate, which a file name may hold) is never made into
// another one (U+FFFD could name a sibling file): `Unreadable` gives its number instead.
struct ArgumentsRead {
    std::vector<std::string> Values;
    int Unreadable = 0;  // the first argument without a UTF-8 form, from 1; 0: none
};
ArgumentsRead ProgramArguments(int argc, char* argv[]);

// True when `fd` is a terminal (on Windows: a console).
bool IsTerminal(int fd);

// Writes all of `bytes` to `fd` as far as it takes them: a stream that is closed or full
// ends it, and the answer is false.
bool WriteAllBytes(int fd, std::string_view bytes);

// Writes up to `n` bytes of data to `fd` (never turned into console text): the count, or -1
// on failure with errno set.
std::ptrdiff_t WriteBytes(int fd, const char* data, std::size_t n);

// Forces what was written to `fd` to the medium when it is a file; a pipe or a terminal
// needs nothing. 0, or the error number of a sync that failed.
int SyncIfFile(int fd);

// Requests to stop: Ctrl-C (SIGINT; on Windows also Ctrl-Break), Ctrl-\ (SIGQUIT), SIGTERM,
// and SIGHUP (the terminal went away; on Windows the console window closed). The first one
// asks the running command to stop at its next block; one that follows in quick succession
// is the same request, so that the run still removes and names what it leaves unfinished
// before it ends, with 128 plus the first signal's number as the exit status. Blocking reads
// of standard input and the terminal return early when one comes.
void InstallStopRequests();
// True once a request to stop came.
bool StopRequested();
// The exit status of a run that the first request stopped: 130 for Ctrl-C, 131 for Ctrl-\,
// 143 for SIGTERM, 129 for SIGHUP; 130 when none came.
int StopExitStatus();

// Waits until `fd` can be read (or is at its end); false once a request to stop came, also
// when it came just before the wait began, so that a blocking read never misses it.
bool WaitReadableUnlessStopped(int fd);

// Reads up to `n` bytes from `fd`: the count, 0 at the end, -1 on failure with errno set
// (EINTR when a request to stop ended the read). A Windows console gives its lines as UTF-8.
std::ptrdiff_t ReadBytes(int fd, char* buffer, std::size_t n);

// Turns the echo of the terminal `fd` off while it lives; the Enter that ends a line still
// shows. Nothing changes when `fd` is no terminal. A second request to stop puts the echo
// back before it ends the process.
class EchoOff {
  public:
    explicit EchoOff(int fd);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    // The terminal did not take the change: reading from it would echo.
    bool Failed() const { return failed_; }

  private:
    int fd_;
    bool changed_ = false;
    bool failed_ = false;
};

// The terminal to ask a question on, while it lives: /dev/tty (on Windows the console's
// input), else standard input when it is a terminal. What it opened it closes.
class QuestionTerminal {
  public:
    QuestionTerminal();
    ~QuestionTerminal();
    QuestionTerminal(const QuestionTerminal&) = delete;
    QuestionTerminal& operator=(const QuestionTerminal&) = delete;

    // The terminal's descriptor; -1 when there is none.
    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace kelmora
