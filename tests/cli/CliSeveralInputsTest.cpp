// kelmora-cli with several files and folders in one run: each done as if it were the only
// one, the key prepared once, the exit status the worst of theirs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

class CliSeveralInputs : public CliTest {
  protected:
    CliSeveralInputs() {
        Make("a.pdf", PatternBytes(3 * 12288 + 5, 1));
        Make("b.pdf", PatternBytes(700, 2));
        Make("folder/c.txt", PatternBytes(20000, 3));
    }
    // What one input's own run makes, for comparison.
    std::string AloneEncrypted(const std::string& input) {
        const CliResult r = RunKeyed("encrypt", {"-o", "alone.zor5", input});
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = ReadFile(dir / "alone.zor5");
        fs::remove(dir / "alone.zor5");
        return bytes;
    }
};

TEST_F(CliSeveralInputs, EachGoesWhereItsOwnRunWouldPutIt) {
    const std::string a = AloneEncrypted("a.pdf");
    const std::string b = AloneEncrypted("b.pdf");
    CliResult r = RunKeyed("encrypt", {"a.pdf", "b.pdf", "folder/"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "Ш Файлы/a.zor5"), a);
    EXPECT_EQ(ReadFile(dir / "Ш Файлы/b.zor5"), b);
    EXPECT_TRUE(fs::is_regular_file(dir / "Ш Папка/folder/c.zor5"));

    // Back, several at once again.
    r = RunKeyed("decrypt", {"Ш Файлы/a.zor5", "Ш Файлы/b.zor5", "Ш Папка/folder"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "Ш Файлы/Д Файлы/a.pdf"), PatternBytes(3 * 12288 + 5, 1));
    EXPECT_EQ(ReadFile(dir / "Ш Файлы/Д Файлы/b.pdf"), PatternBytes(700, 2));
    EXPECT_EQ(ReadFile(dir / "Ш Папка/Д Папка/folder/c.txt"), PatternBytes(20000, 3));
}

TEST_F(CliSeveralInputs, OutputFolderTakesEachUnderItsOwnName) {
    fs::create_directory(dir / "out");
    const CliResult r = RunKeyed("encrypt", {"-o", "out", "a.pdf", "b.pdf", "folder"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TreeListing(dir / "out"),
              (std::set<std::string>{"a.zor5", "b.zor5", "folder/", "folder/c.zor5"}));
}

// The key is read and prepared once: standard input, read to its end, gives it to all.
TEST_F(CliSeveralInputs, KeyIsPreparedOnce) {
    const CliResult r = Run({"encrypt", "--key-stdin", "a.pdf", "b.pdf"}, std::string(kKey));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Всё! Готово\n" KELMORA_CLI_MESSAGE "Всё! Готово\n");
}

struct WorstCase {
    const char* name;
    std::vector<std::string> args;  // the inputs, and an option they meet
    int status;
};

class CliWorstStatus : public CliSeveralInputs, public ::testing::WithParamInterface<WorstCase> {};

// The others are done whatever befalls one; the run ends with the worst status of them.
TEST_P(CliWorstStatus, OthersAreDoneAndTheWorstStatusEndsTheRun) {
    Make("empty.pdf", "");
    const CliResult r = RunKeyed("encrypt", GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "Ш Файлы/a.zor5"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Ш Файлы/b.zor5"));
}

INSTANTIATE_TEST_SUITE_P(
    , CliWorstStatus,
    ::testing::Values(
        WorstCase{"Refused", {"a.pdf", "empty.pdf", "b.pdf"}, 1},
        WorstCase{"Missing", {"a.pdf", "missing.pdf", "b.pdf"}, 3},
        WorstCase{"MissingAndRefused", {"a.pdf", "missing.pdf", "empty.pdf", "b.pdf"}, 3},
        // --form fits a file, not a folder: that one is a usage error.
        WorstCase{"FormWithAFolder", {"--form", "binary", "a.pdf", "folder", "b.pdf"}, 2},
        // A word meant as a key is a path here, never a key.
        WorstCase{"KeyAsAnArgument", {"a.pdf", "b.pdf", "секрет"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmora::testing
