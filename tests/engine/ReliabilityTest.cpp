// What the engine does so that nothing is lost that the user did not choose to lose: outputs
// on the medium before "done", partial outputs nobody else can read, wipes that stay in
// their tree and leave shared content alone, and names that come back whole.

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/mount.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "engine/TreeCipherRun.h"
#include "engine/TreeSync.h"
#include "engine/WipeRun.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"
#include "files/TextEncoding.h"
#include "support/FileSeams.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"
#include "texts/WipeQuestionText.h"
#if defined(_WIN32)
#include "windows/WindowsEntries.h"
#endif

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

// What a run that should be done failed with, for the message of a failing assertion.
[[maybe_unused]] std::string FailureOf(const Outcome& outcome) {
    const auto* failed = outcome.If<RunFailed>();
    return failed ? failed->Error.what() : "";
}

class QuietProgress final : public IRunProgress {
  public:
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void LetEventsThrough() override {}
    bool StopKeyHeld() override { return stopAll; }
    bool StopRequested() override {
        if (stopAll && atStop) atStop();
        return stopAll;
    }
    void AfterWipePass(const fs::path& file, int pass) override {
        Record("pass " + std::to_string(pass) + " " + file.filename().string());
        if (afterPass) afterPass(file, pass);
    }
    // Tree runs sync from their workers: events come from several threads at once.
    void Record(std::string event) {
        const std::lock_guard lock(eventsGuard);
        events.push_back(std::move(event));
    }
    bool stopAll = false;
    std::function<void(const fs::path&, int)> afterPass;  // called once a pass is synced
    std::function<void()> atStop;  // called when a stop is asked for and given
    std::vector<std::string> events;
    std::mutex eventsGuard;
};

class ReliabilityTest : public ::testing::Test {
  protected:
    ReliabilityTest() {
        SetSyncObserver([this](const fs::path& path) {
            progress.Record("sync " + path.lexically_normal().string());
        });
    }
    ~ReliabilityTest() override { SetSyncObserver({}); }

    RunningKey Key() { return {PreparedKey("latin"), keyIndex}; }
    bool Saw(const std::string& event) const {
        // A synced path as the observer writes it down (with the platform's separators).
        const std::string wanted =
            event.starts_with("sync ")
                ? "sync " + fs::path(event.substr(5)).lexically_normal().string()
                : event;
        return std::find(progress.events.begin(), progress.events.end(), wanted) !=
               progress.events.end();
    }
    static fs::perms Perms(const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::all;
    }

    TempDir dir;
    std::int32_t keyIndex = 0;
    QuietProgress progress;
};

// "Done" only once the output and its folder entry are on the medium.
TEST_F(ReliabilityTest, FileRunsSyncTheOutputAndItsFolderBeforeDone) {
    WriteFile(dir / "plain.dat", PatternBytes(50000));
    MakeTree(dir.path(), {{"out/", ""}});
    const fs::path output = dir / "out/plain.zor5";
    ASSERT_TRUE(Encrypt(EncryptFileRequest{dir / "plain.dat", output}, Key(), progress).IsDone());
    EXPECT_TRUE(Saw("sync " + output.string()));
    EXPECT_TRUE(Saw("sync " + (dir / "out").string())) << "the folder entry of the new file";
    EXPECT_TRUE(Saw("sync " + dir.path().string())) << "the entry of a folder a drop may make";

    progress.events.clear();
    const fs::path back = dir / "out/back.dat";
    const EncryptedFileLook look =
        LookAtEncrypted(output, FileForm::Binary, false, Key().Material, 5);
    ASSERT_TRUE(Decrypt(DecryptFileRequest{output, back}, look, Key(), progress).IsDone());
    EXPECT_TRUE(Saw("sync " + back.string()));
    EXPECT_TRUE(Saw("sync " + (dir / "out").string()));
}

