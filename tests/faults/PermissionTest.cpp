// Permissions inside the trees: read-only and unreadable files, read-only and unreadable
// folders. The rules: a folder that cannot be listed counts as empty; a file that cannot be
// opened, written or deleted ends the run with the system's reason and its path. Root is
// stopped by no permission, so these cases only run for an ordinary user.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "FaultFixture.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/FileNames.h"

namespace kelmora::testing {
namespace {

using std::filesystem::perms;

class Permissions : public FaultFixture {
  protected:
    void SetUp() override {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not stop root: run these as an ordinary user";
    }
};

const char* NameOf(Command command) {
    return command == EncryptFolder ? "encrypt" : command == DecryptFolder ? "decrypt" : "wipe";
}

TEST_F(Permissions, InsideTreesTheRulesHold) {
    struct Case {
        const char* name;
        const char* subject;  // the entry whose permissions are set, in the tree "T"
        perms mode;
        Command command;
        const char16_t* error;  // nullptr: the run goes through
        const char* failing;    // the path the error names, in the tree or the output
        int reason;
        std::set<std::string> left;  // the output of a cipher run, what a wipe leaves of "T"
    };
    const perms readOnly = perms::owner_read, none = perms::none,
                readOnlyFolder = perms::owner_read | perms::owner_exec,
                unlistable = perms::owner_write | perms::owner_exec;
    const std::set<std::string> whole = {"T/",       "T/a.zor5", "T/b.zor5",
                                         "T/c.zor5", "T/sub/",   "T/sub/d.zor5"};
    const std::set<std::string> wholeBack = {"T/", "T/a", "T/b", "T/c", "T/sub/", "T/sub/d"};
    const Case cases[] = {
        {"read-only file", "b", readOnly, EncryptFolder, nullptr, "", 0, whole},
        {"read-only file", "b", readOnly, DecryptFolder, nullptr, "", 0, wholeBack},
        {"read-only file",
         "b",
         readOnly,
         WipeFolder,
         u"Не удаётся открыть файл",
         "T/b",
         EACCES,
         {"b", "c", "sub/", "sub/d"}},
        // Passed over and named; the other files go through.
        {"unreadable file",
         "b",
         none,
         EncryptFolder,
         nullptr,
         "",
         0,
         {"T/", "T/a.zor5", "T/c.zor5", "T/sub/", "T/sub/d.zor5"}},
        {"unreadable file",
         "b",
         none,
         DecryptFolder,
         nullptr,
         "",
         0,
         {"T/", "T/a", "T/c", "T/sub/", "T/sub/d"}},
        {"unreadable file",
         "b",
         none,
         WipeFolder,
         u"Не удаётся открыть файл",
         "T/b",
         EACCES,
         {"b", "c", "sub/", "sub/d"}},
        {"read-only folder", "sub", readOnlyFolder, EncryptFolder, nullptr, "", 0, whole},
        {"read-only folder", "sub", readOnlyFolder, DecryptFolder, nullptr, "", 0, wholeBack},
        // The file in it is overwritten, but it cannot be deleted.
        {"read-only folder",
         "sub",
         readOnlyFolder,
         WipeFolder,
         u"Не удаётся удалить",
         "T/sub/d",
         EACCES,
         {"sub/", "sub/d"}},
        {"unlistable folder",
         "sub",
         unlistable,
         EncryptFolder,
         nullptr,
         "",
         0,
         {"T/", "T/a.zor5", "T/b.zor5", "T/c.zor5", "T/sub/"}},
        {"unlistable folder",
         "sub",
         unlistable,
         DecryptFolder,
         nullptr,
         "",
         0,
         {"T/", "T/a", "T/b", "T/c", "T/sub/"}},
        // Not entered, so never wiped, nor removed with the folders that hold it; the end says
        // why, not "Папка не пуста".
        {"unlistable folder", "sub", unlistable, WipeFolder, nullptr, "", 0, {"sub/", "sub/d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << NameOf(c.command) << ", " << c.name);
        ResetFrame();
        const path base = dir / "case", tree = base / "T", out = base / "out";
        const bool decrypt = c.command == DecryptFolder;
        std::vector<Entry> entries;
        for (const char* name : {"a", "b", "c", "sub/d"}) {
            entries.push_back({name, decrypt ? Encrypted(u"", name) : std::string(name)});
        }
        MakeTree(tree, entries);
        std::filesystem::create_directory(out);
        std::filesystem::permissions(tree / c.subject, c.mode);
        if (c.command == WipeFolder) {
            WipeFolderAt(tree);
        } else {
            ByBrowser(c.command, tree, out);
        }
        if (c.error) {
            ExpectOnlyMessage(FileErrorText(c.error, base / c.failing, c.reason));
            ExpectPutBackAfterError();
        } else if (c.mode == unlistable) {
            // The run goes through; its end names the folder it could not read.
            ExpectOnlyMessage(
                u"Не удалось прочитать папок: 1, их файлы не обработаны. Первая:\r\n\"" +
                PathToUtf16(tree / c.subject) + u"\"\r\nДоступ запрещён");
            // A wipe keeps the folder and the one that holds it: not "Папка удалена".
            const bool wipe = c.command == WipeFolder;
            EXPECT_EQ(frame.StatusVisible(StatusLabel::Done), !wipe);
            EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
        } else if (c.mode == none) {
            ExpectOnlyMessage(u"Пропущено файлов: 1. Первый:\r\n\"" +
                              PathToUtf16(tree / c.subject) + u"\"");
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        } else {
            EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        }
        std::filesystem::permissions(tree / c.subject, perms::owner_all);
        EXPECT_EQ(TreeListing(c.command == WipeFolder ? tree : out), c.left);
        std::filesystem::remove_all(base);
    }
}

// The new tree cannot be made in a folder the user may not write: the reason and the path.
TEST_F(Permissions, ReadOnlyOutputParentEndsTheRunBeforeAnyFile) {
    MakeTree(dir / "T", {{"a", "a"}});
    std::filesystem::create_directory(dir / "out");
    std::filesystem::permissions(dir / "out", perms::owner_read | perms::owner_exec);
    ByBrowser(EncryptFolder, dir / "T", dir / "out");
    ExpectOnlyMessage(FileErrorText(u"Не удаётся создать папку", dir / "out" / "T", EACCES));
    ExpectPutBackAfterError();
    std::filesystem::permissions(dir / "out", perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

}  // namespace
}  // namespace kelmora::testing
