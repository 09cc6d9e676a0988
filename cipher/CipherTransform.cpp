#include "CipherTransform.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "XorRuns.h"

namespace kelmora {

namespace {

constexpr std::array<PassCounts, kStrengthCount> kStrengthTable = {{
    {1, 1},
    {3, 1},
    {4, 1},
    {5, 1},
    {5, 2},
    {5, 3},
}};

// Passes are gathered and applied together; this many at a time.
constexpr int kRunBatch = 64;

std::int32_t StepValue(const KeyMaterial& key, std::int32_t p) {
    const std::uint8_t* d = key.KeyDigits.data();
    const std::int32_t s = 100 * d[p] + 10 * d[p + 137] + d[p + 348];
    return s == 0 ? 169 : s;
}

// Collects the start offsets of passes and applies them to a target in batches.
class PassBatch {
  public:
    PassBatch(const KeyMaterial& key, std::uint8_t* target, int n)
        : masks_(key.BitMasks.data()), target_(target), n_(static_cast<std::size_t>(n)) {}
    ~PassBatch() { Flush(); }

    void Add(std::int32_t offset) {
        offsets_[count_++] = offset;
        if (count_ == kRunBatch) Flush();
    }

  private:
    void Flush() {
        if (count_ > 0) XorMaskRuns(target_, n_, masks_, offsets_.data(), count_);
        count_ = 0;
    }

    const std::uint8_t* masks_;
    std::uint8_t* target_;
    std::size_t n_;
    std::array<std::int32_t, kRunBatch> offsets_{};
    int count_ = 0;
};

// With one key block, the repeats of a full data block each read one combined table.
bool WalkWithFullBlockMasks(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex,
                            std::uint8_t* data, int n) {
    if (key.KeyBlockCount != 1 || n != kDataBlockSize) return false;
    const SecureBytes& table = key.FullBlockMasks[static_cast<std::size_t>(run.PassCount)];
    if (table.empty()) return false;
    std::array<std::int32_t, 3> offsets{};
    std::int32_t count = 0;
    for (std::int32_t r = 0; r < run.RepeatCount; ++r) {
        KeyIndex += StepValue(key, KeyIndex);
        if (KeyIndex > run.IndexLimit) KeyIndex -= kKeyBlockDigits;
        offsets[static_cast<std::size_t>(count++)] = KeyIndex;
        if (count == static_cast<std::int32_t>(offsets.size()) || r + 1 == run.RepeatCount) {
            XorMaskRuns(data, kDataBlockSize, table.data(), offsets.data(), count);
            count = 0;
        }
    }
    return true;
}

// The walk of one data block over every key block, adding its passes to `batch`.
void WalkKeyBlocks(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex, int n,
                   PassBatch& batch) {
    for (std::int32_t k = 0; k < key.KeyBlockCount; ++k) {
        for (std::int32_t r = 0; r < run.RepeatCount; ++r) {
            KeyIndex += StepValue(key, KeyIndex);
            if (KeyIndex > run.IndexLimit) KeyIndex -= kKeyBlockDigits;
            std::int32_t i = KeyIndex;
            for (std::int32_t p = 0; p < run.PassCount; ++p) {
                batch.Add(i);
                i += n;
            }
        }
        if (key.KeyBlockCount > 1) {
            run.BlockCounter += 1;
            KeyIndex = run.BlockCounter * kKeyBlockStride;
            run.IndexLimit = KeyIndex + kKeyBlockDigits;
        }
    }
}

}  // namespace

PassCounts StrengthCounts(int strength) {
    assert(strength >= 0 && strength < kStrengthCount);
    return kStrengthTable[static_cast<std::size_t>(std::clamp(strength, 0, kStrengthCount - 1))];
}

std::int32_t ShortPassCount(std::int64_t bodyLength) {
    assert(bodyLength >= 1 && bodyLength < kDataBlockSize);
    return static_cast<std::int32_t>(kKeyBlockDigits / bodyLength);
}

void PrepareTransformTables(KeyMaterial& key) {
    const std::size_t length = key.KeyDigits.size();
    key.BitMasks.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        key.BitMasks[i] = static_cast<std::uint8_t>(1u << (key.KeyDigits[i] & 7));
    }
    for (auto& table : key.FullBlockMasks) table.clear();
    // Only a whole single key block has them (hand-made material in tests may be shorter).
    if (key.KeyBlockCount != 1 || length < static_cast<std::size_t>(kKeyBlockStride) + 1) return;
    // A repeat's walk starts at most at the limit 61440, and its last pass ends inside the
    // second copy of the block.
    const std::size_t starts = kKeyBlockDigits + kDataBlockSize;
    for (std::int32_t passes = 2; passes <= 5; ++passes) {
        SecureBytes& table = key.FullBlockMasks[static_cast<std::size_t>(passes)];
        table.resize(starts);
        std::array<std::int32_t, 5> offsets{};
        for (std::int32_t p = 0; p < passes; ++p)
            offsets[static_cast<std::size_t>(p)] = p * kDataBlockSize;
        XorMaskRuns(table.data(), starts, key.BitMasks.data(), offsets.data(), passes);
    }
}

