// kelmora-cli at a terminal: the wipe question, the key prompt, the progress line and
// Ctrl-C. The child has a pseudo-terminal as standard input or standard error.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "CliFixture.h"
#include "files/FileSystem.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A run in `dir` with `terminal` as its standard input, where it asks for the key or for an
// answer.
CliStart TerminalRun(const fs::path& dir, std::vector<std::string> args, const Terminal& terminal) {
    CliStart start;
    start.args = std::move(args);
    start.dir = dir;
    start.stdinTerminal = terminal.Device();
    return start;
}

struct AnswerCase {
    const char* typed;
    bool wipes;
};

class CliWipeQuestion : public CliTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CliWipeQuestion, OnlyAYesAnswerWipes) {
    Make("secret.doc", "bytes to keep or lose");
    Terminal terminal;
    CliProcess cli(TerminalRun(dir.path(), {"wipe", "--passes", "6", "secret.doc"}, terminal));
    ASSERT_TRUE(cli.WaitForError("[д/н] "));
    terminal.Type(std::string(GetParam().typed) + "\n");
    const CliResult r = cli.Finish();

    EXPECT_NE(r.err.find("Вы действительно хотите удалить файл\n\"secret.doc\" ?\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Проходов затирания: 6."), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, GetParam().wipes ? 0 : 1);
    EXPECT_EQ(fs::exists(dir / "secret.doc"), !GetParam().wipes);
}

INSTANTIATE_TEST_SUITE_P(, CliWipeQuestion,
                         ::testing::Values(AnswerCase{"д", true}, AnswerCase{" ДА ", true},
                                           AnswerCase{"y", true}, AnswerCase{"Yes", true},
                                           AnswerCase{"нет", false}, AnswerCase{"", false},
                                           AnswerCase{"дак", false},
                                           AnswerCase{"yes please", false}));

// On a file system in memory (as on an SSD, btrfs or a network drive) the old bytes may
// outlive the overwrite: the question says so before anything is touched.
TEST_F(CliTest, AWipeWhereTheMediumMayKeepTheOldBytesSaysSoBeforeItStarts) {
    if (!OverwriteMayMiss("/dev/shm")) GTEST_SKIP() << "no file system in memory at /dev/shm";
    std::string made = "/dev/shm/kelmora-test-XXXXXX";
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path shm = made;
    const std::string line =
        "На этом носителе старые данные могут остаться: SSD и флеш-память, файловые системы с "
        "копированием при записи и снимками (btrfs, ZFS), overlay, tmpfs и сетевые диски пишут "
        "новое в другое место.\n";
    WriteFile(shm / "secret.doc", "bytes");
    Terminal terminal;
    CliProcess cli(TerminalRun(shm, {"wipe", "secret.doc"}, terminal));
    ASSERT_TRUE(cli.WaitForError("[д/н] "));
    terminal.Type("н\n");
    const CliResult r = cli.Finish();
    EXPECT_NE(r.err.find("\"secret.doc\" ?\n" + line), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(shm / "secret.doc"));

    fs::remove_all(shm);
}

// A file name can hold what a terminal takes as a command: an escape sequence that retitles
// or recolours it, a line break that fakes a line of the program's own. Messages and the
// wipe question show such characters escaped, never raw.
TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
    const std::string name =
        "a\x1B]0;pwned\x07\tb\nВсё! Готово\xC2\x9B"
        "2J.doc";
    const std::string shown = "a\\x1B]0;pwned\\x07\\tb\\nВсё! Готово\\x9B2J.doc";
    const auto raw = [](const std::string& err) {
        return err.find_first_of("\x1B\x07\t") != std::string::npos ||
               err.find("\xC2\x9B") != std::string::npos ||
               err.find("\nВсё! Готово") != std::string::npos;
    };

    const CliResult missing = RunKeyed("encrypt", {name});
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("\"" + shown + "\""), std::string::npos) << missing.err;
    EXPECT_FALSE(raw(missing.err)) << missing.err;

    Make(name, "bytes to keep");
    Terminal terminal;
    CliProcess cli(TerminalRun(dir.path(), {"wipe", name}, terminal));
    ASSERT_TRUE(cli.WaitForError("[д/н] "));
    terminal.Type("н\n");
    const CliResult question = cli.Finish();
    EXPECT_NE(question.err.find("\"" + shown + "\" ?"), std::string::npos) << question.err;
    EXPECT_FALSE(raw(question.err)) << question.err;
    EXPECT_TRUE(fs::exists(dir / name));
}