// A small tree syncs what it made and nothing else, so that other programs' unwritten data
// on the same file system do not hold it up: every output, every folder of the new tree and
// the top's entry in its holder. A large one syncs its file system once, at the end.
TEST_F(ReliabilityTest, TreeRunsSyncWhatTheyMadeBeforeDone) {
    MakeTree(dir / "tree", {{"a.dat", "a"}, {"sub/b.dat", "b"}, {"sub/deeper/", ""}});
    ASSERT_TRUE(Encrypt(EncryptTreeRequest{dir / "tree", dir / "enc"}, Key(), progress).IsDone());
    for (const char* made : {"enc/a.zor5", "enc/sub/b.zor5", "enc", "enc/sub", "enc/sub/deeper"})
        EXPECT_TRUE(Saw("sync " + (dir / made).string())) << made;
    EXPECT_TRUE(Saw("sync " + dir.path().string())) << "the top's entry";
    EXPECT_FALSE(Saw("sync " + (dir / "tree").string()));
    // The folders after the files they hold.
    const auto at = [&](const fs::path& path) {
        return std::find(progress.events.begin(), progress.events.end(),
                         "sync " + path.lexically_normal().string()) -
               progress.events.begin();
    };
    EXPECT_LT(at(dir / "enc/sub/b.zor5"), at(dir / "enc/sub"));

    progress.events.clear();
    std::vector<Entry> many;
    for (std::size_t i = 0; i < TreeSync::kOneByOneUpTo; ++i)
        many.push_back({"f" + std::to_string(i), "x"});
    MakeTree(dir / "large", many);
    ASSERT_TRUE(Encrypt(EncryptTreeRequest{dir / "large", dir / "enc2"}, Key(), progress).IsDone());
    EXPECT_EQ(progress.events.back(), "sync " + (dir / "enc2").string()) << "its file system";
#if !defined(_WIN32)  // there every file is flushed as it is closed
    // Seen large before the walk: not one of its outputs waited for a sync of its own.
    EXPECT_EQ(progress.events.size(), 1u);
#endif
}

// The data written before a wipe (its encrypted copy) reaches the medium before the first
// pass destroys the original.
TEST_F(ReliabilityTest, WipeSyncsItsFileSystemBeforeTheFirstPass) {
    WriteFile(dir / "secret.doc", PatternBytes(30000));
    ASSERT_TRUE(Wipe(WipeFileRequest{dir / "secret.doc"}, progress).IsDone());
    ASSERT_GE(progress.events.size(), 2u);
    EXPECT_EQ(progress.events[0], "sync " + dir.path().string());
    EXPECT_EQ(progress.events[1], "sync " + (dir / "secret.doc").string()) << "the first pass";
}

// "Файл удалён" and "Папка удалена" only once the removals are on the medium: the folder that
// held the file, the file system of the tree, synced after the last removal.
TEST_F(ReliabilityTest, WipeSyncsItsRemovalsBeforeDone) {
    WriteFile(dir / "secret.doc", PatternBytes(30000));
    MakeTree(dir.path(), {{"tree/a.doc", "a"}, {"tree/sub/b.doc", "b"}});
    ASSERT_TRUE(Wipe(WipeFileRequest{dir / "secret.doc"}, progress).IsDone());
    ASSERT_FALSE(progress.events.empty());
    EXPECT_EQ(progress.events.back(), "sync " + dir.path().string());
    EXPECT_EQ(progress.events.end()[-2], "pass 2 secret.doc");

    progress.events.clear();
    ASSERT_TRUE(Wipe(WipeTreeRequest{dir / "tree"}, progress).IsDone());
    ASSERT_FALSE(progress.events.empty());
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(progress.events.back(), "sync " + dir.path().string());
    EXPECT_TRUE(progress.events.end()[-2].starts_with("pass 2 ")) << progress.events.end()[-2];
}

