#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "commands/CommandRunner.h"
#include "commands/FakeFrame.h"
#include "commands/RunState.h"
#include "commands/WipeCommands.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"
#include "files/TextEncoding.h"
#include "support/FileErrorText.h"
#include "support/FileSeams.h"
#include "support/OtherPrograms.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

constexpr std::size_t kBlock = 12288;

std::string Bytes(std::size_t n, unsigned char value) {
    return std::string(n, static_cast<char>(value));
}

// The bytes as runs of equal bytes, "2457600*ff 614405*5a": short to read when a pass went
// wrong, and exact.
std::string Runs(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i]) ++j;
        char run[40];
        std::snprintf(run, sizeof run, "%s%zu*%02x", out.empty() ? "" : " ", j - i,
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
        out += run;
        i = j;
    }
    return out;
}

std::string Hash(const path& file) {
    return Sha256Hex(ReadFile(file));
}

// Every entry below a folder, folders with a trailing "/", links as themselves.
std::set<std::string> Tree(const path& root) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const bool folder = entry.symlink_status().type() == std::filesystem::file_type::directory;
        names.insert(entry.path().lexically_relative(root).generic_string() + (folder ? "/" : ""));
    }
    return names;
}

// The fake window with the pass seam: a test looks at each file between its passes.
class WipeFrame : public FakeFrame {
  public:
    std::function<void(const path& file, int pass)> afterPass = [](const path&, int) {};
    void AfterWipePass(const path& file, int pass) override { afterPass(file, pass); }
};

// What the seam saw of one pass.
struct PassView {
    path file;
    int pass;
    std::string runs;    // the file's bytes as Runs()
    std::size_t synced;  // syncs of that file so far
};

class WipeFixture : public ::testing::Test {
  protected:
    WipeFixture() {
        // The passes' syncs; the sync of the whole file system before the first is a folder's.
        SetSyncObserver([this](const path& file) {
            if (!std::filesystem::is_directory(file)) syncs.push_back(file);
        });
        frame.afterPass = [this](const path& file, int pass) { Record(file, pass); };
    }
    ~WipeFixture() override { SetSyncObserver({}); }

    void Run(CommandRunner::Command command) { RunCommandOn(runner, frame, state, command); }

    // A fresh window that still answers the dialog as told last and records the passes.
    void ResetFrame() {
        auto answer = frame.onConfirmWipe;
        frame = WipeFrame();
        frame.onConfirmWipe = answer;
        frame.afterPass = [this](const path& file, int pass) { Record(file, pass); };
        passViews.clear();
        syncs.clear();
    }

    // The confirmation dialog's answer, with the passes chosen in it.
    void Answer(bool yes, int passes = 2) {
        frame.onConfirmWipe = [this, yes, passes](const WipeQuestion& question) {
            questions.push_back(question.Text);
            askedForFolder.push_back(question.Folder);
            return WipeAnswer{yes, passes};
        };
    }

    void Drop(const path& item) { runner.SetPendingDrop(PendingDrop{item, DropAction::Wipe}); }

    path Make(const path& file, std::string_view bytes) {
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, bytes);
        return file;
    }

    // The file's bytes are seen where another program may read a file being wiped.
    void Record(const path& file, int pass) {
        std::size_t synced = 0;
        for (const path& s : syncs) synced += s == file;
        passViews.push_back(
            {file, pass, kOthersReachOpenFiles ? Runs(ReadFile(file)) : "", synced});
    }

    // The window as a finished command leaves it.
    void ExpectWindowPutBack() {
        EXPECT_FALSE(frame.keyReadOnly);
        EXPECT_FALSE(frame.busy);
        EXPECT_FALSE(frame.stopHint);
        EXPECT_EQ(frame.progressPosition, 0);
    }

    TempDir dir;
    RunState state;
    WipeFrame frame;
    CommandRunner runner{frame};
    std::vector<path> syncs;
    std::vector<PassView> passViews;
    std::vector<std::u16string> questions;
    std::vector<bool> askedForFolder;
};

using WipeFileTest = WipeFixture;
using WipeFolderTest = WipeFixture;

