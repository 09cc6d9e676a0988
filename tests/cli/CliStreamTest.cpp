// kelmora-cli in pipelines: "-" as the input is standard input, "-o -" standard output. A
// stream gives the bytes a file of the same content without an extension gives, in every
// form, on either side of the block and batch edges.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "CliFixture.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 12288;
// The stream is read about a megabyte at a time: 85 blocks, one byte read ahead.
constexpr std::size_t kBatch = 85 * kBlock;

class CliStreams : public CliTest,
                   public ::testing::WithParamInterface<std::tuple<std::size_t, const char*>> {
  protected:
    // A run whose standard output is the data: only the texts go to standard error.
    CliResult RunPiped(std::vector<std::string> args, std::optional<std::string> input) {
        args.insert(args.begin() + 1, {"--key-file", kKeyFile});
        return RunCli(dir.path(), std::move(args), std::move(input));
    }
};

TEST_P(CliStreams, GiveTheBytesOfAFileBothWays) {
    const auto [size, form] = GetParam();
    const std::string plain = PatternBytes(size, static_cast<std::uint32_t>(size));
    Make("plain", plain);
    CliResult r = RunKeyed("encrypt", {"--form", form, "-o", "plain.enc", "plain"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string encrypted = ReadFile(dir / "plain.enc");

    // Pipe into pipe, and a file into a pipe.
    r = RunPiped({"encrypt", "--form", form, "-", "-o", "-"}, plain);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Всё! Готово\n");
    EXPECT_TRUE(r.out == encrypted) << "stream of " << size << " bytes differs from the file";
    r = RunPiped({"encrypt", "--form", form, "-o", "-", "plain"}, std::nullopt);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == encrypted);

    // Back: the form recognised from the stream's marker; into a pipe and into a file.
    r = RunPiped({"decrypt", "-"}, encrypted);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == plain) << "decrypted stream of " << size << " bytes differs";
    r = RunPiped({"decrypt", "-o", "back", "-"}, encrypted);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ReadFile(dir / "back") == plain);
    r = RunPiped({"decrypt", "-o", "-", "plain.enc"}, std::nullopt);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == plain);
}

INSTANTIATE_TEST_SUITE_P(, CliStreams,
                         ::testing::Combine(::testing::Values(1, 2, kBlock - 1, kBlock, kBlock + 1,
                                                              2 * kBlock + 1, kBatch, kBatch + 1,
                                                              2 * kBatch + kBlock + 7),
                                            ::testing::Values("binary", "text", "digits")),
                         [](const auto& info) {
                             return std::get<1>(info.param) + std::string("_") +
                                    std::to_string(std::get<0>(info.param));
                         });

TEST_F(CliTest, TarArchiveThroughPipesComesBackWhole) {
    if (std::system("command -v tar >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tar";
    Make("tree/a.bin", PatternBytes(3 * kBlock + 5));
    Make("tree/sub/b.txt", "b");
    const std::string inDir = "cd '" + dir.path().string() + "' && ";
    ASSERT_EQ(std::system((inDir + "tar c tree | " + CliBinary() + " encrypt --key-file " +
                           kKeyFile + " - -o tree.tar.zor5 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system((inDir + "mkdir back && " + CliBinary() + " decrypt --key-file " +
                           kKeyFile + " tree.tar.zor5 -o - 2>/dev/null | tar x -C back")
                              .c_str()),
              0);
    EXPECT_EQ(ReadFile(dir / "back/tree/a.bin"), PatternBytes(3 * kBlock + 5));
    EXPECT_EQ(ReadFile(dir / "back/tree/sub/b.txt"), "b");
}

// The key check comes before the first byte: a wrong key or strength writes nothing, not
// to the pipe and not to a file.
TEST_F(CliTest, StreamWithAnotherKeyWritesNothing) {
    const std::string plain = PatternBytes(5 * kBlock);
    Make("plain", plain);
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "plain.enc", "plain"}).status, 0);
    const std::string encrypted = ReadFile(dir / "plain.enc");
    for (const std::vector<std::string>& output :
         {std::vector<std::string>{}, std::vector<std::string>{"-o", "back"}}) {
        std::vector<std::string> args{"decrypt", "--key-file", kKeyFile, "--strength", "3"};
        args.insert(args.end(), output.begin(), output.end());
        args.push_back("-");
        const CliResult r = RunCli(dir.path(), args, encrypted);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("не дешифруется"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "back"));
    }
    // An empty stream is refused as an empty file is.
    const CliResult r = RunCli(dir.path(), {"encrypt", "--key-file", kKeyFile, "-"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Файл не содержит информации"), std::string::npos) << r.err;
}

// Encrypted bytes never go to a terminal; the run ends before it asks for a key.
TEST_F(CliTest, StandardOutputOnATerminalIsRefused) {
    Make("plain", "some bytes");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"encrypt", "--key-file", kKeyFile, "-o", "-", "plain"},
          std::vector<std::string>{"decrypt", "--key-file", kKeyFile, "-"}}) {
        Terminal terminal;
        CliStart start;
        start.args = args;
        start.dir = dir.path();
        start.input = "";
        start.stdoutTerminal = terminal.Device();
        const CliResult r = CliProcess(start).Finish();
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("стандартный вывод - терминал"), std::string::npos) << r.err;
        EXPECT_EQ(terminal.Shown(), "");
    }
    EXPECT_EQ(RegularFiles(), (std::set<std::string>{kKeyFile, "plain"}));
}

}  // namespace
}  // namespace kelmora::testing