// With --verify a file is read back from the medium after its last pass, and one that reads
// otherwise (here another writer, standing in for a medium that kept old blocks) is kept and
// named instead of deleted; without it the same file is deleted as wiped.
TEST_F(ReliabilityTest, VerifiedWipeKeepsAFileThatReadsBackOtherwise) {
#if defined(_WIN32)
    GTEST_SKIP() << "a wipe target is shared with no other writer on Windows";
#endif
    struct Case {
        const char* name;
        bool verify;
        bool changed;  // a byte put back after the last pass
        bool deleted;
    };
    const Case cases[] = {
        {"verified, as written", true, false, true},
        {"verified, read back otherwise", true, true, false},
        {"not verified", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "secret.doc";
        WriteFile(file, PatternBytes(3 * 12288 + 5));
        progress.afterPass = [&](const fs::path& wiped, int pass) {
            if (!c.changed || pass != 2) return;
            std::fstream(wiped, std::ios::in | std::ios::out | std::ios::binary).seekp(50) << 'k';
        };
        for (const bool tree : {false, true}) {
            if (tree) MakeTree(dir.path(), {{"tree/secret.doc", PatternBytes(100)}});
            const Outcome outcome = tree
                                        ? Wipe(WipeTreeRequest{dir / "tree", 2, c.verify}, progress)
                                        : Wipe(WipeFileRequest{file, 2, c.verify}, progress);
            const fs::path target = tree ? dir / "tree" / "secret.doc" : file;
            EXPECT_EQ(outcome.IsDone(), c.deleted) << FailureOf(outcome);
            EXPECT_EQ(fs::exists(target), !c.deleted);
            if (const auto* failed = outcome.If<RunFailed>()) {
                EXPECT_EQ(failed->Error.Op(), FileOp::NotAsWritten);
                EXPECT_EQ(failed->Error.Path(), target);
            }
            fs::remove_all(dir / "tree");
        }
        fs::remove(file);
    }
}

// A partial output is the owner's alone while it is written, and goes when the run stops; a
// complete one gets the usual permissions.
TEST_F(ReliabilityTest, OutputsAreOwnerOnlyUntilComplete) {
#if defined(_WIN32)
    // There: an access list for the owner alone, then the one the folder hands down.
    if (!KeepsAccessLists(dir.path()))
        GTEST_SKIP() << "this system keeps no access list of a file's own (Wine makes one from "
                        "the Unix permissions)";
    WriteFile(dir / "plain.dat", PatternBytes(100000));
    const Outcome done =
        Encrypt(EncryptFileRequest{dir / "plain.dat", dir / "done.zor5"}, Key(), progress);
    ASSERT_TRUE(done.IsDone()) << FailureOf(done);
    EXPECT_FALSE(OnlyTheOwnerMayOpen(dir / "done.zor5"));
    MakeTree(dir.path(), {{"tree/a.dat", PatternBytes(50000)}});
    const Outcome tree = Encrypt(EncryptTreeRequest{dir / "tree", dir / "enc"}, Key(), progress);
    ASSERT_TRUE(tree.IsDone()) << FailureOf(tree);
    EXPECT_FALSE(OnlyTheOwnerMayOpen(dir / "enc" / "a.zor5"));

    progress.stopAll = true;
    const Outcome stopped =
        Encrypt(EncryptFileRequest{dir / "plain.dat", dir / "part.zor5"}, Key(), progress);
    ASSERT_TRUE(stopped.Is<RunStopped>());
    EXPECT_TRUE(OnlyTheOwnerMayOpen(dir / "part.zor5"));
#else
    WriteFile(dir / "plain.dat", PatternBytes(100000));
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(Encrypt(EncryptFileRequest{dir / "plain.dat", dir / "done.zor5"}, Key(), progress)
                    .IsDone());
    EXPECT_EQ(Perms(dir / "done.zor5"), fs::perms(0644));

    progress.stopAll = true;
    std::optional<fs::perms> whileWritten;
    progress.atStop = [&] {
        if (!whileWritten && fs::exists(dir / "part.zor5")) whileWritten = Perms(dir / "part.zor5");
    };
    const Outcome stopped =
        Encrypt(EncryptFileRequest{dir / "plain.dat", dir / "part.zor5"}, Key(), progress);
    ::umask(mask);
    ASSERT_TRUE(stopped.Is<RunStopped>());
    EXPECT_EQ(whileWritten, fs::perms(0600));
    EXPECT_FALSE(fs::exists(dir / "part.zor5"));
    EXPECT_EQ(stopped.Removed(), std::vector<fs::path>{dir / "part.zor5"});
#endif
}

// The umask is read at the start of each run, on the walk's thread before any worker: a
// worker that set it to learn it would give a folder the walk made meanwhile the mode 0700.
TEST_F(ReliabilityTest, TreeRunsTakeTheUmaskOfTheirStart) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no permission bits or umask";
#else
    std::vector<Entry> tree;
    for (int i = 0; i < 40; ++i) tree.push_back({"d" + std::to_string(i) + "/f", "x"});
    MakeTree(dir / "src", tree);
    for (const ::mode_t mask : {::mode_t{022}, ::mode_t{027}}) {
        SCOPED_TRACE(mask);
        const ::mode_t before = ::umask(mask);
        EncryptTreeRequest request{dir / "src", dir / ("out" + std::to_string(mask))};
        request.Jobs = 8;
        const Outcome outcome = Encrypt(request, Key(), progress);
        ::umask(before);
        ASSERT_TRUE(outcome.IsDone());
        for (int i = 0; i < 40; ++i) {
            const fs::path folder = request.Top / ("d" + std::to_string(i));
            EXPECT_EQ(Perms(folder), fs::perms(0777 & ~mask)) << folder;
            EXPECT_EQ(Perms(folder / "f.zor5"), fs::perms(0666 & ~mask));
        }
    }
#endif
}