TEST_F(WipeFileTest, EveryPassCoversTheWholeFileAlternatingFromOnes) {
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    for (const int count : {2, 10}) {
        for (const std::size_t size :
             {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 5}) {
            SCOPED_TRACE(::testing::Message() << count << " passes, " << size << " bytes");
            ResetFrame();
            const path file = Make(dir / "victim.dat", Bytes(size, 'Z'));
            frame.fileAnswers = {file};
            Answer(true, count);

            Run(WipeFile);

            ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
            ASSERT_EQ(passViews.size(), size == 0 ? 0u : static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < passViews.size(); ++i) {
                EXPECT_EQ(passViews[i].pass, static_cast<int>(i + 1));
                EXPECT_EQ(passViews[i].runs, Runs(Bytes(size, i % 2 == 0 ? 0xFF : 0x00)));
                EXPECT_EQ(passViews[i].synced, i + 1)
                    << "each pass reaches the medium before the next";
            }
            EXPECT_EQ(syncs.size(), passViews.size())
                << "no pass is left unsynced before the delete";
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::FileWiped));
            EXPECT_EQ(frame.polls, 0) << "no file here reaches the 201st full block";
            EXPECT_EQ(state.WipePasses, count) << "the choice stands for later wipes";
            ExpectWindowPutBack();
        }
    }
}

TEST_F(WipeFileTest, AsksWithTheNameAndNoKeepsTheFile) {
    const path file = Make(dir / "отчёт 2024.doc", "contents");
    const std::u16string question = u"Вы действительно хотите удалить файл\r\n\"отчёт 2024.doc\" ?";
    for (const bool byDrop : {false, true}) {
        SCOPED_TRACE(byDrop ? "dropped" : "chosen");
        questions.clear();
        askedForFolder.clear();
        if (byDrop) {
            Drop(file);
        } else {
            frame.fileAnswers = {file};
        }
        Answer(false, 8);
        Run(WipeFile);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0] == question);
        EXPECT_FALSE(askedForFolder[0]);
        EXPECT_EQ(frame.dialogCalls.size(), 1u) << "a drop shows no dialog";
        EXPECT_EQ(ReadFile(file), "contents");
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));
        EXPECT_FALSE(runner.Pending());
        EXPECT_FALSE(runner.Pending());
        EXPECT_FALSE(frame.keyReadOnly);
    }
    ASSERT_EQ(frame.dialogCalls.size(), 1u);
    EXPECT_EQ(frame.dialogCalls[0].dialog, FileDialog::WipeOpen);
    EXPECT_EQ(frame.dialogCalls[0].fileName, path()) << "the dialog's name is cleared";
    EXPECT_EQ(state.WipePasses, 8);

    // A cancelled dialog, or a name that is no file, ends without asking.
    questions.clear();
    for (const std::optional<path>& answer :
         {std::optional<path>(), std::optional<path>(dir / "gone")}) {
        frame.fileAnswers = {answer};
        Run(WipeFile);
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_FALSE(frame.keyReadOnly);
}

// The stop key is polled before the 201st full block counted over all passes; a stop leaves
// exactly the blocks before the poll written in that pass and runs no further pass.
TEST_F(WipeFileTest, StopKeyEndsThePassAtThePoll) {
    struct Case {
        const char* what;
        std::size_t fullBlocks;
        int passes;
        int stopAtPoll;      // 0: never held
        int closeAfterPass;  // the main window is closed after this pass; 0: never
        std::string layout;  // the file afterwards
        std::size_t passesDone;
        int polls;
    };
    const std::size_t tail = 5;
    const auto Z = [](std::size_t n) { return Bytes(n, 'Z'); };
    const auto ones = [](std::size_t n) { return Bytes(n, 0xFF); };
    const auto zeros = [](std::size_t n) { return Bytes(n, 0x00); };
    const Case cases[] = {
        {"F3 in the first pass", 250, 2, 1, 0, ones(200 * kBlock) + Z(50 * kBlock + tail), 0, 1},
        {"F3 in the second pass", 150, 4, 1, 0, zeros(50 * kBlock) + ones(100 * kBlock + tail), 1,
         1},
        {"F3 up at the first poll, down at the second", 150, 4, 2, 0,
         ones(101 * kBlock) + zeros(49 * kBlock + tail), 2, 2},
        {"window closed", 20, 4, 0, 1, ones(20 * kBlock + tail), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFrame();
        const path file = Make(dir / "big.bin", Z(c.fullBlocks * kBlock + tail));
        frame.stopAtPoll = [&c](int poll) { return poll == c.stopAtPoll; };
        frame.afterPass = [this, &c](const path& f, int pass) {
            Record(f, pass);
            if (pass == c.closeAfterPass) frame.stopRequested = true;
        };
        Drop(file);
        Answer(true, c.passes);

        Run(WipeFile);

        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == u"Процесс прерван. Удалите файл");
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(Runs(ReadFile(file)), Runs(c.layout));
        EXPECT_EQ(passViews.size(), c.passesDone);
        EXPECT_EQ(frame.polls, c.polls);
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));
        ExpectWindowPutBack();
    }
}

