// A junction is the link of Windows that needs no privilege: every folder run leaves it out
// and never reads or writes through it; a folder wipe removes the junction itself.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/FolderListing.h"
#include "files/TextEncoding.h"
#include "support/Sha256.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Every file below `root` with its content's hash, read without entering junctions.
std::map<std::string, std::string> FileHashes(const path& root) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        // A junction need not count as a symlink for the standard library, so the reparse
        // attribute is asked for too. A failed attribute query returns all bits set and so lands
        // here as well.
        if (it->is_symlink() ||
            (::GetFileAttributesW(it->path().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // Must come before the loop's increment, which would otherwise step into a link that
            // leads to a folder.
            it.disable_recursion_pending();
            // No hex hash equals this text, so a link that turned up in an output tree would fail
            // the comparison. Plain folders get no entry at all.
            files[it->path().lexically_relative(root).generic_string()] = "(link)";
        } else if (it->is_regular_file()) {
            files[it->path().lexically_relative(root).generic_string()] =
                Sha256Hex(ReadFile(it->path()));
        }
    }
    return files;
}

using Junctions = CommandFixture;

TEST_F(Junctions, FolderRunsLeaveAJunctionOutAndAWipeRemovesOnlyIt) {
    // One bait for each direction: an encryption that went through the junction would pick up
    // secret.txt, a decryption enc.zor5.
    MakeTree(dir / "outside",
             {{"secret.txt", "secret"}, {"enc.zor5", Encrypted(u"txt", "outside")}});
    MakeTree(dir / "S",
             {{"real.txt", "real"}, {"inside.zor5", Encrypted(u"txt", "inside")}, {"sub/", ""}});
    if (const std::string whyNot = MakeJunction(dir / "S" / "to-outside", dir / "outside");
        !whyNot.empty())
        GTEST_SKIP() << whyNot;
    // This one leads back to its own ancestor, so a walk that entered it would meet "sub/loop"
    // again at every level.
    ASSERT_EQ(MakeJunction(dir / "S" / "sub" / "loop", dir / "S"), "");
    const auto outside = FileHashes(dir / "outside");

    // The file layer sees links, never folders to enter.
    const std::optional<Folder> top = Folder::Open(dir / "S");
    ASSERT_TRUE(top);
    std::map<std::string, EntryKind> kinds;
    for (const FolderEntry& entry : ListFolder(*top, /*includeHidden=*/true))
        kinds[entry.name.string()] = entry.kind;
    EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"inside.zor5", EntryKind::File},
                                                       {"real.txt", EntryKind::File},
                                                       {"sub", EntryKind::Folder},
                                                       {"to-outside", EntryKind::Link}}));

    struct Case {
        const char* name;
        CommandRunner::Command command;
        std::map<std::string, std::string> output;
        const char16_t* line2;
    };
    // Encrypting inside.zor5 wraps it a second time under the same name, with "zor5" as the stored
    // extension. Decryption counts real.txt in the total of 2 but restores only inside.zor5, hence
    // 1.
    const Case cases[] = {
        {"encrypt",
         EncryptFolder,
         {{"inside.zor5", Sha256Hex(Encrypted(u"zor5", Encrypted(u"txt", "inside")))},
          {"real.zor5", Sha256Hex(Encrypted(u"txt", "real"))}},
         u"Зашифровано файлов  2"},
        {"decrypt", DecryptFolder, {{"inside.txt", Sha256Hex("inside")}}, u"Дешифровано файлов  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        const path out = dir / c.name;
        std::filesystem::create_directory(out);
        frame.folderAnswers = {dir / "S", out};
        Run(c.command);
        // The streamed front() is evaluated only when the check fails, that is, when there is a
        // message.
        EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
        EXPECT_EQ(FileHashes(out / "S"), c.output);
        // Checked apart because FileHashes records no folders: "sub" is made although the junction
        // was all it held.
        EXPECT_TRUE(std::filesystem::is_directory(out / "S" / "sub"));
        EXPECT_EQ(frame.counter1, u"Всего файлов  2");
        EXPECT_EQ(frame.counter2, c.line2);
        EXPECT_EQ(FileHashes(dir / "outside"), outside);
    }

    frame = FakeFrame();
    frame.onConfirmWipe = [](const WipeQuestion& q) { return WipeAnswer{true, q.Passes}; };
    Drop(dir / "S", DropAction::Wipe);
    Run(WipeFolder);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    // With S gone, both junctions in it are gone too, "sub/loop" included.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "S")));
    // Hashes are compared, so a target overwritten in place would show as well as a deleted one.
    EXPECT_EQ(FileHashes(dir / "outside"), outside);
}

}  // namespace
}  // namespace kelmora::testing
