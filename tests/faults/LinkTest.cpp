// Links in a tree: loops, links to the tree's own folders and above it, to files and folders
// outside it, dangling ones. The walks never follow one: a cipher run leaves them out, a wipe
// removes the link itself. Every file outside the tree keeps its SHA-256.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FaultFixture.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"

namespace kelmora::testing {
namespace {

using Links = FaultFixture;

TEST_F(Links, NoRunFollowsALinkOutOfTheTreeOrRoundInALoop) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    const path base = dir / "base";
    for (Command command : {EncryptFolder, DecryptFolder, WipeFolder}) {
        SCOPED_TRACE(command == EncryptFolder   ? "encrypt"
                     : command == DecryptFolder ? "decrypt"
                                                : "wipe");
        ResetFrame();
        const bool decrypt = command == DecryptFolder;
        const auto content = [&](const std::string& text) {
            return decrypt ? Encrypted(u"txt", text) : text;
        };
        // Outside: files beside the tree and in the folder that holds it, of every kind the
        // run would work on.
        MakeTree(base / "outside",
                 {{"secret.txt", content("secret")}, {"dir/inner.txt", content("inner")}});
        MakeTree(base, {{"beside.txt", content("beside")}});
        const path tree = base / "T";
        MakeTree(tree,
                 {{"real.txt", content("real")}, {"x/", ""}, {"y/in-y.txt", content("in y")}});
        const auto link = [&](const path& target, const char* at) {
            std::filesystem::create_symlink(target, tree / at);
        };
        link(base / "outside", "to-outside");
        link(base / "outside" / "secret.txt", "to-secret.txt");
        link("..", "up");
        link(".", "self");
        link("../../base", "x/back-to-base");
        link("../y", "x/to-y");
        link("../x", "y/to-x");
        link("loop-b", "loop-a");
        link("loop-a", "loop-b");
        link(base / "nowhere", "dangling");
        link("real.txt", "to-real.txt");
        const auto outside = TreeHashes(base / "outside");
        const std::string besideHash = HashOf(base / "beside.txt");

        const path out = dir / "out";
        std::filesystem::create_directory(out);
        if (command == WipeFolder) {
            WipeFolderAt(tree);
            EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree)));
        } else {
            ByBrowser(command, tree, out);
            // Left out and named: never followed, never passed over in silence.
            EXPECT_EQ(frame.messages.size(), 1u);
            EXPECT_EQ(frame.messages.front().find(u"Пропущено файлов: 11. Первый:"), 0u)
                << Utf8(frame.messages.front());
            EXPECT_EQ(frame.counter1, u"Всего файлов  2") << "links are not counted";
            const std::set<std::string> made =
                decrypt
                    ? std::set<std::string>{"T/", "T/real.txt", "T/x/", "T/y/", "T/y/in-y.txt"}
                    : std::set<std::string>{"T/", "T/real.zor5", "T/x/", "T/y/", "T/y/in-y.zor5"};
            EXPECT_EQ(TreeListing(out), made);
        }
        EXPECT_EQ(TreeHashes(base / "outside"), outside);
        EXPECT_EQ(HashOf(base / "beside.txt"), besideHash);
        std::filesystem::remove_all(base);
        std::filesystem::remove_all(out);
    }
}

}  // namespace
}  // namespace kelmora::testing