// Only a regular file is overwritten: a link is not followed, a FIFO does not block, and a
// file the system will not open for writing is kept. Nothing is deleted in either case.
TEST_F(WipeFileTest, RefusesWhatCannotBeOverwrittenInPlace) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    const path outside = Make(dir / "outside" / "secret.txt", "do not touch");
    const std::string outsideHash = Hash(outside);
    struct Case {
        const char* what;
        std::function<path()> make;
        std::u16string_view error;
        int reason;
        bool skipAsRoot;
    };
    const Case cases[] = {
        {"link to a file",
         [&] {
             std::filesystem::create_symlink(outside, dir / "link");
             return dir / "link";
         },
         u"Это не обычный файл, его нельзя затереть", 0, false},
#if !defined(_WIN32)  // no FIFOs; the read-only attribute is tested on its own
        {"FIFO",
         [&] {
             EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
             return dir / "fifo";
         },
         u"Это не обычный файл, его нельзя затереть", 0, false},
        {"read-only file",
         [&] {
             const path file = Make(dir / "readonly.txt", "keep");
             std::filesystem::permissions(file, std::filesystem::perms::owner_read);
             return file;
         },
         u"Не удаётся открыть файл", EACCES, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#if !defined(_WIN32)
        if (c.skipAsRoot && ::geteuid() == 0) {
            std::printf("[  SKIPPED ] %s: permissions do not stop root from writing\n", c.what);
            continue;
        }
#endif
        ResetFrame();
        const path item = c.make();
        Drop(item);
        Answer(true);
        Run(WipeFile);
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == FileErrorText(c.error, item, c.reason))
            << Utf16ToUtf8(frame.messages[0]);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(item)));
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));
        ExpectWindowPutBack();
    }
    EXPECT_EQ(Hash(outside), outsideHash);
}

// On a file system in memory (as on an SSD, btrfs or a network drive) the old bytes may
// outlive the overwrite: the end of a file's and of a folder's wipe says so, once.
TEST_F(WipeFileTest, AWipeWhereTheMediumMayKeepTheOldBytesSaysSoAtTheEnd) {
#if defined(_WIN32)
    GTEST_SKIP() << "no file system in memory to be had on Windows";
#else
    if (!OverwriteMayMiss("/dev/shm")) GTEST_SKIP() << "no file system in memory at /dev/shm";
    std::string made = "/dev/shm/kelmora-test-XXXXXX";
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const path shm = made;
    Answer(true);
    Make(shm / "tree" / "a.doc", "a");
    frame.fileAnswers = {Make(shm / "secret.doc", "bytes")};
    Run(WipeFile);
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FileWiped));
    EXPECT_EQ(frame.mediumLines, 1);
    ResetFrame();
    frame.folderAnswers = {shm / "tree"};
    Run(WipeFolder);
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_EQ(frame.mediumLines, 1);
    EXPECT_TRUE(frame.messages.empty());
    std::filesystem::remove_all(shm);
#endif
}

TEST_F(WipeFileTest, FailedDeleteIsReportedAndNotCalledDone) {
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    const path file = Make(dir / "a.txt", "abc");
    // Someone else takes the file away between the last pass and the delete.
    frame.afterPass = [&](const path& f, int pass) {
        if (pass == 2) std::filesystem::rename(f, dir / "moved.txt");
    };
    Drop(file);
    Answer(true);
    Run(WipeFile);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == FileErrorText(u"Не удаётся удалить", file, ENOENT));
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));
    EXPECT_EQ(ReadFile(dir / "moved.txt"), Bytes(3, 0));
    ExpectWindowPutBack();
}

// A, with files in A and sub-folders B and C, B holding D: files are wiped A, C, B, D.
class WipeTreeTest : public WipeFixture {
  protected:
    WipeTreeTest() {
        for (const char* file :
             {"A/a1", "A/a2", "A/.hidden", "A/B/b1", "A/B/D/d1", "A/C/c1", "A/C/.c2"}) {
            sizes[Make(dir / file, std::string("contents of ") + file)] = std::strlen(file) + 12;
        }
        Drop(root);
        Answer(true);
    }
    const path root = dir / "A";
    std::map<path, std::size_t> sizes;  // of the files made
};