std::int32_t FlipBytes(const KeyMaterial& key, std::uint8_t* data, int n, std::int32_t index) {
    XorMaskRuns(data, static_cast<std::size_t>(n), key.BitMasks.data(), &index, 1);
    return index + n;
}

CipherRun MakeCipherRun(int strength) {
    const PassCounts counts = StrengthCounts(strength);
    CipherRun run;
    run.PassCount = counts.PassCount;
    run.RepeatCount = counts.RepeatCount;
    return run;
}

void StartKeyIndex(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex) {
    const std::uint8_t* d = key.KeyDigits.data();
    KeyIndex = 100 * d[1764] + 10 * d[15392] + d[7468];
    run.IndexLimit = kKeyBlockDigits;
    run.BlockCounter = 0;
}

void TransformBlock(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex,
                    std::uint8_t* data, int n) {
    assert(key.Ready() && n >= 1 && n <= kDataBlockSize);
    if (run.BlockCounter > 0) {
        KeyIndex %= kKeyBlockStride;
        run.IndexLimit = kKeyBlockDigits;
        run.BlockCounter = 0;
    }

    if (WalkWithFullBlockMasks(run, key, KeyIndex, data, n)) return;
    const bool steadyBlock = key.KeyBlockCount > 1 && KeyIndex == 0 && n == kDataBlockSize;
    if (!steadyBlock) {
        PassBatch batch(key, data, n);
        WalkKeyBlocks(run, key, KeyIndex, n, batch);
        return;
    }

    if (!run.SteadyMaskReady) {
        if (!run.SteadyMask) run.SteadyMask = std::make_unique<std::uint8_t[]>(kDataBlockSize);
        std::memset(run.SteadyMask.get(), 0, kDataBlockSize);
        {
            PassBatch batch(key, run.SteadyMask.get(), n);
            WalkKeyBlocks(run, key, KeyIndex, n, batch);
        }
        run.SteadyMaskReady = true;
    } else {
        // The walk from index 0 ends where it always ends: past the last key block.
        run.BlockCounter = key.KeyBlockCount;
        KeyIndex = run.BlockCounter * kKeyBlockStride;
        run.IndexLimit = KeyIndex + kKeyBlockDigits;
    }
    const std::uint8_t* mask = run.SteadyMask.get();
    for (int j = 0; j < n; ++j) data[j] ^= mask[j];
}

BodyTransform::BodyTransform(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                             std::int64_t bodyLength)
    : key_(key), keyIndex_(keyIndex), run_(MakeCipherRun(strength)) {
    // An empty body is never transformed; it needs no pass count.
    if (bodyLength > 0 && bodyLength < kDataBlockSize) run_.PassCount = ShortPassCount(bodyLength);
    StartKeyIndex(run_, key_, keyIndex_);
}

BodyTransform::BodyTransform(const KeyMaterial& key, std::int32_t& keyIndex, CipherRun run)
    : key_(key), keyIndex_(keyIndex), run_(std::move(run)) {
    StartKeyIndex(run_, key_, keyIndex_);
}

void TransformBody(const KeyMaterial& key, std::int32_t& keyIndex, int strength, std::uint8_t* data,
                   std::int64_t length) {
    BodyTransform body(key, keyIndex, strength, length);
    for (std::int64_t at = 0; at < length; at += kDataBlockSize) {
        body.Block(data + at,
                   static_cast<int>(std::min<std::int64_t>(kDataBlockSize, length - at)));
    }
}

}  // namespace kelmora
