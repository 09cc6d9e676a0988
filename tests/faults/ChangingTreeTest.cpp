// Trees that change while a run walks them: a folder removed, a folder replaced by a link,
// a file that shrinks. The rules: a folder that cannot be listed counts as empty; a walk never
// follows a link, also one that appears during the run; nothing outside the tree is read,
// written or removed; a short read is an error, never a short file called done.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

#include "FaultFixture.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/FileNames.h"
#include "support/OtherPrograms.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using ChangingTree = FaultFixture;

const char* NameOf(Command command) {
    return command == EncryptFolder ? "encrypt" : command == DecryptFolder ? "decrypt" : "wipe";
}

// Every entry below `root` with its content, folders ending in "/".
std::map<std::string, std::string> Contents(const path& root) {
    std::map<std::string, std::string> tree;
    for (const std::string& name : TreeListing(root))
        tree[name] = name.ends_with('/') ? "" : ReadFile(root / name);
    return tree;
}

// The files of the tree the runs work on, named by what the walk meets in it: a and b in the
// top folder (a is worked first), then q with its sub-folders s (worked first, holding f) and
// r (holding y), then p (holding x).
const std::vector<Entry>& TreeFiles() {
    static const std::vector<Entry> files = {{"a", PatternBytes(2 * kBlock, 1)},
                                             {"b", "bee"},
                                             {"p/x", "ex"},
                                             {"q/r/y", "why"},
                                             {"q/s/f", PatternBytes(2 * kBlock, 2)}};
    return files;
}

class TreeRuns : public ChangingTree {
  protected:
    // The tree for `command`: binary-form files for a decryption, plain ones otherwise.
    std::vector<Entry> TreeFor(Command command) {
        const bool decrypt = command == DecryptFolder;
        std::vector<Entry> tree;
        for (const Entry& e : TreeFiles()) {
            tree.push_back(decrypt ? Entry{e.name + ".zor5", Encrypted(u"bin", e.content)}
                                   : Entry{e.name + ".bin", e.content});
        }
        return tree;
    }
    // The output that the walk of TreeFor(command) makes under its top folder `T`, less the
    // files of `emptyFolders` and less the folders `notMade` with their files.
    std::map<std::string, std::string> OutputFor(Command command,
                                                 const std::set<std::string>& emptyFolders,
                                                 const std::set<std::string>& notMade = {}) {
        std::map<std::string, std::string> out;
        for (const char* folder : {"T/", "T/p/", "T/q/", "T/q/r/", "T/q/s/"}) {
            if (!notMade.contains(folder)) out[folder] = "";
        }
        const bool decrypt = command == DecryptFolder;
        for (const Entry& e : TreeFiles()) {
            const std::string name = "T/" + e.name;
            const std::string folder = name.substr(0, name.rfind('/') + 1);
            if (emptyFolders.contains(folder) || notMade.contains(folder)) continue;
            out[name + (decrypt ? ".bin" : ".zor5")] =
                decrypt ? e.content : Encrypted(u"bin", e.content);
        }
        return out;
    }
};

// A folder that is gone when its turn comes counts as empty: made in the new tree, nothing in
// it. A wipe says that it could not remove it: its files, wherever they went, were not wiped.
TEST_F(TreeRuns, FolderRemovedDuringTheWalkCountsAsEmpty) {
    for (Command command : {EncryptFolder, DecryptFolder, WipeFolder}) {
        SCOPED_TRACE(NameOf(command));
        ResetFrame();
        const path tree = dir / "T", out = dir / "out";
        MakeTree(tree, TreeFor(command));
        std::filesystem::create_directory(out);
        frame.onFileStart = [&](int file) {
            if (file == 1) std::filesystem::remove_all(tree / "p");
        };
        if (command == WipeFolder) {
            WipeFolderAt(tree);
            ExpectOnlyMessage(FileErrorText(u"Не удаётся удалить", tree / "p", ENOENT));
            ExpectPutBackAfterError();
            EXPECT_EQ(TreeListing(tree), (std::set<std::string>{"q/", "q/r/", "q/s/"}))
                << "every file is gone";
        } else {
            ByBrowser(command, tree, out);
            // The run goes on, and its end says what it could not read.
            // Then the system's reason, on a line of its own.
            ASSERT_EQ(frame.messages.size(), 1u);
            EXPECT_EQ(frame.messages[0].find(
                          u"Не удалось прочитать папок: 1, их файлы не обработаны. Первая:\r\n\"" +
                          PathToUtf16(tree / "p") + u"\""),
                      0u)
                << Utf8(frame.messages[0]);
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
            EXPECT_TRUE(Contents(out) == OutputFor(command, {"T/p/"}));
            EXPECT_EQ(frame.counter1, u"Всего файлов  4");
        }
        std::filesystem::remove_all(tree);
        std::filesystem::remove_all(out);
    }
}