TEST_F(WipeTreeTest, WipesDepthFirstWithHiddenFilesAndRemovesEverything) {
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    Run(WipeFolder);

    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    std::vector<std::string> order;
    for (const PassView& view : passViews) {
        SCOPED_TRACE(view.file.string());
        const std::size_t size = sizes.at(view.file);
        EXPECT_EQ(view.runs, Runs(Bytes(size, view.pass == 1 ? 0xFF : 0x00)));
        EXPECT_EQ(view.synced, static_cast<std::size_t>(view.pass));
        if (view.pass == 1)
            order.push_back(std::filesystem::relative(view.file, root).generic_string());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{".hidden", "a1", "a2", "C/.c2", "C/c1", "B/b1", "B/D/d1"}));
    EXPECT_EQ(passViews.size(), 2 * order.size());
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0] == u"Вы действительно хотите удалить папку\r\n\"A\" ?");
    EXPECT_TRUE(askedForFolder[0]);
    EXPECT_TRUE(frame.browsePrompts.empty()) << "a drop shows no browser";
    ExpectWindowPutBack();
}

// Folders go in the order D, B, C, A: one that cannot be removed keeps itself and all after it.
TEST_F(WipeTreeTest, RemovalStopsAtAFolderThatCannotBeRemoved) {
    struct Case {
        const char* blocked;
        std::set<std::string> left;
    };
    const Case cases[] = {
        {"A/B/D", {"A/", "A/B/", "A/B/D/", "A/B/D/late", "A/C/"}},
        {"A/B", {"A/", "A/B/", "A/B/late", "A/C/"}},
        {"A/C", {"A/", "A/C/", "A/C/late"}},
        {"A", {"A/", "A/late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        std::filesystem::remove_all(root);
        for (const char* file : {"A/a1", "A/B/b1", "A/B/D/d1", "A/C/c1"}) Make(dir / file, "x");
        ResetFrame();
        // A file appears in the folder after the walk has left it (d1 is the last file).
        frame.afterPass = [&](const path& file, int pass) {
            if (file.filename() == "d1" && pass == 2) WriteFile(dir / c.blocked / "late", "late");
        };
        Drop(root);
        Run(WipeFolder);

        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] ==
                    FileErrorText(u"Не удаётся удалить", dir / c.blocked, ENOTEMPTY))
            << Utf16ToUtf8(frame.messages[0]);
        EXPECT_EQ(Tree(dir.path()), c.left);
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
        ExpectWindowPutBack();
    }
}

// A file that cannot be overwritten ends the walk there: the files before it are gone, it
// and everything after it stay, and no folder is removed.
TEST_F(WipeTreeTest, UnwritableFileEndsTheWalk) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    const path outside = Make(dir / "outside.txt", "outside");
    const std::string outsideHash = Hash(outside);
    const path a2 = root / "a2";
    struct Case {
        const char* what;
        std::function<void()> spoil;  // done to a2 after the walk has listed A
        std::u16string_view error;
        int reason;
        bool skipAsRoot;
    };
    const Case cases[] = {
#if !defined(_WIN32)  // the read-only attribute is tested on its own
        {"read-only", [&] { std::filesystem::permissions(a2, std::filesystem::perms::owner_read); },
         u"Не удаётся открыть файл", EACCES, true},
#endif
        {"replaced by a link",
         [&] {
             std::filesystem::remove(a2);
             std::filesystem::create_symlink(outside, a2);
         },
         u"Это не обычный файл, его нельзя затереть", 0, false},
#if !defined(_WIN32)  // Windows has no FIFOs
        {"replaced by a FIFO",
         [&] {
             std::filesystem::remove(a2);
             ASSERT_EQ(::mkfifo(a2.c_str(), 0600), 0);
         },
         u"Это не обычный файл, его нельзя затереть", 0, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#if !defined(_WIN32)
        if (c.skipAsRoot && ::geteuid() == 0) {
            std::printf("[  SKIPPED ] %s: permissions do not stop root from writing\n", c.what);
            continue;
        }
#endif
        std::filesystem::remove_all(root);
        for (const char* file : {"A/a1", "A/a2", "A/a3", "A/B/b1"}) Make(dir / file, "x");
        ResetFrame();
        frame.afterPass = [&](const path& file, int pass) {
            if (file.filename() == "a1" && pass == 2) c.spoil();
        };
        Drop(root);
        Run(WipeFolder);

        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == FileErrorText(c.error, a2, c.reason))
            << Utf16ToUtf8(frame.messages[0]);
        EXPECT_EQ(Tree(dir.path()),
                  (std::set<std::string>{"A/", "A/a2", "A/a3", "A/B/", "A/B/b1", "outside.txt"}));
        EXPECT_EQ(ReadFile(root / "a3"), "x");
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
        ExpectWindowPutBack();
    }
    EXPECT_EQ(Hash(outside), outsideHash);
}

