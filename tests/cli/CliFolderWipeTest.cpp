// kelmora-cli on folder trees and wipes: the folder commands behind a folder argument, the
// counters, the wipe question, and what a wipe must never touch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CliFixture.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

class CliFolders : public CliTest {
  protected:
    void MakeTree() {
        Make("tree/a.txt", PatternBytes(12288 * 2 + 1, 1));
        Make("tree/sub/b.dat", PatternBytes(700, 2));
        Make("tree/sub/deeper/c", PatternBytes(30000, 3));
        Make("tree/.hidden", "left out of an encryption");
    }
    void ExpectTreeRestored(const fs::path& root) {
        EXPECT_EQ(TreeListing(root), (std::set<std::string>{"a.txt", "sub/", "sub/b.dat",
                                                            "sub/deeper/", "sub/deeper/c"}));
        EXPECT_EQ(ReadFile(root / "a.txt"), PatternBytes(12288 * 2 + 1, 1));
        EXPECT_EQ(ReadFile(root / "sub/b.dat"), PatternBytes(700, 2));
        EXPECT_EQ(ReadFile(root / "sub/deeper/c"), PatternBytes(30000, 3));
    }
};

TEST_F(CliFolders, RoundTripIntoDropFoldersAndIntoAnOutputParent) {
    MakeTree();
    // The hidden file is left out: the run is not wholly done, and names it.
    CliResult r = RunKeyed("encrypt", {"tree"});
    ASSERT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Всего файлов  3\n" KELMORA_CLI_MESSAGE
                                         "Зашифровано файлов  3\n" KELMORA_CLI_MESSAGE
                                         "Всё! Готово\n" KELMORA_CLI_MESSAGE "Пропущено: \"" +
                         (dir / "tree" / ".hidden").string() +
                         "\": скрытый, не зашифрован\n" KELMORA_CLI_MESSAGE
                         "Скрытых файлов и папок не зашифровано: 1\n");
    const fs::path encrypted = dir / "Ш Папка" / "tree";
    EXPECT_EQ(TreeListing(encrypted), (std::set<std::string>{"a.zor5", "sub/", "sub/b.zor5",
                                                             "sub/deeper/", "sub/deeper/c.zor5"}));

    r = RunKeyed("decrypt", {"Ш Папка/tree"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              KELMORA_CLI_MESSAGE "Всего файлов  3\n" KELMORA_CLI_MESSAGE
                                  "Дешифровано файлов  3\n" KELMORA_CLI_MESSAGE "Всё! Готово\n");
    ExpectTreeRestored(dir / "Ш Папка" / "Д Папка" / "tree");

    fs::create_directory(dir / "restored");
    r = RunKeyed("decrypt", {"--quiet", "-o", "restored", "Ш Папка/tree"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // --quiet: no counters, no status line
    ExpectTreeRestored(dir / "restored" / "tree");
}

TEST_F(CliFolders, RefusalsOfAFolderRunEndWithStatus1) {
    MakeTree();
    ASSERT_EQ(RunKeyed("encrypt", {"--keep-extension", "--hidden", "tree"}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "Ш Папка/tree/sub/b.dat"));

    // The key opens nothing: counted, but not done, said why, and no tree left.
    CliResult r = Run({"decrypt", "--key-stdin", "Ш Папка/tree"}, "другой ключ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE
              "Всего файлов  4\n" KELMORA_CLI_MESSAGE "Дешифровано файлов  0\n" KELMORA_CLI_MESSAGE
              "Ни один файл не дешифрован: проверьте ключ и стойкость (--strength)\n");
    EXPECT_FALSE(fs::exists(dir / "Ш Папка" / "Д Папка" / "tree"));

    // The new tree's top exists already: named.
    r = RunKeyed("encrypt", {"tree"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Папка с таким именем уже существует\n\"" +
                         (dir / "Ш Папка" / "tree").string() + "\"\n");

    // The output parent inside the tree: asked again in the window, refused here.
    r = RunKeyed("encrypt", {"-o", "tree/sub", "tree"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Сохраните папку в другой папке\n");
    EXPECT_FALSE(fs::exists(dir / "tree/sub/tree"));
}

struct WipeCase {
    const char* name;
    bool folder;
    const char* done;
};

class CliWipe : public CliTest, public ::testing::WithParamInterface<WipeCase> {
  protected:
    fs::path MakeTarget() {
        if (!GetParam().folder) return Make("secret.doc", PatternBytes(50000));
        Make("secrets/a", PatternBytes(50000));
        Make("secrets/.b", "hidden");
        Make("secrets/inner/c", PatternBytes(13000));
        return dir / "secrets";
    }
};

TEST_P(CliWipe, WithYesRemovesTheTarget) {
    const fs::path target = MakeTarget();
    const CliResult r = Run({"wipe", "--yes", "--passes", "4", target.filename().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE + std::string(GetParam().done) + "\n");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(TreeListing(dir.path()), (std::set<std::string>{kKeyFile}));
}

TEST_P(CliWipe, WithoutATerminalOrYesAnswersNo) {
    const fs::path target = MakeTarget();
    const auto before = TreeListing(dir.path());
    const std::string firstFile = ReadFile(GetParam().folder ? target / "a" : target);

    const CliResult r = Run({"wipe", target.filename().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
    EXPECT_EQ(TreeListing(dir.path()), before);
    EXPECT_EQ(ReadFile(GetParam().folder ? target / "a" : target), firstFile);
}

INSTANTIATE_TEST_SUITE_P(, CliWipe,
                         ::testing::Values(WipeCase{"File", false, "Файл удалён"},
                                           WipeCase{"Folder", true, "Папка удалена"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hidden entries are left out of a tree's encryption by design, and the end says how many;
// --hidden takes them in.
TEST_F(CliFolders, HiddenEntriesAreCountedOrTakenInWithHidden) {
    MakeTree();
    fs::create_directory(dir / "out");
    CliResult r = RunKeyed("encrypt", {"--hidden", "-o", "out", "tree"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              KELMORA_CLI_MESSAGE "Всего файлов  4\n" KELMORA_CLI_MESSAGE
                                  "Зашифровано файлов  4\n" KELMORA_CLI_MESSAGE "Всё! Готово\n");
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "tree" / ".hidden.zor5"));
}

// Whatever of the tree an encryption leaves out is named, one line each, also when quiet, and
// the run is not called done: "encrypt && wipe" must not lose what was never encrypted.
TEST_F(CliFolders, EveryEntryLeftOutIsNamedAndTheStatusIs4) {
    Make("tree/a", "plain");
    Make("tree/a.zor5", "another file, whose output takes the same name");
    Make("tree/e", "");
    fs::create_symlink("a", dir / "tree" / "l");
    const std::string tree = (dir / "tree").string();
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet);
        fs::remove_all(dir / "Ш Папка");
        const CliResult r =
            quiet ? RunKeyed("encrypt", {"-q", "tree"}) : RunKeyed("encrypt", {"tree"});
        EXPECT_EQ(r.status, 4) << r.err;
        const std::string named =
            KELMORA_CLI_MESSAGE "Пропущено: \"" + tree +
            "/a.zor5\": результат другого файла уже носит это имя\n" KELMORA_CLI_MESSAGE
            "Пропущено: \"" +
            tree + "/e\": пустой файл, результат не создан\n" KELMORA_CLI_MESSAGE "Пропущено: \"" +
            tree + "/l\": ссылка или особый файл, не открывается\n";
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        EXPECT_EQ(TreeListing(dir / "Ш Папка" / "tree"), (std::set<std::string>{"a.zor5"}));
    }
}

// "." names the folder it is: its new tree goes beside it, never inside.
TEST_F(CliFolders, DotIsTheFolderItNames) {
    MakeTree();
    CliStart start;
    start.args = {"encrypt", "--hidden", "--key-file", "../" + std::string(kKeyFile), "."};
    start.dir = dir / "tree";
    CliProcess cli(start);
    const CliResult r = cli.Finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(dir / "Ш Папка" / "tree"));
    EXPECT_FALSE(fs::exists(dir / "tree" / "Ш Папка")) << "the source tree is never changed";
}

// A file with other names keeps its content; the run ends "not all done" and says why.
TEST_F(CliTest, WipeOfHardLinkedFilesEndsWithStatus4AndSaysWhy) {
    Make("work/a.doc", "shared");
    Make("work/b.doc", "own");
    fs::create_directory(dir / "backup");
    fs::create_hard_link(dir / "work/a.doc", dir / "backup/a.doc");
    const CliResult r = Run({"wipe", "--yes", "work"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("Файлов с другими именами (жёсткими ссылками): 1"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "work"));
    EXPECT_EQ(ReadFile(dir / "backup/a.doc"), "shared");
}

TEST_F(CliTest, WipeOfALinkLeavesItsTargetAlone) {
    Make("target.doc", "precious");
    fs::create_directory(dir / "folder");
    Make("folder/inside", "precious too");
    fs::create_symlink("target.doc", dir / "file-link");
    fs::create_directory_symlink("folder", dir / "folder-link");

    // "folder-link/" names the folder the link leads to, but the wipe is of the link.
    for (const char* link : {"file-link", "folder-link", "folder-link/"}) {
        const CliResult r = Run({"wipe", "--yes", link});
        EXPECT_EQ(r.status, 1) << link << ": refused, as encrypt refuses what is no file";
        EXPECT_NE(r.err.find("Это не обычный файл, его нельзя затереть"), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "target.doc"), "precious");
    EXPECT_EQ(ReadFile(dir / "folder/inside"), "precious too");
}

}  // namespace
}  // namespace kelmora::testing
