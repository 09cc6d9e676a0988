// The engine's outcomes, as the command line and the window both receive them: a refused
// request writes nothing, a stopped run names what it leaves unfinished.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/FileCipherRun.h"
#include "engine/TreeCipherRun.h"
#include "engine/WipeRun.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"
#include "texts/RefusalText.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

// Progress that answers "stop" from the `stopAt`th question on (never when 0) and records
// whether the work was started.
class ScriptedProgress final : public IRunProgress {
  public:
    // With the default of 0 the progress never asks for a stop, which is what runs meant to finish
    // need.
    explicit ScriptedProgress(int stopAt = 0) : stopAt_(stopAt) {}

    // Lets a test tell a run stopped in the middle of its work from one that never got going.
    void WorkStarting() override { started = true; }
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void LetEventsThrough() override {}
    // Both kinds of question share one counter, so stopAt counts them together in whatever order
    // the run asks them.
    bool StopKeyHeld() override { return Ask(); }
    bool StopRequested() override { return Ask(); }

    bool started = false;

  private:
    // With stopAt 2 the first question gets false, the second and all later ones true: a stop once
    // given is not taken back. With 0 the left side is false and nothing is counted.
    bool Ask() { return stopAt_ > 0 && ++asked_ >= stopAt_; }
    int stopAt_;
    int asked_ = 0;
};

// Every path below a folder with the content of its files, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const std::string& name : TreeListing(root)) {
        const fs::path path = root / name;
        // symlink_status does not follow links, so a link is recorded as "/" just like a folder,
        // and only regular files are read.
        files[name] = fs::is_regular_file(fs::symlink_status(path)) ? ReadFile(path) : "/";
    }
    return files;
}

// A scratch folder with a plain file, its encrypted copy, an empty file, a taken name, a
// small tree and a folder where that tree's new top would already exist.
class OutcomeTest : public ::testing::Test {
  public:
    // Runs anew for every test, so a case may overwrite or wipe what is here without affecting
    // another. An entry ending in a slash makes an empty folder.
    OutcomeTest() {
        MakeTree(dir.path(), {{"plain.dat", PatternBytes(100000)},
                              {"empty.dat", ""},
                              {"taken.zor5", "already here"},
                              {"tree/a.dat", PatternBytes(5000)},
                              {"tree/sub/b.dat", PatternBytes(7000, 7)},
                              {"out/tree/", ""}});
        // Makes plain.zor5 with the engine itself, so the decryption cases depend on this run
        // succeeding. The check is an EXPECT because ASSERT macros cannot be used in a
        // constructor.
        ScriptedProgress progress;
        const Outcome made =
            Encrypt(EncryptFileRequest{dir / "plain.dat", dir / "plain.zor5"}, Key(), progress);
        EXPECT_TRUE(made.IsDone());
    }

    // The same "latin" key that encrypts plain.zor5, which is why a case using "cyrillic" counts
    // as a wrong key.
    RunningKey Key() { return {PreparedKey("latin"), keyIndex}; }

    TempDir dir;
    std::int32_t keyIndex = 0;
};

// The run is a function of the fixture because the cases are built before any scratch folder
// exists; the paths can only be formed once the test runs. For the same reason the fixture's
// members are public.
struct RefusedCase {
    const char* name;
    RefusalId id;
    std::function<Outcome(OutcomeTest&, IRunProgress&)> run;
};

class RefusedRequest : public OutcomeTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequest, WritesNothingAndStartsNoWork) {
    // Taken after the constructor has filled the folder, so the comparison at the end covers only
    // what the refused request did.
    const auto before = Snapshot(dir.path());
    ScriptedProgress progress;
    const Outcome outcome = GetParam().run(*this, progress);
    const auto* refused = outcome.If<RunRefused>();
    // Ends the test when the outcome is of another kind, as the lines below look through this
    // pointer.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reason.Id, GetParam().id);
    EXPECT_FALSE(RefusalText(refused->Reason).empty());
    EXPECT_TRUE(outcome.Partial().empty());
    // Compares names and contents, so a new file, a missing one and a changed one would all be
    // noticed.
    EXPECT_EQ(Snapshot(dir.path()), before);
}

