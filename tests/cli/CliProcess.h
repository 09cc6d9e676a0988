#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora::testing {

// What a finished run of kelmora-cli left behind.
struct CliResult {
    int status = -1;  // the exit status; 128 + the signal when a signal ended it
    std::string out;  // standard output
    std::string err;  // standard error (or what the terminal showed, for a terminal)
};

// How the child is started. It always runs in a session of its own, without a controlling
// terminal, so that nothing it does can reach the terminal the tests were started from.
struct CliStart {
    std::vector<std::string> args;
    std::filesystem::path dir;                   // working folder
    std::optional<std::string> input;            // piped to standard input, then closed
    int stdoutTerminal = -1;                     // a terminal's device side as standard output
    int stdinTerminal = -1;                      // a terminal's device side as standard input
    int stderrTerminal = -1;                     // a terminal's device side as standard error...
    int stderrTerminalMaster = -1;               // ...read from this side
    std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
};

// kelmora-cli running as a child process, its outputs collected as they come.
class CliProcess {
  public:
    explicit CliProcess(const CliStart& start);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Collects output until standard error holds `text`; false after `timeout` or at its end.
    bool WaitForError(std::string_view text,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Signal(int signal);
    // Collects everything until the child has ended; a child that runs longer is killed.
    CliResult Finish(std::chrono::milliseconds timeout = std::chrono::seconds(120));
    int Pid() const { return pid_; }

  private:
    // One round of collecting (and of writing the input, which the child may read only as
    // it writes its output), waiting up to `wait`; false when every output has ended.
    bool Collect(std::chrono::milliseconds wait);
    // Writes what the input pipe takes now; closes it once all is written or the child left.
    void WriteInput();

    int pid_ = -1;
    int inFd_ = -1;  // standard input's writing end while input is left to write
    std::string input_;
    std::size_t inputWritten_ = 0;
    int outFd_ = -1;
    int errFd_ = -1;
    CliResult result_;
};

// A pseudo-terminal: the child gets the device side, the test types and reads on the other.
class Terminal {
  public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int Device() const { return device_; }
    int Master() const { return master_; }
    void Type(std::string_view text);
    // What the terminal has shown since the last call (echo of typed text included).
    std::string Shown();

  private:
    int master_ = -1;
    int device_ = -1;
};

// Runs kelmora-cli to its end.
CliResult RunCli(const std::filesystem::path& dir, std::vector<std::string> args,
                 std::optional<std::string> input = std::nullopt);

// The path of the kelmora-cli binary under test.
const char* CliBinary();

}  // namespace kelmora::testing
