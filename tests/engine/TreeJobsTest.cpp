// Tree runs with workers make what the one-by-one walk makes: the same new tree byte for
// byte, the same names where outputs meet, the same counts, the same failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TreeCipherRun.h"
#include "files/FileIo.h"
#include "support/FileSeams.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

class StopAfter final : public IRunProgress {
  public:
    explicit StopAfter(int asks = 0) : asks_(asks) {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void LetEventsThrough() override {}
    bool StopKeyHeld() override { return Ask(); }
    bool StopRequested() override { return Ask(); }

  private:
    bool Ask() { return asks_ > 0 && ++asked_ >= asks_; }
    int asks_;
    int asked_ = 0;
};

std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const std::string& name : TreeListing(root)) {
        files[name] = name.ends_with('/') ? "" : ReadFile(root / name);
    }
    return files;
}

class TreeJobsTest : public ::testing::Test {
  protected:
    // Forty folders of files from empty to several blocks, hidden ones, and sources whose
    // outputs meet: a.txt and a.doc both become a.zor5.
    TreeJobsTest() {
        std::vector<Entry> entries;
        for (int folder = 0; folder < 40; ++folder) {
            const std::string f = "d" + std::to_string(folder % 7) + "/s" + std::to_string(folder);
            for (int i = 0; i < 6; ++i) {
                const std::size_t size = static_cast<std::size_t>((folder * 7 + i * 13) % 5) * 9000;
                entries.push_back(
                    {f + "/f" + std::to_string(i) + ".dat",
                     PatternBytes(size, static_cast<std::uint32_t>(folder * 10 + i))});
            }
            entries.push_back({f + "/a.txt", "text " + f});
            entries.push_back({f + "/a.doc", "doc " + f});
            entries.push_back({f + "/.hidden", "h"});
        }
        MakeTree(dir / "src", entries);
    }

    Outcome EncryptWith(int jobs, const std::string& top, IRunProgress& progress) {
        std::int32_t index = 0;
        EncryptTreeRequest request{dir / "src", dir / top};
        request.Jobs = jobs;
        return Encrypt(request, {PreparedKey("latin"), index}, progress);
    }
    // Every file a stopped or failed run left is whole, as the one-by-one walk made it in
    // `reference`; each one it names as cut short is gone.
    void ExpectOnlyWholeFiles(const Outcome& outcome, const std::string& top,
                              const std::string& reference) {
        const auto whole = Contents(dir / reference);
        for (const auto& [name, content] : Contents(dir / top)) {
            ASSERT_TRUE(whole.contains(name)) << name;
            EXPECT_TRUE(whole.at(name) == content) << name << " is cut short";
        }
        for (const fs::path& removed : outcome.Removed())
            EXPECT_FALSE(fs::exists(removed)) << removed;
    }

    Outcome DecryptWith(int jobs, const std::string& source, const std::string& top) {
        std::int32_t index = 0;
        StopAfter progress;
        DecryptTreeRequest request{dir / source, dir / top};
        request.Jobs = jobs;
        return Decrypt(request, {PreparedKey("latin"), index}, progress);
    }

    TempDir dir;
};

TEST_F(TreeJobsTest, WorkersMakeTheTreeTheWalkMakes) {
    StopAfter none;
    const Outcome alone = EncryptWith(1, "enc1", none);
    const Outcome many = EncryptWith(6, "enc6", none);
    ASSERT_TRUE(alone.IsDone());
    ASSERT_TRUE(many.IsDone());
    EXPECT_EQ(many.Counts().Total, alone.Counts().Total);
    EXPECT_EQ(many.Counts().Processed, alone.Counts().Processed);
    EXPECT_EQ(many.If<RunDone>()->LeftOut.Hidden, alone.If<RunDone>()->LeftOut.Hidden);
    EXPECT_EQ(Contents(dir / "enc6"), Contents(dir / "enc1"));

    // Decryption, with two encrypted files in a folder that restore to one name: the first
    // is kept and the second named, as one after the other.
    fs::copy_file(dir / "enc1/d0/s0/a.zor5", dir / "enc1/d0/s0/b.zor5");
    fs::rename(dir / "enc1/d0/s0/b.zor5", dir / "enc1/d0/s0/a.zor6");
    const Outcome back1 = DecryptWith(1, "enc1", "dec1");
    const Outcome back6 = DecryptWith(6, "enc1", "dec6");
    ASSERT_TRUE(back1.IsDone());
    ASSERT_TRUE(back6.IsDone());
    EXPECT_EQ(back6.Counts().Total, back1.Counts().Total);
    EXPECT_EQ(back6.Counts().Processed, back1.Counts().Processed);
    const Omissions& leftOut1 = back1.If<RunDone>()->LeftOut;
    const Omissions& leftOut6 = back6.If<RunDone>()->LeftOut;
    EXPECT_EQ(leftOut6.PassedOver, leftOut1.PassedOver);
    ASSERT_EQ(leftOut6.FirstPassedOver, leftOut1.FirstPassedOver);
    EXPECT_EQ(leftOut6.FirstPassedOver, dir / "enc1/d0/s0/a.zor6");
    EXPECT_EQ(Contents(dir / "dec6"), Contents(dir / "dec1"));
    EXPECT_EQ(ReadFile(dir / "dec6/d3/s3/f2.dat"), ReadFile(dir / "src/d3/s3/f2.dat"));
}