// An encryption asks for the key twice: a typo would make a file that nobody can decrypt.
TEST_F(CliTest, KeyPromptDoesNotEchoAndGivesTheSameKey) {
    Make("report.dat", PatternBytes(20000));
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "reference", "report.dat"}).status, 0);

    Terminal terminal;
    CliProcess cli(TerminalRun(dir.path(), {"encrypt", "-o", "typed", "report.dat"}, terminal));
    ASSERT_TRUE(cli.WaitForError("Ключ: "));
    terminal.Type(std::string(kKey) + "\n");
    ASSERT_TRUE(cli.WaitForError("Ключ ещё раз: "));
    terminal.Type(std::string(kKey) + "\n");
    const CliResult r = cli.Finish();
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(ReadFile(dir / "typed"), ReadFile(dir / "reference"));
    const std::string shown = terminal.Shown();
    EXPECT_EQ(shown.find("секрет"), std::string::npos) << shown;
    EXPECT_EQ(r.err.find("секрет"), std::string::npos) << r.err;
    termios settings{};
    ASSERT_EQ(::tcgetattr(terminal.Device(), &settings), 0);
    EXPECT_TRUE(settings.c_lflag & ECHO) << "echo not put back";
}

// Ctrl-D at the prompt, at once or after a few characters, ends the line on the screen
// before the next message, which the command line words with "ключ", as its prompt does.
TEST_F(CliTest, CtrlDAtTheKeyPromptEndsTheLineBeforeTheMessage) {
    Make("report.dat", PatternBytes(2000));
    for (const char* typed : {"\x04", "  \x04\x04"}) {
        Terminal terminal;
        CliProcess cli(TerminalRun(dir.path(), {"encrypt", "report.dat"}, terminal));
        ASSERT_TRUE(cli.WaitForError("Ключ: "));
        terminal.Type(typed);
        const CliResult r = cli.Finish();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Ключ: \n" KELMORA_CLI_MESSAGE "Нет ключа\n");
    }
}

// Two different entries of the key write nothing and end with status 1; a decryption asks
// once, and --key-stdin on a terminal does not echo.
TEST_F(CliTest, KeyTypedTwiceMustMatchAndStdinOnATerminalDoesNotEcho) {
    Make("report.dat", PatternBytes(20000));
    {
        Terminal terminal;
        CliProcess cli(TerminalRun(dir.path(), {"encrypt", "-o", "typed", "report.dat"}, terminal));
        ASSERT_TRUE(cli.WaitForError("Ключ: "));
        terminal.Type("секрет\n");
        ASSERT_TRUE(cli.WaitForError("Ключ ещё раз: "));
        terminal.Type("сукрет\n");
        const CliResult r = cli.Finish();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Ключи не совпадают: ничего не записано."), std::string::npos)
            << r.err;
        EXPECT_EQ(RegularFiles(), (std::set<std::string>{kKeyFile, "report.dat"}));
    }
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "enc", "report.dat"}).status, 0);
    {
        Terminal terminal;
        CliProcess cli(
            TerminalRun(dir.path(), {"decrypt", "--key-stdin", "-o", "back", "enc"}, terminal));
        std::this_thread::sleep_for(200ms);
        terminal.Type(std::string(kKey) +
                      "\x04\x04");  // the key without a line break, then the end
        const CliResult r = cli.Finish();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(dir / "back"), PatternBytes(20000));
        EXPECT_EQ(terminal.Shown().find("секрет"), std::string::npos) << terminal.Shown();
    }
}