// A folder of the walk replaced by a link to another place while the run goes on (moved
// away, and a link to a copy of the tree put in its place): the walk does not follow it.
// Every file outside the tree keeps its bytes and nothing appears there. The folder in work
// is finished through what was opened; a folder not yet walked that the path no longer
// leads to counts as empty, and a folder of the new tree that it no longer leads to cannot
// be made.
TEST_F(TreeRuns, FolderReplacedByALinkDuringTheWalkIsNotFollowed) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    struct Case {
        const char* name;
        int atFile;           // the swap is done when this file's work starts
        const char* swapped;  // relative to the output parent for an output folder
        bool outputSide;
        std::set<std::string> emptyFolders;  // folders the run must find empty
        std::set<std::string> notMade;       // the run ends before it makes these
        const char* unremoved;               // a wipe's removal stops at this folder
        int reason;
    };
    const Case cases[] = {
        {"a pending folder", 1, "T/p", false, {"T/p/"}, {}, "T/p", ENOTDIR},
        // s is still walked from q, opened before the swap; r and p are reached by path.
        {"the folder at work", 1, "T", false, {"T/q/r/", "T/p/"}, {}, "T/p", ENOENT},
        {"a folder above a pending one", 3, "T/q", false, {"T/q/r/"}, {}, "T/q/r", ENOENT},
        {"the output folder at work", 1, "T", true, {}, {"T/q/r/", "T/p/"}, nullptr, 0},
    };
    for (Command command : {EncryptFolder, DecryptFolder, WipeFolder}) {
        for (const Case& c : cases) {
            if (c.outputSide && command == WipeFolder) continue;
            SCOPED_TRACE(::testing::Message() << NameOf(command) << ": " << c.name);
            ResetFrame();
            const path base = dir / "case", tree = base / "T", out = base / "out",
                       outside = base / "outside";
            // Outside: a copy of the tree and of the files a run makes, under the same names.
            const std::vector<Entry> entries = TreeFor(command);
            MakeTree(outside / "T", entries);
            MakeTree(outside / "T",
                     {{"a.zor5", "not mine"}, {"b.zor5", "not mine"}, {"b.bin", "not mine"}});
            const auto outsideBefore = TreeHashes(outside);
            MakeTree(tree, entries);
            std::filesystem::create_directory(out);
            frame.onFileStart = [&](int file) {
                if (file != c.atFile) return;
                const path swapped = (c.outputSide ? out : base) / c.swapped;
                std::filesystem::rename(swapped, base / "moved");
                std::filesystem::create_directory_symlink(outside / c.swapped, swapped);
            };
            if (command == WipeFolder) {
                WipeFolderAt(tree);
                ExpectOnlyMessage(
                    FileErrorText(u"Не удаётся удалить", base / c.unremoved, c.reason));
                ExpectPutBackAfterError();
            } else {
                ByBrowser(command, tree, out);
                if (c.notMade.empty()) {
                    // The folders found empty are the ones the end names as unread.
                    ASSERT_EQ(frame.messages.size(), 1u);
                    const std::string count = std::to_string(c.emptyFolders.size());
                    EXPECT_EQ(Utf8(frame.messages.front())
                                  .find("Не удалось прочитать папок: " + count + ","),
                              0u)
                        << Utf8(frame.messages.front());
                } else {
                    ExpectOnlyMessage(
                        FileErrorText(u"Не удаётся создать папку", out / "T" / "q" / "r", ENOENT));
                    ExpectPutBackAfterError();
                }
                auto made = Contents(c.outputSide ? base / "moved" : out);
                if (c.outputSide) {
                    // The output folder itself was moved: its contents are the new tree.
                    std::map<std::string, std::string> top;
                    for (auto& [name, content] : made) top["T/" + name] = content;
                    top["T/"] = "";
                    made = top;
                }
                EXPECT_TRUE(made == OutputFor(command, c.emptyFolders, c.notMade));
            }
            EXPECT_EQ(TreeHashes(outside), outsideBefore) << "outside the tree";
            std::filesystem::remove_all(base);
        }
    }
}