// A file with other names keeps its content there: only the wiped name goes.
TEST_F(ReliabilityTest, WipeLeavesTheContentOfHardLinkedFiles) {
    const std::string content = PatternBytes(40000);
    MakeTree(dir.path(), {{"work/a.doc", content}, {"work/b.doc", "b"}, {"backup/", ""}});
    fs::create_hard_link(dir / "work/a.doc", dir / "backup/a.doc");
    fs::create_hard_link(dir / "work/b.doc", dir / "backup/b.doc");

    const Outcome tree = Wipe(WipeTreeRequest{dir / "work"}, progress);
    ASSERT_TRUE(tree.IsDone());
    EXPECT_FALSE(fs::exists(dir / "work"));
    EXPECT_EQ(ReadFile(dir / "backup/a.doc"), content);
    EXPECT_EQ(ReadFile(dir / "backup/b.doc"), "b");
    EXPECT_EQ(tree.If<RunDone>()->LeftOut.SharedKept, 2);

    const Outcome file = Wipe(WipeFileRequest{dir / "backup/a.doc"}, progress);
    ASSERT_TRUE(file.IsDone());
    EXPECT_EQ(file.If<RunDone>()->LeftOut.SharedKept, 0) << "its last name: wiped";
}

// A file whose every name lies inside the wiped tree is overwritten at the last name met, and
// the end does not say its content stayed: only names with a name outside count.
TEST_F(ReliabilityTest, WipeOverwritesAFileWhoseEveryNameIsInTheTree) {
    MakeTree(dir.path(), {{"work/a.doc", PatternBytes(40000)},
                          {"work/sub/", ""},
                          {"work/c.doc", "c"},
                          {"backup/", ""}});
    fs::create_hard_link(dir / "work/a.doc", dir / "work/sub/a-again.doc");
    fs::create_hard_link(dir / "work/c.doc", dir / "backup/c.doc");

    const Outcome tree = Wipe(WipeTreeRequest{dir / "work"}, progress);
    ASSERT_TRUE(tree.IsDone());
    EXPECT_FALSE(fs::exists(dir / "work"));
    EXPECT_TRUE(Saw("pass 2 a-again.doc")) << "overwritten at its last name";
    EXPECT_EQ(tree.If<RunDone>()->LeftOut.SharedKept, 1) << "only c.doc has a name outside";
    EXPECT_EQ(ReadFile(dir / "backup/c.doc"), "c");
}