// Ctrl-C, Ctrl-\, SIGTERM and SIGHUP are all a request to stop; the exit status names the
// signal.
struct StopSignalCase {
    const char* name;
    int signal;
    int status;
};
void PrintTo(const StopSignalCase& c, std::ostream* os) {
    *os << c.name;
}

class CliStopSignal : public CliTest, public ::testing::WithParamInterface<StopSignalCase> {};

TEST_P(CliStopSignal, AtTheKeyPromptPutsTheTerminalBack) {
    Make("report.dat", PatternBytes(2000));
    Terminal terminal;
    CliProcess cli(TerminalRun(dir.path(), {"encrypt", "report.dat"}, terminal));
    ASSERT_TRUE(cli.WaitForError("Ключ: "));
    terminal.Type("секр");  // half typed
    cli.Signal(GetParam().signal);
    const CliResult r = cli.Finish();

    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(RegularFiles(), (std::set<std::string>{kKeyFile, "report.dat"}));
    termios settings{};
    ASSERT_EQ(::tcgetattr(terminal.Device(), &settings), 0);
    EXPECT_TRUE(settings.c_lflag & ECHO) << "echo not put back";
}

// A file of 1 GiB that costs no disk space; large enough that a run takes a while.
fs::path MakeLargeSparseFile(const fs::path& path, std::uintmax_t size = std::uintmax_t{1} << 30) {
    WriteFile(path, "");
    fs::resize_file(path, size);
    return path;
}

// The output cut short by the stop goes, and the message names it: nothing is left that a
// later decryption could take for the whole file.
TEST_P(CliStopSignal, StopsAtTheNextBlockAndRemovesTheUnfinishedOutput) {
    MakeLargeSparseFile(dir / "big.iso");
    CliStart start;
    start.args = {"encrypt", "--key-file", kKeyFile, "-o", "big.zor5", "big.iso"};
    start.dir = dir.path();
    CliProcess cli(start);

    // As soon as anything is being written, under whatever name.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    auto writing = [&] {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != kKeyFile && name != "big.iso") return true;
        }
        return false;
    };
    while (!writing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    cli.Signal(GetParam().signal);
    const CliResult r = cli.Finish();

    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              KELMORA_CLI_MESSAGE "Процесс прерван. Незавершённый файл удалён: \"big.zor5\"\n");
    EXPECT_EQ(RegularFiles(), (std::set<std::string>{kKeyFile, "big.iso"}));
}

