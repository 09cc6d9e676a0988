/*
 * Runs the folder encryption and decryption commands on real directory trees, with a fake window
 * standing in for the user, and checks the resulting trees, counters, messages and window state. A
 * test builds a source tree, supplies either browser answers or a dropped folder, runs a command,
 * and then reads the output from disk and the outcome from the shared frame. Hooks on that frame
 * fire in the middle of a run, which lets a test record progress, change options, request a stop
 * or disturb the file system at a known moment. Answers, options and hooks must be in place before
 * the command runs, and a test with several rounds assigns a fresh FakeFrame so that messages,
 * counts and hooks from one round do not reach the next. Decryption tests often use the tree an
 * earlier encryption in the same test produced, so the order of their steps matters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;
using Command = CommandRunner::Command;

// Test sizes are multiples of this, give or take a few bytes. The last block of a file is not
// counted as a full one even when it is filled: 11 * kBlock means ten full blocks and a last one,
// as the stop-key cases below rely on.
constexpr std::size_t kBlock = 12288;

// The tree that TreeContents reads back, with the folders that the names imply.
std::map<std::string, std::string> AsTree(const std::vector<Entry>& entries) {
    // Folder keys end in a slash and map to an empty string, so an empty folder and an empty file
    // differ only in that slash. If two entries share a name, the later content wins.
    std::map<std::string, std::string> tree;
    for (const Entry& e : entries) {
        tree[e.name] = e.content;
        // Each slash yields one ancestor: "p/q/" gives "p/" and "p/q/", and "sub/deep/big.bin"
        // gives "sub/" and "sub/deep/". Expected lists therefore need to name a folder only when
        // nothing lies below it.
        for (auto slash = e.name.find('/'); slash != std::string::npos;
             slash = e.name.find('/', slash + 1)) {
            tree[e.name.substr(0, slash + 1)] = "";
        }
    }
    return tree;
}

// A fake window whose folder browser also records what it was asked to preselect.
class BrowsingFrame : public FakeFrame {
  public:
    // One element per browser shown, in the order of the calls; an empty path means that nothing
    // was preselected.
    std::vector<path> preselected;
    std::optional<path> BrowseFolder(std::u16string_view prompt, const path& preselect) override {
        // Recorded before delegating, so the preselection is kept also for a browser that ends in
        // a cancel. The answer itself still comes from the base class.
        preselected.push_back(preselect);
        return FakeFrame::BrowseFolder(prompt, preselect);
    }
};

// Adds to the shared fixture the steps that the folder tests repeat: answering both browsers,
// reading a single message, and checking that the window is usable again.
class FolderCommands : public CommandFixture {
  protected:
    // The commands ask for the source first and the output parent second, and the answers are
    // consumed in that order. Assigning the list drops answers left from an earlier run. The
    // output parent must already exist; the run makes only the folder named after the source below
    // it.
    void ByBrowser(Command command, const path& source, const path& outputParent) {
        frame.folderAnswers = {source, outputParent};
        Run(command);
    }
    // With no message or several, the result is a text such as "(2 messages)". A comparison then
    // fails and shows the count, where indexing an empty list would be undefined behaviour.
    std::u16string OnlyMessage() const {
        return frame.messages.size() == 1
                   ? frame.messages[0]
                   : u"(" + Utf8ToUtf16(std::to_string(frame.messages.size())) + u" messages)";
    }
    // These four must be back at rest however a run ended: finished, refused, cancelled, stopped
    // or failed. The counter panel and the Done label are left out because they depend on the
    // ending and are checked by each test.
    void ExpectWindowPutBack() {
        EXPECT_FALSE(frame.busy);
        EXPECT_FALSE(frame.stopHint);
        EXPECT_FALSE(frame.keyReadOnly);
        EXPECT_EQ(frame.progressPosition, 0);
    }
};

// The walk makes each folder when its turn comes, before its files; the files of a folder
// come before its sub-folders, and the sub-folder listed last is walked first. Seen from
// inside the run: at every block the new entries of the output tree are recorded.
TEST_F(FolderCommands, NewTreeGrowsInWalkOrder) {
    // Two blocks per file make the progress hook fire while that file is being written, so each
    // file gets a recorded step of its own.
    const std::string twoBlocks = PatternBytes(2 * kBlock);
    MakeTree(dir / "src" / "A", {{"f1", twoBlocks},
                                 {"f2", twoBlocks},
                                 {"B/b", twoBlocks},
                                 {"B/D/d", twoBlocks},
                                 {"C/c", twoBlocks}});
    // Each set holds only what is new since the previous step. A lists B and C, so C is walked
    // first; then B comes with its file, and D, found inside B, comes last. A/f2 stands alone
    // because its folder already appeared together with f1.
    const std::vector<std::set<std::string>> expected = {
        {"A/", "A/f1"}, {"A/f2"}, {"A/C/", "A/C/c"}, {"A/B/", "A/B/b"}, {"A/B/D/", "A/B/D/d"}};
    struct Stage {
        const char* name;
        Command command;
        path source, outputParent;
    };
    // The order of the stages matters: the second one reads the tree that the first one wrote.
    for (const Stage& stage : {Stage{"encrypt", EncryptFolder, dir / "src" / "A", dir / "enc"},
                               Stage{"decrypt", DecryptFolder, dir / "enc" / "A", dir / "dec"}}) {
        SCOPED_TRACE(stage.name);
        frame = FakeFrame();
        // With the names kept, encryption and decryption produce the same listing, so one expected
        // sequence serves both stages.
        frame.options.Format = false;
        std::filesystem::create_directory(stage.outputParent);
        std::vector<std::set<std::string>> steps;
        std::set<std::string> seen;
        // The hook holds references to this round's locals. The fresh FakeFrame at the top of the
        // next round discards it before a run could call it again.
        frame.onAdvance = [&](int) {
            std::set<std::string> fresh;
            for (const auto& name : TreeListing(stage.outputParent)) {
                // insert reports true only for a name not met before, which turns the full listing
                // into a difference from the last step.
                if (seen.insert(name).second) fresh.insert(name);
            }
            // A later block of the same file adds no name. Without this test the steps would
            // contain empty sets and their number would depend on the block count.
            if (!fresh.empty()) steps.push_back(fresh);
        };
        ByBrowser(stage.command, stage.source, stage.outputParent);
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(frame.counter1, u"Всего файлов  5");
    }
    // Growing in the right order says nothing about content, so the round trip is also compared
    // byte for byte, folders included.
    EXPECT_EQ(TreeContents(dir / "dec"), TreeContents(dir / "src"));
}

// How a run ends, for trees that differ only in what they hold.
TEST_F(FolderCommands, RunEndsWithCountersAndStatus) {
    // One row is one run on a tree of its own. With "Формат" on, the extension moves into the
    // encrypted file and the name becomes .zor5, so a.doc and a.txt both claim a.zor5; a.doc is
    // listed first and gets it. In decryption the stored extension is reduced before use:
    // "markdown" comes back as "markdow", while "/../../evil" and ".." yield no extension at all,
    // so the output stays inside the new tree.
    struct Case {
        const char* name;
        Command command;
        bool format;
        std::vector<Entry> source;
        std::vector<Entry> output;  // the new tree below its top folder
        const char16_t* line1;      // nullptr: the counter panel stays hidden
        const char16_t* line2;
        const char16_t* message;  // nullptr: none; "$S/" stands for the source folder
        bool done;
        bool treeMade = true;  // a decryption that opens nothing leaves no tree
    };
    // clang-format off
    const Case cases[] = {
        {"encrypt empty source", EncryptFolder, true, {}, {},
         u"Всего файлов  0", u"Зашифровано файлов  0", u"Шифровать нечего, нет файлов", false},
        {"encrypt only empty files", EncryptFolder, true,
         {{"e1", ""}, {"sub/e2.txt", ""}},
         {{"sub/", ""}},
         u"Всего файлов  2", u"Зашифровано файлов  0", u"Пропущено файлов: 2. Первый:\r\n\"$S/e1\"",
         true},
        {"encrypt Формат on: the one listed second is passed over and named", EncryptFolder, true,
         {{"a.txt", "text"}, {"a.doc", "doc"}},
         {{"a.zor5", Encrypted(u"doc", "doc")}},
         u"Всего файлов  2", u"Зашифровано файлов  1",
         u"Пропущено файлов: 1. Первый:\r\n\"$S/a.txt\"", true},
        {"encrypt: a file beside the name its neighbour's output takes", EncryptFolder, true,
         {{"a", "plain"}, {"a.zor5", "other"}},
         {{"a.zor5", Encrypted(u"", "plain")}},
         u"Всего файлов  2", u"Зашифровано файлов  1",
         u"Пропущено файлов: 1. Первый:\r\n\"$S/a.zor5\"", true},
        {"encrypt Формат on: an empty file listed first takes no name", EncryptFolder, true,
         {{"a.doc", ""}, {"a.txt", "text"}},
         {{"a.zor5", Encrypted(u"txt", "text")}},
         u"Всего файлов  2", u"Зашифровано файлов  1",
         u"Пропущено файлов: 1. Первый:\r\n\"$S/a.doc\"", true},
#if !defined(_WIN32)  // a Windows name cannot end in a dot
        {"encrypt Формат on: names without extension", EncryptFolder, true,
         {{"noext", "n"}, {"dot.", "d"}, {"two.dots.x", "t"}},
         {{"noext.zor5", Encrypted(u"", "n")}, {"dot.zor5", Encrypted(u"", "d")},
          {"two.dots.zor5", Encrypted(u"x", "t")}},
         u"Всего файлов  3", u"Зашифровано файлов  3", nullptr, true},
#endif
        {"encrypt Формат off keeps the names", EncryptFolder, false,
         {{"a.txt", "text"}, {"a.doc", "doc"}, {"noext", "n"}},
         {{"a.txt", Encrypted(u"txt", "text")}, {"a.doc", Encrypted(u"doc", "doc")},
          {"noext", Encrypted(u"", "n")}},
         u"Всего файлов  3", u"Зашифровано файлов  3", nullptr, true},
#if !defined(_WIN32)  // hidden on Windows is an attribute, tested on its own
        {"encrypt leaves hidden entries out", EncryptFolder, true,
         {{".hidden", "h"}, {".hfolder/x", "x"}, {"sub/.deep", "d"}, {"v.txt", "v"}},
         {{"sub/", ""}, {"v.zor5", Encrypted(u"txt", "v")}},
         u"Всего файлов  1", u"Зашифровано файлов  1",
         u"Скрытых файлов и папок не зашифровано: 3", true},
#endif
        {"decrypt empty source", DecryptFolder, true, {}, {},
         nullptr, nullptr, nullptr, false},
        {"decrypt passes over what it cannot open", DecryptFolder, true,
         {{"plain.txt", PatternBytes(500)}, {"t.txt", Encrypted(u"txt", "letters", FileForm::Text)},
          {"d.txt", Encrypted(u"txt", "digits", FileForm::Digits)},
          {"header-only.zor5", Encrypted(u"bin", "q").substr(0, 33)},
          {"one.zor5", Encrypted(u"bin", "q")}},
         {{"one.bin", "q"}},
         u"Всего файлов  5", u"Дешифровано файлов  1", nullptr, true},
        {"decrypt restores stored names", DecryptFolder, false,
         {{"a.zor5", Encrypted(u"", "A")}, {"m.zor5", Encrypted(u"markdown", "M")},
          {"x.zor5", Encrypted(u"/../../evil", "X")}, {"y.zor5", Encrypted(u"..", "Y")},
          {"renamed.dat", Encrypted(u"txt", "R")}},
         {{"a", "A"}, {"m.markdow", "M"}, {"x", "X"}, {"y", "Y"}, {"renamed.txt", "R"}},
         u"Всего файлов  5", u"Дешифровано файлов  5", nullptr, true},
        {"decrypt: of two equal names the first is kept, the second named", DecryptFolder, true,
         {{"a.txt", Encrypted(u"txt", "first")}, {"a.zor5", Encrypted(u"txt", "second")}},
         {{"a.txt", "first"}},
         u"Всего файлов  2", u"Дешифровано файлов  1",
         u"Пропущено файлов: 1. Первый:\r\n\"$S/a.zor5\"", true},
        {"decrypt walks hidden entries", DecryptFolder, true,
         {{".s.zor5", Encrypted(u"txt", "S")}, {".h/x.zor5", Encrypted(u"doc", "X")}},
         {{".s.txt", "S"}, {".h/x.doc", "X"}},
         u"Всего файлов  2", u"Дешифровано файлов  2", nullptr, true},
        {"decrypt that opens nothing leaves no tree", DecryptFolder, true,
         {{"p/q/", ""}, {"p/plain", "zz"}},
         {},
         u"Всего файлов  1", u"Дешифровано файлов  0",
         u"С этим кодом и этой силой ни один файл папки не дешифруется: новая папка не создана.",
         false, false},
    };
    // clang-format on
    int n = 0;
    // Rows differ in how they treat files without output. Encryption names the first file passed
    // over, while decryption stays silent about files it cannot open as long as at least one
    // opens. When there are files but none opens, decryption leaves no tree; an empty source still
    // gets an empty one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        frame.options.Format = c.format;
        // A numbered root per row keeps outputs apart. A shared output folder would make the
        // second row end with the message that the folder already exists.
        const path root = dir / ("case" + std::to_string(n++));
        MakeTree(root / "S", c.source);
        std::filesystem::create_directory(root / "out");
        ByBrowser(c.command, root / "S", root / "out");

        // Fatal on purpose of what follows: the tree is read next, and that makes sense only if
        // its presence matches the row.
        ASSERT_EQ(std::filesystem::is_directory(root / "out" / "S"), c.treeMade);
        if (c.treeMade) {
            EXPECT_EQ(TreeContents(root / "out" / "S"), AsTree(c.output));
        }
        EXPECT_EQ(frame.counterPanel, c.line1 != nullptr);
        // The counter texts are compared only when the panel is expected to be visible, so line2
        // may be null only in rows where line1 is null too.
        if (c.line1) {
            EXPECT_EQ(frame.counter1, c.line1);
            EXPECT_EQ(frame.counter2, c.line2);
        }
        if (c.message) {
            std::u16string message = c.message;
            // The rows are written before the temporary path is known, so the three characters
            // "$S/" are swapped for it here. Appending an empty component gives the path its
            // trailing separator: "$S/a.txt" becomes the full path of a.txt inside S.
            if (const auto at = message.find(u"$S/"); at != std::u16string::npos) {
                message.replace(at, 3, PathToUtf16(root / "S" / ""));
            }
            EXPECT_EQ(OnlyMessage(), message);
        } else {
            // The streamed text is evaluated only when the expectation fails, that is, when at
            // least one message exists, so front() is not called on an empty list.
            EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
        }
        EXPECT_EQ(frame.StatusVisible(StatusLabel::Done), c.done);
        ExpectWindowPutBack();
        EXPECT_EQ(TreeContents(root / "S"), AsTree(c.source)) << "the source is never changed";
    }
}

// Encrypt and decrypt back: the same tree, byte for byte; every encrypted file is what the
// file command makes of its source.
TEST_F(FolderCommands, TreeComesBackEqualWithFormatOnAndOff) {
    // Sizes sit on both sides of the block boundary: one byte less, exactly one block, one byte
    // more, and three blocks and five bytes. The seeds differ, so content that ended up in the
    // wrong file would show. Six entries are files; the seventh is an empty folder, which must
    // survive although it is not counted.
    const std::vector<Entry> source = {
        {"top.txt", "1"},
        {"doc.pdf", PatternBytes(kBlock - 1, 1)},
        {"exact", PatternBytes(kBlock, 2)},
        {"sub/one.more.ext", PatternBytes(kBlock + 1, 3)},
        {"sub/deep/big.bin", PatternBytes(3 * kBlock + 5, 4)},
        {"sub/deep/Кириллица.txt", PatternBytes(100, 5)},
        {"empty-sub/", ""},
    };
    for (bool format : {true, false}) {
        SCOPED_TRACE(format ? "Формат on" : "Формат off");
        frame = FakeFrame();
        frame.options.Format = format;
        const path root = dir / (format ? "on" : "off");
        MakeTree(root / "S", source);
        std::filesystem::create_directory(root / "enc");
        std::filesystem::create_directory(root / "dec");
        ByBrowser(EncryptFolder, root / "S", root / "enc");
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_EQ(frame.counter2, u"Зашифровано файлов  6");

        for (const Entry& e : source) {
            if (e.name.ends_with('/')) continue;
            SCOPED_TRACE(e.name);
            path encrypted = root / "enc" / "S" / e.name;
            // Only the last extension is replaced, as the command does it: "one.more.ext" becomes
            // "one.more.zor5" and "exact" becomes "exact.zor5".
            if (format) encrypted.replace_extension(".zor5");
            const std::string bytes = ReadFile(encrypted);
            // An encrypted file is 33 bytes longer than its source whatever the size, with no
            // rounding up to a block: 12289 bytes become 12322.
            EXPECT_EQ(bytes.size(), e.content.size() + 33);
            // The single-file command runs with "Формат" on in both rounds, so that its output is
            // found under single.zor5. The bytes must match even when the folder run had it off,
            // which shows that the setting affects the name and not the content.
            frame.options.Format = true;
            frame.fileAnswers = {root / "S" / e.name, root / "single"};
            Run(EncryptFile);
            // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure
            // output; the trace gives the file name instead.
            EXPECT_TRUE(ReadFile(root / "single.zor5") == bytes)
                << "the file command writes the same bytes";
            // The next entry writes to the same name, so the old result has to go first; otherwise
            // a run that wrote nothing could be compared with a stale file.
            std::filesystem::remove(root / "single.zor5");
            frame.options.Format = format;
        }

        frame.options.Format = !format;  // plays no part in decryption
        ByBrowser(DecryptFolder, root / "enc" / "S", root / "dec");
        EXPECT_TRUE(frame.messages.empty());
        // The names return through the extension stored in each file, so both rounds must restore
        // the same tree although one holds .zor5 names and the other the original ones.
        EXPECT_TRUE(TreeContents(root / "dec" / "S") == AsTree(source));
        EXPECT_EQ(frame.counter1, u"Всего файлов  6");
        EXPECT_EQ(frame.counter2, u"Дешифровано файлов  6");
    }
}

// "Формат" is read anew for every file, the strength once when the run starts.
TEST_F(FolderCommands, FormatChangesFromTheNextFileStrengthNotAtAll) {
    // The first file needs more than one block, so that the hook fires after its output name is
    // chosen and before the second file starts.
    const std::string big = PatternBytes(2 * kBlock);
    MakeTree(dir / "S", {{"a.txt", big}, {"b.txt", "b"}});
    std::filesystem::create_directory(dir / "out");
    // Both settings change during the first file. The name tells which "Формат" was used for a
    // file, and the bytes tell which strength was used.
    frame.onAdvance = [this](int) {
        frame.liveFormat = false;  // the check box, as the window keeps it for the run
        frame.options.Strength = 0;
    };
    ByBrowser(EncryptFolder, dir / "S", dir / "out");
    // a.txt began with "Формат" on and is a.zor5; b.txt started after the change and keeps its
    // name. Both contents still equal what the unchanged strength gives, so the 0 set in the hook
    // had no effect on this run.
    EXPECT_TRUE(TreeContents(dir / "out" / "S") ==
                AsTree({{"a.zor5", Encrypted(u"txt", big)}, {"b.txt", Encrypted(u"txt", "b")}}));
}

// The containment test and the existing top folder, the same for both commands.
TEST_F(FolderCommands, OutputParentMustLieOutsideTheSource) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    // One file each command can open, so that an accepted run makes its tree.
    MakeTree(dir.path(), {{"data/inner/f", "f"},
                          {"data/e.zor5", Encrypted(u"txt", "e")},
                          {"data2/", ""},
                          {"elsewhere/", ""}});
    std::filesystem::create_directory_symlink(dir / "data", dir / "link");
    // An empty top stands for a run that makes nothing, which is the case only where the new
    // folder's name is already taken.
    struct Case {
        const char* name;
        path source, outputParent;
        const char16_t* message;  // nullptr: accepted
        path top;                 // made when accepted or after asking again
    };
    // "data2" begins with the letters of "data", so a plain text prefix test would refuse it
    // wrongly. Saving into the source's parent would make "data" where the source itself stands.
    // The remaining rows reach the source by different spellings or through a link and must be
    // recognised as the same place. A source chosen as "link" gives a new folder named "link",
    // after the chosen path and not after its target.
    const Case cases[] = {
        {"name only starts alike", dir / "data", dir / "data2", nullptr, dir / "data2" / "data"},
        {"the source's parent",
         dir / "data",
         dir.path(),
         u"Папка с таким именем уже существует",
         {}},
        {"the source itself", dir / "data", dir / "data", u"Сохраните папку в другой папке",
         dir / "elsewhere" / "data"},
        {"inside the source", dir / "data", dir / "data" / "inner",
         u"Сохраните папку в другой папке", dir / "elsewhere" / "data"},
        {"inside, spelt with ..", dir / "data", dir / "data2" / ".." / "data" / "inner",
         u"Сохраните папку в другой папке", dir / "elsewhere" / "data"},
        {"inside, spelt with a trailing separator", dir / "data" / "", dir / "data" / "inner" / "",
         u"Сохраните папку в другой папке", dir / "elsewhere" / "data"},
        {"inside through a link", dir / "data", dir / "link" / "inner",
         u"Сохраните папку в другой папке", dir / "elsewhere" / "data"},
        {"the source reached through a link", dir / "link", dir / "data" / "inner",
         u"Сохраните папку в другой папке", dir / "elsewhere" / "link"},
    };
    // Every accepted tree is removed at the end of its round, so all rows of both commands start
    // from the same files.
    for (Command command : {EncryptFolder, DecryptFolder}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (command == EncryptFolder ? " encrypt" : " decrypt"));
            frame = FakeFrame();
            // Refused: asked again, then saved into "elsewhere".
            frame.folderAnswers = {c.source, c.outputParent, c.source, dir / "elsewhere"};
            const auto before = TreeListing(dir.path());
            Run(command);
            // Only this message leads to another pair of browsers. A name that is already taken
            // ends the command, although two more answers are waiting.
            const bool askedAgain =
                c.message && std::u16string_view(c.message) == u"Сохраните папку в другой папке";
            if (c.message) {
                // The folder that exists is named.
                EXPECT_EQ(OnlyMessage(),
                          askedAgain ? std::u16string(c.message)
                                     : c.message + (u"\r\n\"" + PathToUtf16(dir / "data") + u"\""));
            } else {
                EXPECT_TRUE(frame.messages.empty());
            }
            // Each attempt shows two browsers, one for the source and one for the output parent: 2
            // for a single attempt, 4 when the first was refused.
            EXPECT_EQ(frame.browsePrompts.size(), askedAgain ? 4u : 2u);
            if (c.top.empty()) {
                EXPECT_EQ(TreeListing(dir.path()), before) << "nothing is made";
            } else {
                EXPECT_TRUE(std::filesystem::is_directory(c.top));
                // Needed before the next row: several rows save to elsewhere/data, and a tree left
                // there would turn their result into the message about an existing folder.
                std::filesystem::remove_all(c.top);
            }
            // Checked after the removal as well, so it also shows that the new tree was separate
            // from the source and did not merely link to it.
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "inner" / "f"));
            ExpectWindowPutBack();
        }
    }
}

// Covers a refusal followed by a cancel, then a cancel at each of the two browsers. A cancel must
// leave no message, no new entry and no locked key field.
TEST_F(FolderCommands, BrowsersAskAgainWithThePreviousChoiceAndCancelEndsSilently) {
    MakeTree(dir.path(), {{"data/inner/", ""}, {"out/", ""}});
    BrowsingFrame browsing;
    // The fixture's runner works with the fixture's frame, so the recording frame needs a runner
    // of its own.
    CommandRunner browsingRunner(browsing);
    // The second answer lies inside the first and is refused, which brings up both browsers again;
    // the final nullopt is a cancel at the fourth one.
    browsing.folderAnswers = {dir / "data", dir / "data" / "inner", dir / "data", std::nullopt};
    RunCommandOn(browsingRunner, browsing, state, EncryptFolder);
    const std::vector<std::u16string> prompts = {u"Выберите папку", u"Сохраните папку",
                                                 u"Выберите папку", u"Сохраните папку"};
    EXPECT_EQ(browsing.browsePrompts, prompts);
    // The first pair starts with nothing selected. The second pair offers the earlier source and
    // the earlier output parent, the refused one included.
    const std::vector<path> preselected = {path(), path(), dir / "data", dir / "data" / "inner"};
    EXPECT_EQ(browsing.preselected, preselected);
    // The one message is the refusal after the second browser; the cancel that ends the command
    // must not add another.
    ASSERT_EQ(browsing.messages.size(), 1u) << "a cancel says nothing";
    EXPECT_FALSE(browsing.keyReadOnly);

    // With 0 answers the first browser ends the command, with 1 the second does, so the number of
    // prompts is one more than the number of answers.
    for (std::size_t answered : {0u, 1u}) {
        frame = FakeFrame();
        frame.folderAnswers.assign(answered, dir / "data");
        const auto before = TreeListing(dir.path());
        Run(DecryptFolder);
        EXPECT_EQ(frame.browsePrompts.size(), answered + 1);
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_EQ(TreeListing(dir.path()), before);
        ExpectWindowPutBack();
    }
}

// Closing the main window stops at the next block; between small files that is the next
// file's first block, although small files never reach a stop-key poll.
TEST_F(FolderCommands, ClosingTheWindowStopsBetweenSmallFiles) {
    std::vector<Entry> files;
    // Each file holds two bytes, far less than a block, so a stop can take effect only between
    // files.
    for (const char* name : {"f0", "f1", "f2", "f3", "f4", "f5"}) files.push_back({name, name});
    MakeTree(dir / "S", files);
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_directory(dir / "back");
    // The request is made when the hook reports file 2, and the two files before it are the only
    // ones left in the output. Decryption repeats this with file 1 and keeps one.
    frame.onFileStart = [this](int file) { frame.stopRequested = file == 2; };
    ByBrowser(EncryptFolder, dir / "S", dir / "out");
    // The message is compared whole: it has no line about a deleted unfinished file, because the
    // stop came between files.
    EXPECT_EQ(OnlyMessage(), u"Процесс прерван. Удалите папки, файлы");
    EXPECT_EQ(TreeListing(dir / "out" / "S").size(), 2u);
    // Closing the window works without the stop key, so the run must have ended before any poll
    // took place.
    EXPECT_EQ(frame.polls, 0);

    frame = FakeFrame();
    frame.onFileStart = [this](int file) { frame.stopRequested = file == 1; };
    ByBrowser(DecryptFolder, dir / "out" / "S", dir / "back");
    EXPECT_EQ(OnlyMessage(), u"Процесс прерван. Удалите папки, файлы");
    EXPECT_EQ(TreeListing(dir / "back" / "S").size(), 1u);
}

// A drop chooses the output place itself: encryption writes to "Ш Папка" and decryption to "Д
// Папка", both created beside the dropped folder. An output folder that already exists is reused;
// only the new tree inside it must not exist yet.
TEST_F(FolderCommands, DropsGoIntoOneFolderBesideTheDroppedFolder) {
    MakeTree(dir / "P", {{"X/x1", "content of x1"}, {"Y/y1", "content of y1"}});
    for (const char* name : {"X", "Y"}) {
        Drop(dir / "P" / name, DropAction::Encrypt);
        Run(EncryptFolder);
        EXPECT_TRUE(frame.browsePrompts.empty()) << "a drop shows no browser";
        // The run has consumed the drop. One left pending would be taken by the next matching
        // command in place of asking the user.
        EXPECT_FALSE(runner.Pending());
        EXPECT_FALSE(runner.Pending());
    }
    // X and Y were dropped in separate runs and share one output folder, so the second run
    // accepted the folder that the first one had made.
    EXPECT_EQ(TreeListing(dir / "P" / "Ш Папка"),
              (std::set<std::string>{"X/", "X/x1.zor5", "Y/", "Y/y1.zor5"}));

    // The dropped folder now lies inside "Ш Папка", so "Д Папка" appears there too, beside X and
    // not at the top of P.
    Drop(dir / "P" / "Ш Папка" / "X", DropAction::Decrypt);
    Run(DecryptFolder);
    EXPECT_EQ(ReadFile(dir / "P" / "Ш Папка" / "Д Папка" / "X" / "x1"), "content of x1");
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));

    // The same drop again: the new tree's folder exists.
    Drop(dir / "P" / "X", DropAction::Encrypt);
    Run(EncryptFolder);
    EXPECT_EQ(OnlyMessage(), u"Папка с таким именем уже существует\r\n\"" +
                                 PathToUtf16(dir / "P" / "Ш Папка" / "X") + u"\"");
    // A drop is used up even when the run is refused because of an existing folder; repeating the
    // command does not retry it.
    EXPECT_FALSE(runner.Pending());
}

// A drop is consumed only by the command it was made for, and only once a key is present. Until
// then it stays pending, so the user can enter a key and start the command again without dropping
// anew.
TEST_F(FolderCommands, DropThatIsNotForTheCommandOrMeetsNoKeyStaysPending) {
    MakeTree(dir / "P", {{"X/x1.zor5", Encrypted(u"", "x")}});
    Drop(dir / "P" / "X", DropAction::Wipe);
    Run(EncryptFolder);
    // No answers were supplied, so the first browser counts as cancelled and the command ends
    // after one prompt.
    EXPECT_EQ(frame.browsePrompts.size(), 1u) << "another command's drop: the browser is asked";
    EXPECT_TRUE(DropPendingFor(DropAction::Wipe));

    frame = FakeFrame();
    // A key field holding only spaces and line breaks counts as empty.
    frame.keyText = u" \r\n ";
    Drop(dir / "P" / "X", DropAction::Decrypt);
    Run(DecryptFolder);
    EXPECT_EQ(OnlyMessage(), u"Нет кода");
    EXPECT_TRUE(DropPendingFor(DropAction::Decrypt));
    // The key is checked before anything is written, so even the shared output folder must not
    // exist yet.
    EXPECT_FALSE(std::filesystem::exists(dir / "P" / "Д Папка"));
    EXPECT_FALSE(frame.keyReadOnly);

    // The default key is put back and the command runs again with no new drop. That it asks
    // nothing and makes the tree shows that the drop kept from the refused run was used.
    frame.keyText = FakeFrame().keyText;
    Run(DecryptFolder);
    EXPECT_TRUE(frame.browsePrompts.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "P" / "Д Папка" / "X"));
}

// A drop left pending while "Папка" was off names a file: it is walked as an empty folder.
TEST_F(FolderCommands, PendingDropOfAFileMakesAnEmptyTree) {
    const path file = Make("f.txt", "not a folder");
    Drop(file, DropAction::Encrypt);
    Run(EncryptFolder);
    // The new folder takes the whole file name, extension included, and nothing is put into it.
    EXPECT_EQ(TreeListing(dir / "Ш Папка"), std::set<std::string>{"f.txt/"});
    EXPECT_EQ(frame.counter1, u"Всего файлов  0");
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  0");
    EXPECT_EQ(OnlyMessage(), u"Шифровать нечего, нет файлов");

    frame = FakeFrame();
    Drop(file, DropAction::Decrypt);
    Run(DecryptFolder);
    // The empty tree stays here, unlike in a decryption that meets files and opens none of them:
    // no file was found at all, so the rule that withholds the tree does not apply.
    EXPECT_EQ(TreeListing(dir / "Д Папка"), std::set<std::string>{"f.txt/"});
    // Then the system's reason, on a line of its own.
    EXPECT_EQ(OnlyMessage().find(u"Не удалось прочитать папок: 1, их файлы не обработаны. "
                                 u"Первая:\r\n\"" +
                                 PathToUtf16(file) + u"\"\r\n"),
              0u)
        << Utf16ToUtf8(OnlyMessage());
    EXPECT_FALSE(frame.counterPanel);
    // Neither command may touch the dropped file itself, though it was handled as a folder.
    EXPECT_EQ(ReadFile(file), "not a folder");
}

// A dropped folder that would hold its own new tree is refused before anything is made.
TEST_F(FolderCommands, DroppedOutputFolderIsRefused) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    struct Case {
        DropAction action;
        Command command;
        const char* dropped;
        const char* besideIt;  // the folder beside the drop, made as a link to the dropped folder
        const char16_t* message;
    };
    // Encrypting a dropped "Ш Папка" would place the new tree in the "Ш Папка" beside it, which is
    // the dropped folder itself. The third row reaches the same situation by a link: "Ш Папка"
    // points to X, so the output X would land inside the source X.
    const Case cases[] = {
        {DropAction::Encrypt, EncryptFolder, "Ш Папка", nullptr,
         u"Эту папку нельзя шифровать перетаскиванием: новая папка оказалась бы внутри неё самой."},
        {DropAction::Decrypt, DecryptFolder, "Д Папка", nullptr,
         u"Эту папку нельзя дешифровать перетаскиванием: новая папка оказалась бы внутри неё "
         u"самой."},
        {DropAction::Encrypt, EncryptFolder, "X", "Ш Папка",
         u"Эту папку нельзя шифровать перетаскиванием: новая папка оказалась бы внутри неё самой."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        frame = FakeFrame();
        // The dropped names differ from row to row, so each row gets its own parent folder.
        const path parent = dir / ("P-" + std::string(c.dropped));
        MakeTree(parent / c.dropped, {{"inside.txt", "i"}});
        if (c.besideIt)
            std::filesystem::create_directory_symlink(parent / c.dropped, parent / c.besideIt);
        // Taken after the link is made, so that any difference later comes from the command alone.
        const auto before = TreeListing(dir.path());
        Drop(parent / c.dropped, c.action);
        Run(c.command);
        EXPECT_EQ(OnlyMessage(), c.message);
        EXPECT_EQ(TreeListing(dir.path()), before);
        EXPECT_FALSE(runner.Pending()) << "the drop is taken";
        EXPECT_TRUE(frame.browsePrompts.empty());
        ExpectWindowPutBack();
    }
}

// Encrypts once with the default key and strength, then tries to decrypt with one of the two
// changed. Sizes from one byte to three blocks show that a mismatch is noticed in a short file as
// well as in a long one.
TEST_F(FolderCommands, WrongKeyOrStrengthPassesOverEveryFile) {
    MakeTree(dir / "S",
             {{"a.txt", PatternBytes(100)}, {"sub/b.bin", PatternBytes(3 * kBlock)}, {"c", "c"}});
    std::filesystem::create_directory(dir / "enc");
    ByBrowser(EncryptFolder, dir / "S", dir / "enc");
    struct Case {
        const char* name;
        int strength;
        const char16_t* key;
    };
    for (const Case c :
         {Case{"strength 4", 4, u"тестовый ключ"}, Case{"strength 0", 0, u"тестовый ключ"},
          Case{"another key", 5, u"чужой ключ"}}) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        frame.options.Strength = c.strength;
        frame.keyText = c.key;
        // The case name doubles as the name of the output folder, so the names must be distinct
        // and valid as file names.
        const path out = dir / c.name;
        std::filesystem::create_directory(out);
        ByBrowser(DecryptFolder, dir / "enc" / "S", out);
        // No tree of empty folders that would pass for a result, and the end says why.
        EXPECT_EQ(TreeListing(out), std::set<std::string>{});
        // All three files are counted as met although none was opened; the panel then shows 3
        // against 0 and the Done label stays off.
        EXPECT_EQ(frame.counter1, u"Всего файлов  3");
        EXPECT_EQ(frame.counter2, u"Дешифровано файлов  0");
        EXPECT_TRUE(frame.counterPanel);
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
        EXPECT_EQ(OnlyMessage(),
                  u"С этим кодом и этой силой ни один файл папки не дешифруется: "
                  u"новая папка не создана.");
    }
}

// Links are never followed and special entries never opened: they are left out, named at
// the end and not counted, and nothing outside the tree is read or written.
TEST_F(FolderCommands, LinksAndSpecialEntriesAreLeftOut) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    // enc.zor5 is a valid encrypted file, so a decryption that followed the links would succeed
    // and leave an extra output. A broken file would hide the mistake.
    MakeTree(dir / "outside",
             {{"secret.txt", "secret"}, {"enc.zor5", Encrypted(u"txt", "outside")}});
    MakeTree(dir / "S",
             {{"real.txt", "real"}, {"inside.zor5", Encrypted(u"txt", "inside")}, {"sub/", ""}});
    // Four links and a FIFO make the five entries to leave out: a folder outside, a loop back to
    // S, a file outside, and a target that does not exist. Following the loop would lead the walk
    // into S again and again.
    std::filesystem::create_directory_symlink(dir / "outside", dir / "S" / "to-outside");
    std::filesystem::create_directory_symlink(dir / "S", dir / "S" / "sub" / "loop");
    std::filesystem::create_symlink(dir / "outside" / "enc.zor5", dir / "S" / "to-file.zor5");
    std::filesystem::create_symlink(dir / "nowhere", dir / "S" / "dangling");
    const path fifo = dir / "S" / "sub" / "fifo";
#if !defined(_WIN32)  // Windows has no FIFOs
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const auto outside = TreeContents(dir / "outside");

    struct Case {
        const char* name;
        Command command;
        std::vector<Entry> output;
        const char16_t* line2;
    };
    // Encryption takes both regular files; inside.zor5 is encrypted a second time and stores
    // "zor5" as its extension. Decryption counts the same two but opens only one, since real.txt
    // is plain. "sub" holds nothing but a link and the FIFO, so it comes out empty.
    const Case cases[] = {
        {"encrypt",
         EncryptFolder,
         {{"real.zor5", Encrypted(u"txt", "real")},
          {"inside.zor5", Encrypted(u"zor5", Encrypted(u"txt", "inside"))},
          {"sub/", ""}},
         u"Зашифровано файлов  2"},
        {"decrypt",
         DecryptFolder,
         {{"inside.txt", "inside"}, {"sub/", ""}},
         u"Дешифровано файлов  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        const path out = dir / c.name;
        std::filesystem::create_directory(out);
        // Should the run open the FIFO, it would wait for a writer: after a while play one,
        // so that the test fails instead of hanging.
        std::atomic<bool> finished{false}, hung{false};
        // Waits up to 500 times 10 ms, about five seconds, and leaves early once the run is
        // finished. Opening a FIFO for reading blocks until a writer appears, so without this
        // thread a faulty run would never return.
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (finished) return;
            // Set before the FIFO is opened, so the mark is already there when the blocked run
            // continues.
            hung = true;
#if !defined(_WIN32)
            // On Linux, opening a FIFO for both reading and writing does not block and supplies
            // the missing writer. Closing it lets a waiting reader see the end of the data.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
#endif
        });
        ByBrowser(c.command, dir / "S", out);
        // Must come before the join; otherwise the join would wait out the five seconds and the
        // watchdog would report a hang that did not happen.
        finished = true;
        // The thread refers to locals of this round and has to end before they do. Destroying a
        // thread that was not joined would terminate the program, and only after the join is the
        // value of hung final.
        watchdog.join();
        EXPECT_FALSE(hung) << "the FIFO was opened";
        EXPECT_EQ(TreeContents(out / "S"), AsTree(c.output));
        EXPECT_EQ(frame.counter1, u"Всего файлов  2");
        EXPECT_EQ(frame.counter2, c.line2);
        // Both commands must report the same five entries and name the first in listing order. The
        // plain file that decryption cannot open is not among them.
        EXPECT_EQ(frame.messages,
                  std::vector<std::u16string>{u"Пропущено файлов: 5. Первый:\r\n\"" +
                                              PathToUtf16(dir / "S" / "dangling") + u"\""});
        EXPECT_EQ(TreeContents(dir / "outside"), outside);
    }
}

// The output name of the second file is occupied by a link only after the run has started, so a
// check made once at the beginning would not be enough.
TEST_F(FolderCommands, DecryptionNeverWritesThroughALinkInTheNewTree) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    // The first file is two blocks long, so the progress hook fires while it is being written and
    // the new folder S already exists.
    MakeTree(dir / "S", {{"a.zor5", Encrypted(u"bin", PatternBytes(2 * kBlock))},
                         {"b.zor5", Encrypted(u"txt", "b")}});
    Make("victim", "untouched");
    std::filesystem::create_directory(dir / "out");
    // While the first file is written, something puts a link where the second one goes.
    frame.onAdvance = [&](int advance) {
        // Limited to the first call because create_symlink throws when the name already exists, as
        // it would on the second.
        if (advance == 1)
            std::filesystem::create_symlink(dir / "victim", dir / "out" / "S" / "b.txt");
    };
    ByBrowser(DecryptFolder, dir / "S", dir / "out");
    EXPECT_EQ(ReadFile(dir / "victim"), "untouched");
    // The link must remain as it was placed: not followed, not replaced by a file and not deleted
    // as an unfinished output.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "out" / "S" / "b.txt"));
    // Only the first file counts as decrypted; the one whose name was taken is left out of the
    // number.
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  1");
}

// F3 is polled before every 11th full block: of each file in encryption, counted over the
// whole run in decryption; and before every 11th file of either, which alone reaches small
// files.
TEST_F(FolderCommands, StopKeyIsPolledAtTheBlocksOfEachCommand) {
    // Sizes are those of the plain files. Eleven files of three blocks have two full blocks each.
    // Encryption never reaches an 11th block within one file, so only the 11th file brings a poll:
    // 1. Decryption counts 22 full blocks over the run and polls before the 11th and the 22nd,
    // plus once for the 11th file: 3. With ten such files encryption has no poll, and decryption
    // has one, at the 11th of its 20 blocks.
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;
        int encryptPolls, decryptPolls;
    };
    const Case cases[] = {
        {"12 blocks", {12 * kBlock}, 1, 1},
        {"11 full blocks and a byte", {11 * kBlock + 1}, 1, 1},
        {"10 full blocks and a full last block", {11 * kBlock}, 0, 0},
        {"10 full blocks and a byte", {10 * kBlock + 1}, 0, 0},
        {"eleven files of 2 full blocks", std::vector<std::size_t>(11, 3 * kBlock), 1, 3},
        {"ten files of 2 full blocks", std::vector<std::size_t>(10, 3 * kBlock), 0, 1},
        {"twenty-two files of a byte", std::vector<std::size_t>(22, 1), 2, 2},
        {"two files of 10 full blocks", {10 * kBlock + 1, 10 * kBlock + 1}, 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const path root = dir / ("case" + std::to_string(n++));
        std::vector<Entry> tree;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // Files with an odd index go into a sub-folder, so the counts over a whole run must
            // continue across folders. The index also seeds the content.
            tree.push_back({(i % 2 ? "sub/f" : "f") + std::to_string(i),
                            PatternBytes(c.sizes[i], std::uint32_t(i))});
        }
        MakeTree(root / "S", tree);
        std::filesystem::create_directory(root / "enc");
        std::filesystem::create_directory(root / "dec");
        frame = FakeFrame();
        ByBrowser(EncryptFolder, root / "S", root / "enc");
        EXPECT_EQ(frame.polls, c.encryptPolls);
        // A fresh frame restarts the poll count, so the polls of encryption are not added to those
        // of decryption.
        frame = FakeFrame();
        ByBrowser(DecryptFolder, root / "enc" / "S", root / "dec");
        EXPECT_EQ(frame.polls, c.decryptPolls);
        EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
    }
}

// F3 held stops a run of files shorter than a block, at the poll before the 11th file; the
// ten before it are done, nothing after it is touched.
TEST_F(FolderCommands, StopKeyStopsARunOfSmallFiles) {
    std::vector<Entry> files;
    // Numbers from 100 to 129 have the same width, so the order of the names agrees with the order
    // of the numbers.
    for (int i = 0; i < 30; ++i) files.push_back({"f" + std::to_string(100 + i), "small"});
    MakeTree(dir / "S", files);
    for (const char* where : {"enc", "dec"}) std::filesystem::create_directory(dir / where);
    ByBrowser(EncryptFolder, dir / "S", dir / "enc");
    // This run has no stop set and must handle all 30 files. If it fell short, the count of ten
    // after the decryption would prove little.
    ASSERT_EQ(TreeListing(dir / "enc" / "S").size(), 30u);

    frame = FakeFrame();
    // Answers every poll with a stop, so the number of finished files shows exactly where the
    // first poll comes.
    frame.stopAtPoll = [](int) { return true; };
    ByBrowser(DecryptFolder, dir / "enc" / "S", dir / "dec");
    EXPECT_EQ(OnlyMessage(), u"Процесс прерван. Удалите папки, файлы");
    EXPECT_EQ(frame.polls, 1);
    EXPECT_EQ(TreeListing(dir / "dec" / "S").size(), 10u);
}

// Stops each command in the middle of its work. The file being written is deleted and named in the
// message, files finished earlier stay, and later ones are never started.
TEST_F(FolderCommands, StopKeyEndsTheRunWhereItIs) {
    // Twelve blocks are eleven full ones and a last one, so the poll before the 11th falls inside
    // a.bin, with ten blocks already processed.
    const std::string big = PatternBytes(12 * kBlock);
    MakeTree(dir / "S", {{"a.bin", big}, {"b.bin", "b"}, {"sub/c.bin", "c"}});
    std::filesystem::create_directory(dir / "enc");
    frame.stopAtPoll = [](int) { return true; };
    ByBrowser(EncryptFolder, dir / "S", dir / "enc");
    EXPECT_EQ(OnlyMessage(),
              u"Процесс прерван. Удалите папки, файлы\r\nНезавершённый файл удалён: \"" +
                  PathToUtf16(dir / "enc" / "S" / "a.zor5") + u"\"");
    // "sub/" is missing as well: folders are made when the walk reaches them, not all in advance.
    EXPECT_EQ(TreeListing(dir / "enc"), (std::set<std::string>{"S/"}))
        << "nothing after the stop, and the file cut short is gone";
    // The total counts files as the run reaches them. Three files exist, but only the first was
    // begun, and it was not completed, hence 1 and 0.
    EXPECT_EQ(frame.counter1, u"Всего файлов  1");
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  0");
    EXPECT_TRUE(frame.counterPanel);
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
    ExpectWindowPutBack();

    // Decryption: eleven files of 2 full blocks; the first poll comes at the sixth file's first
    // block.
    std::vector<Entry> tree;
    // Each file has two full blocks, so f10 to f14 use up ten and the 11th is the first block of
    // f15. The file poll would come only at the 11th file, f20, which this run never reaches.
    for (int i = 0; i < 11; ++i)
        tree.push_back({"f" + std::to_string(10 + i), Encrypted(u"", PatternBytes(3 * kBlock))});
    MakeTree(dir / "E", tree);
    std::filesystem::create_directory(dir / "dec");
    frame = FakeFrame();
    frame.stopAtPoll = [](int) { return true; };
    ByBrowser(DecryptFolder, dir / "E", dir / "dec");
    // f15 was made and stopped before its first block: it goes, and the end names it.
    EXPECT_EQ(OnlyMessage(),
              u"Процесс прерван. Удалите папки, файлы\r\nНезавершённый файл удалён: \"" +
                  PathToUtf16(dir / "dec" / "E" / "f15") + u"\"");
    std::map<std::string, std::string> expected = {{"E/", ""}};
    // The five files before the stop must be complete, not merely present, so their contents are
    // compared too.
    for (int i = 0; i < 5; ++i) expected["E/f" + std::to_string(10 + i)] = PatternBytes(3 * kBlock);
    EXPECT_TRUE(TreeContents(dir / "dec") == expected);
    EXPECT_FALSE(frame.counterPanel) << "a stopped decryption shows no counters";
    EXPECT_TRUE(frame.counter1.empty());
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
    ExpectWindowPutBack();
}

// The general error handling ends the run; what was finished stays. The faults are brought
// about while the first file is being written, so that they hold also for a privileged user.
TEST_F(FolderCommands, FailuresEndTheRunAndLeaveWhatWasMade) {
    // The hook is a plain function pointer, so the lambdas in the table cannot capture anything
    // and receive the source folder as an argument. The output set lists everything expected below
    // the output parent, including what was made before a failure.
    struct Case {
        const char* name;
        Command command;
        std::vector<Entry> source;
        void (*duringFirstFile)(const path& source);
        const char16_t* error;  // nullptr: the run goes on
        std::set<std::string> output;
        const char16_t* omission = nullptr;  // how the end of a run that went on begins
    };
    // Two blocks keep the first file in progress when the hook fires. The folder has been listed
    // by then, so an entry removed or renamed at that moment is still expected by the run.
    const std::string big = PatternBytes(2 * kBlock);
    // In the first row b.txt becomes the file b.zor5, and the source folder b.zor5 then needs the
    // same name, so making it fails. "z/" is already there because the sub-folder listed last is
    // walked first. In the last row "sub" is moved away before its turn: its output folder is
    // still made but stays empty.
    const Case cases[] = {
        {"a folder that cannot be made",
         EncryptFolder,
         {{"b.txt", big}, {"b.zor5/inner", "i"}, {"z/", ""}},
         nullptr,
         u"Не удаётся создать папку",
         {"S/", "S/b.zor5", "S/z/"}},
        {"an input that cannot be opened is passed over, and the end names it",
         EncryptFolder,
         {{"a.bin", big}, {"b.bin", "b"}, {"c.bin", "c"}},
         [](const path& s) { std::filesystem::remove(s / "b.bin"); },
         nullptr,
         {"S/", "S/a.zor5", "S/c.zor5"},
         u"Пропущено файлов: 1. Первый:"},
        {"a folder that cannot be listed counts as empty, and the end says so",
         EncryptFolder,
         {{"a.bin", big}, {"sub/x", "x"}},
         [](const path& s) { std::filesystem::rename(s / "sub", s.parent_path() / "gone"); },
         nullptr,
         {"S/", "S/a.zor5", "S/sub/"},
         u"Не удалось прочитать папок: 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        const path root = dir / ("case" + std::to_string(n++));
        MakeTree(root / "S", c.source);
        std::filesystem::create_directory(root / "out");
        frame.onAdvance = [&](int advance) {
            // Acts on the first call only, since a second rename of the same folder would throw.
            // The first row has no hook because its own names bring about the failure.
            if (advance == 1 && c.duringFirstFile) c.duringFirstFile(root / "S");
        };
        ByBrowser(c.command, root / "S", root / "out");
        EXPECT_EQ(TreeListing(root / "out"), c.output);
        if (c.error) {
            // Only the beginning is compared, so the text may go on with details such as a path or
            // the system's reason.
            EXPECT_EQ(OnlyMessage().find(c.error), 0u) << Utf16ToUtf8(OnlyMessage());
            EXPECT_FALSE(frame.counterPanel);
            EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
        } else {
            // A run that goes on reports its omissions in one message at the end, however it came
            // to leave something out.
            EXPECT_EQ(frame.messages.size(), c.omission ? 1u : 0u);
            if (c.omission) {
                EXPECT_EQ(frame.messages.front().find(c.omission), 0u);
            }
            // Done is shown although something was left out: an omission is reported but does not
            // count as a failed run.
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        }
        ExpectWindowPutBack();
    }
}

}  // namespace
}  // namespace kelmora::testing