// The run's bytes, told over every file at work: they never go back, and end at the bytes of
// every file encrypted (a file's output is its bytes and the 33 of its header).
TEST_F(TreeJobsTest, WorkersCountTheRunsBytes) {
    class RunBytes final : public IRunProgress {
      public:
        void SetProgressMaximum(std::int32_t) override {}
        void SetProgressPosition(std::int32_t) override {}
        void LetEventsThrough() override {}
        bool StopKeyHeld() override { return false; }
        bool StopRequested() override { return false; }
        void SetRunBytes(std::int64_t bytes) override { told.push_back(bytes); }
        std::vector<std::int64_t> told;
    } progress;
    ASSERT_TRUE(EncryptWith(6, "enc", progress).IsDone());
    std::int64_t encrypted = 0;
    for (const auto& [name, content] : Contents(dir / "enc")) {
        if (!name.ends_with('/')) encrypted += static_cast<std::int64_t>(content.size()) - 33;
    }
    ASSERT_FALSE(progress.told.empty());
    EXPECT_TRUE(std::is_sorted(progress.told.begin(), progress.told.end()));
    EXPECT_EQ(progress.told.back(), encrypted);
}

TEST_F(TreeJobsTest, StopEndsTheRunAndLeavesTheTopWithWholeFilesOnly) {
    StopAfter none;
    ASSERT_TRUE(EncryptWith(1, "ref", none).IsDone());
    StopAfter soon(5);
    const Outcome outcome = EncryptWith(6, "enc", soon);
    const auto* stopped = outcome.If<RunStopped>();
    ASSERT_TRUE(stopped);
    ASSERT_EQ(stopped->Partial.size(), 1u);
    EXPECT_EQ(stopped->Partial[0], dir / "enc");
    EXPECT_LT(stopped->Counts.Processed, 240);
    ExpectOnlyWholeFiles(outcome, "enc", "ref");
}

// A write that fails in the 20th file with data: the run fails on that file, with workers
// as without, and leaves no output cut short under its name (a full disk with eight workers
// once left seventeen).
TEST_F(TreeJobsTest, FailureIsTheOneTheWalkMeetsFirst) {
    StopAfter whole;
    ASSERT_TRUE(EncryptWith(1, "ref", whole).IsDone());
    for (const int jobs : {1, 8}) {
        SCOPED_TRACE(jobs);
        // Asked from the workers at once.
        std::mutex mutex;
        int withData = 0;
        fs::path failing;
        SetFileFaultForTests([&](FaultPoint point, const fs::path& file, std::size_t call) {
            if (point != FaultPoint::Write || call != 2) return 0;  // the body, not the header
            const std::lock_guard lock(mutex);
            if (++withData == 20) failing = file;
            return file == failing ? EIO : 0;
        });
        StopAfter none;
        const Outcome outcome = EncryptWith(jobs, "enc" + std::to_string(jobs), none);
        SetFileFaultForTests({});
        const auto* failed = outcome.If<RunFailed>();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->Error.Path(), failing);
        EXPECT_EQ(failed->Error.Error(), EIO);
        EXPECT_EQ(failed->Partial, std::vector<fs::path>{dir / ("enc" + std::to_string(jobs))});
        ExpectOnlyWholeFiles(outcome, "enc" + std::to_string(jobs), "ref");
        EXPECT_NE(std::find(failed->Removed.begin(), failed->Removed.end(), failing),
                  failed->Removed.end());
    }
}

}  // namespace
}  // namespace kelmora::testing