// With several files at work at once, a stop still ends the run at the workers' next block,
// removes and names every output cut short, and names the new tree as unfinished; a second
// Ctrl-C in quick succession changes nothing of that.
TEST_F(CliTest, CtrlCStopsAFolderRunWithWorkers) {
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        fs::remove_all(dir / "tree");
        fs::remove_all(dir / "Ш Папка");
        fs::create_directory(dir / "tree");
        for (const char* name : {"a.iso", "b.iso", "c.iso", "d.iso"})
            MakeLargeSparseFile(dir / "tree" / name);
        CliStart start;
        start.args = {"encrypt", "--key-file", kKeyFile, "--jobs", "4", "tree"};
        start.dir = dir.path();
        CliProcess cli(start);

        const fs::path top = dir / "Ш Папка" / "tree";
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!fs::exists(top / "a.zor5") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        for (int i = 0; i < presses; ++i) cli.Signal(SIGINT);
        const CliResult r = cli.Finish();

        EXPECT_EQ(r.status, 130);
        // The total counts the files the walk has reached, which workers may put ahead of the
        // first file's end; none of these large files is done.
        EXPECT_EQ(r.err.rfind(KELMORA_CLI_MESSAGE "Всего файлов  ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\n" KELMORA_CLI_MESSAGE "Зашифровано файлов  0\n"), std::string::npos)
            << r.err;
        EXPECT_NE(
            r.err.find("\n" KELMORA_CLI_MESSAGE
                       "Процесс прерван. Удалите папки, файлы\nНезавершённый файл удалён: \""),
            std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("\nНе завершено: \"" + (dir / "Ш Папка" / "tree").string() + "\"\n"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(fs::is_empty(top)) << "no output cut short is left";
    }
}

INSTANTIATE_TEST_SUITE_P(, CliStopSignal,
                         ::testing::Values(StopSignalCase{"CtrlC", SIGINT, 130},
                                           StopSignalCase{"CtrlBackslash", SIGQUIT, 131},
                                           StopSignalCase{"Term", SIGTERM, 143},
                                           StopSignalCase{"Hangup", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key of many megabytes takes seconds to prepare; Ctrl-C stops the preparation itself,
// before any output is made (a stop after it would leave a started output behind).
TEST_F(CliTest, CtrlCStopsALongKeyPreparation) {
    std::string key;
    while (key.size() < (std::size_t{40} << 20)) key += "ключ из многих мегабайт ";
    Make("huge.key", key);
    Make("small.dat", "small");
    CliStart start;
    start.args = {"encrypt", "--key-file", "huge.key", "-o", "small.zor5", "small.dat"};
    start.dir = dir.path();
    CliProcess cli(start);
    // Once the whole key file is read, the preparation is under way: it takes a second or
    // more of the child's time, however fast or busy the machine.
    const auto readSoFar = [&cli] {
        std::ifstream io("/proc/" + std::to_string(cli.Pid()) + "/io");
        std::string field;
        std::uintmax_t bytes = 0;
        while (io >> field >> bytes)
            if (field == "rchar:") return bytes;
        return std::uintmax_t{0};
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (readSoFar() < key.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    cli.Signal(SIGINT);
    const CliResult r = cli.Finish();
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "small.zor5")) << r.err;
}

// A file's run knows its size: once the rate has settled, the line tells the time left.
TEST_F(CliTest, ProgressShowsOnATerminalAndIsClearedBeforeAMessage) {
    MakeLargeSparseFile(dir / "big.iso", std::uintmax_t{4} << 30);
    Terminal terminal;
    CliStart start;
    start.args = {"encrypt", "--key-file", kKeyFile, "big.iso"};
    start.dir = dir.path();
    start.stderrTerminal = terminal.Device();
    start.stderrTerminalMaster = terminal.Master();
    CliProcess cli(start);
    ASSERT_TRUE(cli.WaitForError("осталось "));
    cli.Signal(SIGINT);
    const CliResult r = cli.Finish();
    EXPECT_EQ(r.status, 130);

    // "\r  3%  40.0 МБ  812.5 МБ/с  осталось 0:04", redrawn in place, then blanked before
    // the message.
    EXPECT_NE(r.err.find("%  "), std::string::npos) << r.err;
    const auto left = r.err.find("МБ/с  осталось ");
    ASSERT_NE(left, std::string::npos) << r.err;
    const std::string clock = r.err.substr(left + std::string("МБ/с  осталось ").size(), 4);
    EXPECT_TRUE(clock.size() == 4 && std::isdigit(static_cast<unsigned char>(clock[0])) &&
                clock[1] == ':' && std::isdigit(static_cast<unsigned char>(clock[2])) &&
                std::isdigit(static_cast<unsigned char>(clock[3])))
        << r.err;
    const auto message = r.err.find("Процесс прерван. Незавершённый файл удалён:");
    ASSERT_NE(message, std::string::npos) << r.err;
    const auto blank = r.err.rfind('\r', message - 1);
    ASSERT_NE(blank, std::string::npos);
    const auto lineStart = r.err.rfind('\r', blank - 1);
    ASSERT_NE(lineStart, std::string::npos);
    EXPECT_EQ(r.err.find_first_not_of(' ', lineStart + 1), blank) << r.err;
}

}  // namespace
}  // namespace kelmora::testing