// Looks at the input first and hands the finding to Decrypt together with the request. Both steps
// get the same key, so a case with another key differs in both.
Outcome DecryptAs(OutcomeTest& t, IRunProgress& progress, const char* input, const char* output,
                  RunningKey key) {
    const fs::path in = t.dir / input;
    const EncryptedFileLook look = LookAtEncrypted(in, FileForm::Binary, false, key.Material, 5);
    return Decrypt(DecryptFileRequest{in, t.dir / output}, look, key, progress);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedRequest,
    ::testing::Values(
        RefusedCase{"EncryptOntoATakenName", RefusalId::OutputExists,
                    [](OutcomeTest& t, IRunProgress& p) {
                        return Encrypt(
                            EncryptFileRequest{t.dir / "plain.dat", t.dir / "taken.zor5"}, t.Key(),
                            p);
                    }},
        RefusedCase{"EncryptAnEmptyFile", RefusalId::EmptyInput,
                    [](OutcomeTest& t, IRunProgress& p) {
                        return Encrypt(EncryptFileRequest{t.dir / "empty.dat", t.dir / "new.zor5"},
                                       t.Key(), p);
                    }},
        RefusedCase{"DecryptAPlainFile", RefusalId::NotEncrypted,
                    [](OutcomeTest& t, IRunProgress& p) {
                        return DecryptAs(t, p, "plain.dat", "back.dat", t.Key());
                    }},
        RefusedCase{"DecryptOntoATakenName", RefusalId::OutputExists,
                    [](OutcomeTest& t, IRunProgress& p) {
                        // Input and key are right here, so the taken output name is the only
                        // reason left to refuse.
                        return DecryptAs(t, p, "plain.zor5", "taken.zor5", t.Key());
                    }},
        RefusedCase{"DecryptWithAnotherKey", RefusalId::WrongKey,
                    [](OutcomeTest& t, IRunProgress& p) {
                        // The input is properly encrypted and the output name is free; only the
                        // key differs from the one in the constructor.
                        return DecryptAs(t, p, "plain.zor5", "back.dat",
                                         {PreparedKey("cyrillic"), t.keyIndex});
                    }},
        RefusedCase{
            "TreeOntoAnExistingTop", RefusalId::FolderExists,
            [](OutcomeTest& t, IRunProgress& p) {
                return Encrypt(EncryptTreeRequest{t.dir / "tree", t.dir / "out/tree"}, t.Key(), p);
            }},
        RefusedCase{"TreeInsideItself", RefusalId::OutputInSource,
                    [](OutcomeTest& t, IRunProgress& p) {
                        // The target lies in tree/sub, inside the source. A run that went ahead
                        // would write into the very tree it is reading.
                        return Decrypt(DecryptTreeRequest{t.dir / "tree", t.dir / "tree/sub/tree"},
                                       t.Key(), p);
                    }},
        RefusedCase{"WipeOfTheRoot", RefusalId::RootFolder,
                    [](OutcomeTest&, IRunProgress& p) { return Wipe(WipeTreeRequest{"/"}, p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two endings are possible after a stop: the unfinished path stays and is reported as partial, or
// it is removed and reported as removed. The flag picks the one to expect.
struct StoppedCase {
    const char* name;
    std::function<Outcome(OutcomeTest&, IRunProgress&)> run;
    const char* partial;   // what is left unfinished, relative to the scratch folder
    bool removed = false;  // it is an output cut short, which the run removes
};

class StoppedRun : public OutcomeTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedRun, NamesWhatItLeavesUnfinished) {
    // The first question is let through and the second stops the run, so the stop comes when the
    // work is already under way.
    ScriptedProgress progress(/*stopAt=*/2);
    const Outcome outcome = GetParam().run(*this, progress);
    EXPECT_TRUE(progress.started);
    ASSERT_TRUE(outcome.Is<RunStopped>());
    const fs::path unfinished = dir / GetParam().partial;
    // Either way exactly one path is expected in the list. The check on the disk follows the
    // report: a removed file must be gone, a partial one must still exist.
    if (GetParam().removed) {
        EXPECT_TRUE(outcome.Partial().empty());
        EXPECT_EQ(outcome.Removed(), std::vector<fs::path>{unfinished});
        EXPECT_FALSE(fs::exists(unfinished));
    } else {
        EXPECT_EQ(outcome.Partial(), std::vector<fs::path>{unfinished});
        EXPECT_TRUE(fs::exists(unfinished));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , StoppedRun,
    ::testing::Values(
        StoppedCase{"EncryptFile",
                    [](OutcomeTest& t, IRunProgress& p) {
                        return Encrypt(EncryptFileRequest{t.dir / "plain.dat", t.dir / "new.zor5"},
                                       t.Key(), p);
                    },
                    "new.zor5", true},
        StoppedCase{"DecryptFile",
                    [](OutcomeTest& t, IRunProgress& p) {
                        // The output of a single file run is cut short by the stop, so it is
                        // removed in both directions; the input is not what this case names.
                        return DecryptAs(t, p, "plain.zor5", "back.dat", t.Key());
                    },
                    "back.dat", true},
        StoppedCase{
            "EncryptTree",
            [](OutcomeTest& t, IRunProgress& p) {
                // For a tree the unfinished path is the new top folder, not the file being written
                // when the stop came.
                return Encrypt(EncryptTreeRequest{t.dir / "tree", t.dir / "out/new"}, t.Key(), p);
            },
            "out/new"},
        StoppedCase{"WipeFile",
                    [](OutcomeTest& t, IRunProgress& p) {
                        // A wipe has no output; what it leaves unfinished is its own target, which
                        // is still there.
                        return Wipe(WipeFileRequest{t.dir / "plain.dat"}, p);
                    },
                    "plain.dat"},
        StoppedCase{"WipeTree",
                    [](OutcomeTest& t, IRunProgress& p) {
                        return Wipe(WipeTreeRequest{t.dir / "tree"}, p);
                    },
                    "tree"}),
    [](const auto& info) { return std::string(info.param.name); });

// A tree run counts the files it meets and those it makes, for the counters of both
// front ends.
TEST_F(OutcomeTest, TreeRunsCountWhatTheyMeetAndMake) {
    // Never stops, and serves both runs below one after the other.
    ScriptedProgress progress;
    const Outcome encrypted =
        Encrypt(EncryptTreeRequest{dir / "tree", dir / "out/enc"}, Key(), progress);
    ASSERT_TRUE(encrypted.IsDone());
    // The two files are a.dat and sub/b.dat; the folder sub is not counted.
    EXPECT_EQ(encrypted.Counts().Total, 2);
    EXPECT_EQ(encrypted.Counts().Processed, 2);

    // A file that is not encrypted among the two that are: the way back meets 3 files and makes 2.
    MakeTree(dir / "out/enc", {{"stray.txt", "not encrypted"}});
    const Outcome decrypted =
        Decrypt(DecryptTreeRequest{dir / "out/enc", dir / "out/dec"}, Key(), progress);
    ASSERT_TRUE(decrypted.IsDone());
    EXPECT_EQ(decrypted.Counts().Total, 3);
    EXPECT_EQ(decrypted.Counts().Processed, 2);
    // The same length and second argument as in the constructor, so this file has come through
    // both runs unchanged, in its old place under sub.
    EXPECT_EQ(ReadFile(dir / "out/dec/sub/b.dat"), PatternBytes(7000, 7));
}

}  // namespace
}  // namespace kelmora::testing