// Links and special entries are removed themselves, never opened and never followed.
TEST_F(WipeFolderTest, LinksAndSpecialEntriesGoWithoutTheirTargets) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    const path secret = Make(dir / "outside" / "secret.txt", "outside the tree");
    const path inner = Make(dir / "outside" / "dir" / "inner.txt", "also outside");
    const std::string secretHash = Hash(secret), innerHash = Hash(inner);
    const path tree = dir / "tree";
    Make(tree / "plain.txt", "plain");
    std::filesystem::create_symlink(secret, tree / "to-file");
    std::filesystem::create_directory_symlink(dir / "outside" / "dir", tree / "to-folder");
    std::filesystem::create_symlink(dir / "nowhere", tree / "broken");
#if !defined(_WIN32)  // Windows has no FIFOs
    ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);
#endif
    frame.folderAnswers = {tree};
    Answer(true);

    Run(WipeFolder);

    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree)));
    EXPECT_EQ(Hash(secret), secretHash);
    EXPECT_EQ(Hash(inner), innerHash);
    EXPECT_EQ(passViews.size(), 2u) << "only plain.txt was overwritten";
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    ASSERT_EQ(frame.browsePrompts.size(), 1u);
    EXPECT_TRUE(frame.browsePrompts[0] == u"Удалите папку");
}

// The poll counter runs on over every pass of every file; small files never count.
TEST_F(WipeFolderTest, StopKeyCountsFullBlocksOverTheWholeTree) {
    struct Case {
        const char* what;
        int stopAtPoll;
        std::string layoutOfB;
    };
    const std::size_t tail = 5;
    const Case cases[] = {
        // a: 100 full blocks in each of 2 passes; b's first full block is the 201st.
        {"F3 at the first poll", 1, Bytes(150 * kBlock + tail, 'Z')},
        // b: 149 blocks after that poll, then 52 more in its second pass.
        {"F3 at the second poll", 2, Bytes(51 * kBlock, 0x00) + Bytes(99 * kBlock + tail, 0xFF)},
    };
    const path tree = dir / "tree";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFrame();
        Make(tree / "a", Bytes(100 * kBlock + tail, 'Z'));
        Make(tree / "b", Bytes(150 * kBlock + tail, 'Z'));
        Make(tree / "c", "small");
        frame.stopAtPoll = [&c](int poll) { return poll == c.stopAtPoll; };
        Drop(tree);
        Answer(true);

        Run(WipeFolder);

        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == u"Процесс прерван. Удалите папки, файлы");
        EXPECT_EQ(Tree(tree), (std::set<std::string>{"b", "c"}));
        EXPECT_EQ(Runs(ReadFile(tree / "b")), Runs(c.layoutOfB));
        EXPECT_EQ(ReadFile(tree / "c"), "small");
        EXPECT_EQ(frame.polls, c.stopAtPoll);
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
        ExpectWindowPutBack();
    }

    // 101 files of one last block each: 202 blocks in two passes, none of them full.
    std::filesystem::remove_all(tree);
    for (int i = 0; i < 101; ++i) Make(tree / std::to_string(i), Bytes(kBlock, 'Z'));
    ResetFrame();
    frame.stopAtPoll = [](int) { return true; };
    Drop(tree);
    Run(WipeFolder);
    EXPECT_EQ(frame.polls, 0);
    EXPECT_FALSE(std::filesystem::exists(tree));
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
}

