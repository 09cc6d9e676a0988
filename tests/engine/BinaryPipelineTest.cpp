// The pipelined path of long binary bodies: the same bytes, the same key position, the same
// stops and the same failures as the one-thread loop, at the edges of blocks, batches and
// the ring of buffers.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/BinaryPipeline.h"
#include "engine/BlockStream.h"
#include "fileforms/FileForm.h"
#include "files/FileIo.h"
#include "support/FileSeams.h"
#include "support/OtherPrograms.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"
#include "support/TransformBody.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kBatch = kBlocksPerCall * kDataBlockSize;  // bytes of one read or write

// Stops once `stopAfter` full blocks have been let through; counts what the bar was told.
class CountingProgress final : public IRunProgress {
  public:
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override { ++advances; }
    void LetEventsThrough() override {}
    bool StopKeyHeld() override { return false; }
    bool StopRequested() override { return stopAfter && polls++ >= *stopAfter; }

    std::optional<std::int64_t> stopAfter;
    std::int64_t polls = 0;
    std::int64_t advances = 0;
};

class BinaryPipelineTest : public ::testing::Test {
  protected:
    ~BinaryPipelineTest() override { SetFileFaultForTests({}); }

    // The plain file of `length` bytes, and what the whole body becomes in memory.
    void MakePlain(std::int64_t length) {
        plain = PatternBytes(static_cast<std::size_t>(length), static_cast<std::uint32_t>(length));
        WriteFile(dir / "plain", plain);
        expected = plain;
        TransformBody(PreparedKey("latin"), expectedIndex, 5,
                      reinterpret_cast<std::uint8_t*>(expected.data()), length);
    }

    // Encrypts the plain file's body into "out"; `shortenTo` cuts the input once it is open.
    bool EncryptPlain(std::optional<std::int64_t> shortenTo = std::nullopt) {
        File in = File::OpenRead(dir / "plain");
        File out = File::CreateNew(dir / "out");
        if (shortenTo) fs::resize_file(dir / "plain", static_cast<std::uintmax_t>(*shortenTo));
        const auto length = static_cast<std::int64_t>(plain.size());
        BodyTransform body(PreparedKey("latin"), keyIndex, 5, length);
        StopPoll poll(progress, StopPoll::kCipherLimit);
        FileProgress bar(progress, length);
        return EncryptBody(in, length, out, FileForm::Binary, body, poll, bar);
    }

    std::string Written() const { return ReadFile(dir / "out"); }

    TempDir dir;
    std::string plain, expected;
    std::int32_t keyIndex = 0, expectedIndex = 0;
    CountingProgress progress;
};

// Lengths at the edges: the shortest body that takes the pipeline and the longest that
// does not; a ring turned once and more; a last batch short of a whole one; a last block
// that is full.
TEST_F(BinaryPipelineTest, SameBytesAndKeyPositionAsTheWholeBodyInMemory) {
    const std::int64_t firstPipelined = 3 * kBatch + 1;
    ASSERT_TRUE(WorthAPipeline((firstPipelined - 1) / kDataBlockSize));
    ASSERT_FALSE(WorthAPipeline((firstPipelined - 2) / kDataBlockSize));
    for (const std::int64_t length :
         {firstPipelined - 1, firstPipelined, 4 * kBatch + 1, 8 * kBatch, 9 * kBatch + 7,
          9 * kBatch - kDataBlockSize + 1}) {
        SCOPED_TRACE(length);
        MakePlain(length);
        ASSERT_TRUE(EncryptPlain());
        EXPECT_TRUE(Written() == expected);
        EXPECT_EQ(keyIndex, expectedIndex);
        EXPECT_EQ(progress.advances, (length - 1) / kDataBlockSize);
        fs::remove(dir / "out");
        progress = {};
    }
}

// A stop before any block, inside the first batch, at a batch's edge, once the ring has
// turned: exactly the blocks before it are written, as the one-thread loop leaves them.
TEST_F(BinaryPipelineTest, StopWritesExactlyTheBlocksBeforeIt) {
    MakePlain(6 * kBatch + 100);
    for (const std::int64_t blocks : {std::int64_t{0}, std::int64_t{1}, kBlocksPerCall - 1,
                                      kBlocksPerCall, kBlocksPerCall + 1, 5 * kBlocksPerCall + 3}) {
        SCOPED_TRACE(blocks);
        progress = {};
        progress.stopAfter = blocks;
        EXPECT_FALSE(EncryptPlain());
        EXPECT_TRUE(Written() ==
                    expected.substr(0, static_cast<std::size_t>(blocks) * kDataBlockSize));
        fs::remove(dir / "out");
    }
}

// A write that fails is thrown once the batches before it are written; an input that
// shrinks under the run fails when the transform reaches the missing batch; of both, the
// failure earlier in the body is the one thrown, as the one-thread loop meets them.
TEST_F(BinaryPipelineTest, FailuresMidRingAreThrownInTheBodysOrder) {
    MakePlain(7 * kBatch + 5);
    struct Case {
        const char* name;
        std::size_t failingWrite;             // 0: none
        std::optional<std::int64_t> shorten;  // the input's length once open
        FileOp op;
        std::int64_t writtenBatches;
    };
    const Case cases[] = {
        {"first write", 1, std::nullopt, FileOp::Write, 0},
        {"write after the ring turned", 6, std::nullopt, FileOp::Write, 5},
        {"the last block's write", 8, std::nullopt, FileOp::Write, 7},
        {"input shrank in batch 2", 0, 2 * kBatch + 10, FileOp::Shrank, 2},
        {"input shrank before the last block", 0, 7 * kBatch, FileOp::Shrank, 7},
        {"write before the shrunk batch", 3, 5 * kBatch, FileOp::Write, 2},
        {"shrunk batch before the write", 5, 2 * kBatch, FileOp::Shrank, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shorten && !kOthersReachOpenFiles) continue;  // the input cannot be cut while open
        WriteFile(dir / "plain", plain);
        progress = {};
        SetFileFaultForTests([&c](FaultPoint point, const fs::path& file, std::size_t call) {
            return point == FaultPoint::Write && file.filename() == "out" && call == c.failingWrite
                       ? ENOSPC
                       : 0;
        });
        try {
            EncryptPlain(c.shorten);
            ADD_FAILURE() << "no failure";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Op(), c.op);
        }
        SetFileFaultForTests({});
        EXPECT_TRUE(Written() ==
                    expected.substr(0, static_cast<std::size_t>(c.writtenBatches * kBatch)));
        fs::remove(dir / "out");
    }
}

// Decryption takes the pipeline from just past the header and gives the plain bytes back.
TEST_F(BinaryPipelineTest, DecryptionFromPastTheHeaderGivesThePlainBytesBack) {
    const std::int64_t length = 5 * kBatch + 321;
    MakePlain(length);
    const std::string header(static_cast<std::size_t>(HeaderLength(FileForm::Binary)), 'h');
    WriteFile(dir / "encrypted", header + expected);
    File in = File::OpenRead(dir / "encrypted");
    in.Seek(HeaderLength(FileForm::Binary));
    File out = File::CreateNew(dir / "back");
    BodyTransform body(PreparedKey("latin"), keyIndex, 5, length);
    StopPoll poll(progress, StopPoll::kCipherLimit);
    FileProgress bar(progress, length);
    ASSERT_TRUE(DecryptBody(in, length, FileForm::Binary, out, body, poll, bar));
    out.Close();
    EXPECT_TRUE(ReadFile(dir / "back") == plain);
    EXPECT_EQ(keyIndex, expectedIndex);
}

}  // namespace
}  // namespace kelmora::testing