// A source that shrinks, grows or is written to in place while the run reads it is an error
// with its path; its output is removed, not counted or called done, and the run ends there.
TEST_F(ChangingTree, SourceThatChangesDuringAFolderRunEndsIt) {
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    const std::string big = PatternBytes(300 * kBlock, 5);
    struct Change {
        const char* name;
        void (*make)(const path& file);
        const char16_t* error;
    };
    const Change changes[] = {
        {"shrinks", [](const path& f) { std::filesystem::resize_file(f, 5 * kBlock); },
         u"Файл стал короче во время чтения"},
        {"grows", [](const path& f) { std::ofstream(f, std::ios::app) << "more"; },
         u"Файл изменился во время чтения"},
        {"rewritten in place",
         [](const path& f) {
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(40);
             file << "rewritten";
         },
         u"Файл изменился во время чтения"},
    };
    for (const Change& change : changes)
        for (Command command : {EncryptFolder, DecryptFolder}) {
            SCOPED_TRACE(::testing::Message() << NameOf(command) << ", " << change.name);
            ResetFrame();
            const bool decrypt = command == DecryptFolder;
            const path tree = dir / "T", out = dir / "out";
            const path shrinking = tree / (decrypt ? "a.zor5" : "a.bin");
            MakeTree(tree, {{shrinking.filename().string(), decrypt ? Encrypted(u"bin", big) : big},
                            {"b.bin", "b"}});
            std::filesystem::create_directory(out);
            frame.onAdvance = [&](int advance) {
                if (advance == 1) change.make(shrinking);
            };
            ByBrowser(command, tree, out);
            const path output = out / "T" / (decrypt ? "a.bin" : "a.zor5");
            ExpectOnlyMessage(FileErrorText(change.error, shrinking, 0) +
                              u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(output) + u"\"");
            ExpectPutBackAfterError();
            EXPECT_EQ(TreeListing(out), (std::set<std::string>{"T/"}));
            std::filesystem::remove_all(tree);
            std::filesystem::remove_all(out);
        }
}

// A file that shrinks while it is wiped: the wipe does not write it long again (the freed
// blocks are beyond its reach), keeps it and says why; it is never called wiped.
TEST_F(ChangingTree, FileThatShrinksDuringAWipeIsNotExtendedNorCalledWiped) {
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    struct Case {
        const char* name;
        bool inTree;
        int atAdvance;  // pass 1 moves the bar 300 times
    };
    const Case cases[] = {
        {"file, first pass", false, 1}, {"file, second pass", false, 301}, {"tree", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        const path file = dir / "T" / "big";
        MakeTree(dir / "T", {{"big", std::string(300 * kBlock + 1, 'S')}, {"sub/small", "s"}});
        frame.onAdvance = [&](int advance) {
            if (advance == c.atAdvance) std::filesystem::resize_file(file, 5 * kBlock);
        };
        if (c.inTree) {
            WipeFolderAt(dir / "T");
        } else {
            WipeFileAt(file);
        }
        ExpectOnlyMessage(FileErrorText(u"Файл стал короче во время затирания", file, 0));
        ExpectPutBackAfterError();
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_LE(std::filesystem::file_size(file), 5 * kBlock) << "written long again";
        EXPECT_TRUE(std::filesystem::exists(dir / "T" / "sub" / "small"))
            << "the walk ends at that file";
        std::filesystem::remove_all(dir / "T");
    }
}

}  // namespace
}  // namespace kelmora::testing