// The holes of a sparse file would be allocated by the overwrite: refused before the first
// pass when they cannot fit, the file as it was.
TEST_F(ReliabilityTest, SparseFileLargerThanTheFreeSpaceIsRefusedUntouched) {
#if defined(_WIN32)
    GTEST_SKIP() << "a resized file is not sparse on Windows";
#else
    const fs::path sparse = dir / "disk.img";
    WriteFile(sparse, "head");
    const auto free = FreeBytesAt(dir.path());
    ASSERT_TRUE(free);
    // A margin far beyond what other programs could free on the disk meanwhile.
    fs::resize_file(sparse, static_cast<std::uintmax_t>(*free) + (std::uintmax_t{1} << 40));

    const Outcome outcome = Wipe(WipeFileRequest{sparse}, progress);
    const auto* failed = outcome.If<RunFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Error.Op(), FileOp::NoRoomToWipe);
    EXPECT_TRUE(failed->Partial.empty()) << "as it was, not unfinished";
    std::ifstream in(sparse, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "head");
    struct ::stat st {};
    ASSERT_EQ(::stat(sparse.c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "no hole filled";
    EXPECT_EQ(std::count_if(progress.events.begin(), progress.events.end(),
                            [](const std::string& e) { return e.starts_with("pass"); }),
              0);
#endif
}

// "." and ".." name the folder they lead to: the question names it, and it goes.
TEST_F(ReliabilityTest, DotAndDotDotAreTheFoldersTheyLeadTo) {
    MakeTree(dir.path(), {{"a/x", "x"}, {"b/sub/y", "y"}});
    EXPECT_EQ(WipeTarget(dir / "a/."), fs::canonical(dir / "a"));
    EXPECT_EQ(WipeTarget(dir / "b/sub/.."), fs::canonical(dir / "b"));
    EXPECT_EQ(WipeTarget(dir / "a"), dir / "a") << "other paths stay as given";
    EXPECT_EQ(WipeQuestionText(true, WipeTarget(dir / "b/sub/..")),
              u"Вы действительно хотите удалить папку\r\n\"b\" ?");

#if !defined(_WIN32)  // Windows never removes a process's current folder
    const fs::path before = fs::current_path();
    fs::current_path(dir / "a");
    const Outcome outcome = Wipe(WipeTreeRequest{"."}, progress);
    fs::current_path(before);
    ASSERT_TRUE(outcome.IsDone()) << FailureOf(outcome);
    EXPECT_FALSE(fs::exists(dir / "a"));
#endif
    ASSERT_TRUE(Wipe(WipeTreeRequest{dir / "b/sub/.."}, progress).IsDone());
    EXPECT_FALSE(fs::exists(dir / "b"));
}

// A mount inside a wiped tree (here a bind mount) is neither entered nor removed, nor the
// folders that hold it; a folder something is mounted on is refused. Needs the right to mount.
TEST_F(ReliabilityTest, WipeStaysOnItsFoldersMount) {
#if defined(_WIN32)
    GTEST_SKIP() << "bind mounts are Linux";
#else
    MakeTree(dir.path(), {{"tree/a.doc", "a"},
                          {"tree/mnt/", ""},
                          {"tree/other/b.doc", "b"},
                          {"elsewhere/keep.doc", "keep"}});
    if (::mount((dir / "elsewhere").c_str(), (dir / "tree/mnt").c_str(), nullptr, MS_BIND,
                nullptr) != 0) {
        GTEST_SKIP() << "no right to mount here";
    }
    const Outcome refused = Wipe(WipeTreeRequest{dir / "tree/mnt"}, progress);
    const Outcome outcome = Wipe(WipeTreeRequest{dir / "tree"}, progress);
    const std::string kept = ReadFile(dir / "tree/mnt/keep.doc");
    ::umount((dir / "tree/mnt").c_str());

    ASSERT_TRUE(refused.Is<RunRefused>());
    EXPECT_EQ(refused.If<RunRefused>()->Reason.Id, RefusalId::MountPoint);
    ASSERT_TRUE(outcome.IsDone()) << FailureOf(outcome);
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(ReadFile(dir / "elsewhere/keep.doc"), "keep");
    EXPECT_EQ(outcome.If<RunDone>()->LeftOut.MountPoints, 1);
    EXPECT_EQ(outcome.If<RunDone>()->LeftOut.FirstMountPoint, dir / "tree/mnt");
    EXPECT_EQ(TreeListing(dir / "tree"), (std::set<std::string>{"mnt/"}))
        << "everything else is gone; the tree that holds the mount stays";
#endif
}

// A file bind-mounted into a wiped tree (as containers have /etc/hosts) is never written: the
// real file outside stays whole, the name is left and told, the rest is wiped. Wiped alone,
// it is refused. Needs the right to mount.
TEST_F(ReliabilityTest, WipeNeverWritesAFileThatIsAMountPoint) {
#if defined(_WIN32)
    GTEST_SKIP() << "bind mounts are Linux";
#else
    MakeTree(dir.path(),
             {{"tree/a.doc", "a"}, {"tree/sub/hosts", "placeholder"}, {"real/hosts", "real"}});
    if (::mount((dir / "real/hosts").c_str(), (dir / "tree/sub/hosts").c_str(), nullptr, MS_BIND,
                nullptr) != 0) {
        GTEST_SKIP() << "no right to mount here";
    }
    const Outcome alone = Wipe(WipeFileRequest{dir / "tree/sub/hosts"}, progress);
    const Outcome outcome = Wipe(WipeTreeRequest{dir / "tree"}, progress);
    ::umount((dir / "tree/sub/hosts").c_str());

    ASSERT_TRUE(alone.Is<RunRefused>());
    EXPECT_EQ(alone.If<RunRefused>()->Reason.Id, RefusalId::MountedFile);
    EXPECT_EQ(ReadFile(dir / "real/hosts"), "real");
    ASSERT_TRUE(outcome.IsDone()) << FailureOf(outcome);
    EXPECT_EQ(outcome.If<RunDone>()->LeftOut.MountPoints, 1);
    EXPECT_EQ(outcome.If<RunDone>()->LeftOut.FirstMountPoint, dir / "tree/sub/hosts");
    EXPECT_EQ(TreeListing(dir / "tree"), (std::set<std::string>{"sub/", "sub/hosts"}));
#endif
}

// A bind mount of the source inside the output's parent path is the source itself: a new tree
// there would grow inside the tree it is made from. Needs the right to mount.
TEST_F(ReliabilityTest, OutputParentThatIsTheSourceByABindMountIsRefused) {
#if defined(_WIN32)
    GTEST_SKIP() << "bind mounts are Linux";
#else
    MakeTree(dir.path(), {{"tree/a.doc", "a"}, {"view/", ""}});
    if (::mount((dir / "tree").c_str(), (dir / "view").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no right to mount here";
    const bool inside = OutputLiesInSource(dir / "view", dir / "tree");
    const Outcome outcome =
        Encrypt(EncryptTreeRequest{dir / "tree", dir / "view/tree"}, Key(), progress);
    const std::set<std::string> listing = TreeListing(dir / "tree");
    ::umount((dir / "view").c_str());

    EXPECT_TRUE(inside);
    EXPECT_TRUE(outcome.Is<RunRefused>());
    EXPECT_EQ(listing, (std::set<std::string>{"a.doc"}));
#endif
}

// Only seven units of an extension are stored; the encrypted file's own name, kept with
// "Формат" off, gives the rest back when it matches.
TEST_F(ReliabilityTest, LongExtensionsComeBackWholeWhenTheNameKeptThem) {
    MakeTree(dir.path(), {{"tree/config.properties", "p"},
                          {"tree/notes.markdown", "m"},
                          {"enc/", ""},
                          {"dec/", ""}});
    const std::atomic<bool> keep = false;
    ASSERT_TRUE(
        Encrypt(EncryptTreeRequest{dir / "tree", dir / "enc/tree", 5, &keep}, Key(), progress)
            .IsDone());
    ASSERT_TRUE(
        Decrypt(DecryptTreeRequest{dir / "enc/tree", dir / "dec/tree"}, Key(), progress).IsDone());
    EXPECT_EQ(TreeListing(dir / "dec/tree"),
              (std::set<std::string>{"config.properties", "notes.markdown"}));

    // A name that does not carry the extension gets the seven stored units.
    fs::rename(dir / "enc/tree/config.properties", dir / "enc/tree/config.zor5");
    const EncryptedFileLook look =
        LookAtEncrypted(dir / "enc/tree/config.zor5", FileForm::Binary, false, Key().Material, 5);
    EXPECT_TRUE(look.RestoredSuffix == u".propert");
}

// A text- or digit-form file's name less its last 4 UTF-16 code units: a character beyond
// U+FFFF counts two, so "ab😀😀" keeps "ab" and its file does not become the hidden ".bin".
TEST(DecryptedNames, TextFormsCutFourUtf16Units) {
    struct Case {
        const char* input;
        const char* base;
    };
    const Case cases[] = {
        {"report.txt", "report"},
        {"ab😀😀", "ab"},
        {"x😀.txt", "x😀"},
        {"😀abc", ""},  // the unit left would be half a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(DecryptedBaseName(Utf16ToPath(Utf8ToUtf16(c.input)), FileForm::Text),
                  Utf16ToPath(Utf8ToUtf16(c.base)));
        EXPECT_EQ(DecryptedBaseName(Utf16ToPath(Utf8ToUtf16(c.input)), FileForm::Digits),
                  Utf16ToPath(Utf8ToUtf16(c.base)));
    }
}

}  // namespace
}  // namespace kelmora::testing