// Files shorter than a block never reach a block's poll: F3 is polled before every 201st
// file as well, so a tree of small files stops there, the 200 before it gone, the rest kept.
TEST_F(WipeFolderTest, StopKeyStopsATreeOfSmallFiles) {
    const path tree = dir / "tree";
    for (int i = 0; i < 250; ++i) Make(tree / (i % 2 ? "sub" : "") / std::to_string(i), "small");
    frame.stopAtPoll = [](int) { return true; };
    Drop(tree);
    Answer(true);
    Run(WipeFolder);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Процесс прерван. Удалите папки, файлы");
    EXPECT_EQ(frame.polls, 1);
    std::set<std::string> kept = Tree(tree);
    EXPECT_EQ(kept.erase("sub/"), 1u) << "the folders stay";
    EXPECT_EQ(kept.size(), 50u);
}

// Closing the main window stops at the next block, also between small files that never
// reach a stop-key poll: the files before are gone, the rest and every folder stay.
TEST_F(WipeFolderTest, ClosingTheWindowStopsBetweenSmallFiles) {
    for (const char* name : {"f0", "f1", "f2", "f3", "f4"}) Make(dir / "T" / name, "small");
    frame.onFileStart = [this](int file) { frame.stopRequested = file == 2; };
    frame.folderAnswers = {dir / "T"};
    Answer(true);
    Run(WipeFolder);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Процесс прерван. Удалите папки, файлы");
    EXPECT_EQ(TreeListing(dir / "T"), (std::set<std::string>{"f2", "f3", "f4"}));
    EXPECT_EQ(ReadFile(dir / "T" / "f2"), "small") << "the file after the close is untouched";
}

// A close of the main window while the question is open answers it: nothing is touched.
TEST_F(WipeFolderTest, ClosingTheWindowDuringTheQuestionTouchesNothing) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    Make(dir / "Q" / "f", "keep");
    std::filesystem::create_symlink(dir / "Q" / "f", dir / "Q" / "a-link");
    frame.folderAnswers = {dir / "Q"};
    frame.onConfirmWipe = [this](const WipeQuestion& question) {
        frame.stopRequested = true;
        return WipeAnswer{true, question.Passes};
    };
    Run(WipeFolder);
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_EQ(TreeListing(dir / "Q"), (std::set<std::string>{"a-link", "f"}));
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
}

TEST_F(WipeFolderTest, EmptyFolderIsRemoved) {
    std::filesystem::create_directory(dir / "empty");
    frame.folderAnswers = {dir / "empty" / ""};
    Answer(true);
    Run(WipeFolder);
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "empty"));
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0] == u"Вы действительно хотите удалить папку\r\n\"empty\" ?")
        << "a trailing separator does not hide the name";
}

TEST_F(WipeFolderTest, NoOrCancelKeepsTheTree) {
    Make(dir / "tree" / "sub" / "f", "f");
    const auto before = Tree(dir.path());
    frame.folderAnswers = {std::nullopt, dir / "tree"};
    Answer(false);
    Run(WipeFolder);
    EXPECT_TRUE(questions.empty()) << "a cancelled browser asks nothing";
    Run(WipeFolder);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Tree(dir.path()), before);
    EXPECT_EQ(ReadFile(dir / "tree" / "sub" / "f"), "f");
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_FALSE(frame.keyReadOnly);
}

// A file-system root is refused before the question, however it is spelled. The dialog
// answers no, so a refusal that failed could still touch nothing.
TEST_F(WipeFolderTest, FileSystemRootIsRefusedBeforeTheQuestion) {
#if !defined(_WIN32)  // libstdc++ makes no symbolic links on Windows
    std::filesystem::create_directory_symlink("/", dir / "to-root");
#endif
    struct Case {
        const char* what;
        path folder;
        bool dropped;
    };
    const Case cases[] = {
        {"browsed", "/", false},
        {"dropped", "/", true},
        {"dotted", dir / ".." / ".." / ".." / ".." / ".." / ".." / ".." / ".." / "..", true},
#if !defined(_WIN32)
        {"through a link", dir / "to-root", false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFrame();
        Answer(false);
        if (c.dropped) {
            Drop(c.folder);
        } else {
            frame.folderAnswers = {c.folder};
        }
        Run(WipeFolder);
        EXPECT_TRUE(questions.empty());
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == u"Корневую папку диска удалить нельзя.");
        EXPECT_FALSE(frame.keyReadOnly);
    }
    // An ordinary folder is asked about.
    Answer(false);
    frame.folderAnswers = {dir.path()};
    Run(WipeFolder);
    EXPECT_EQ(questions.size(), 1u);
}

}  // namespace
}  // namespace kelmora::testing
