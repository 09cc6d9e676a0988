#include "CipherTransform.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "SecureZero.h"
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

// Whole turns of a ring are applied this many at a time: enough to keep the ring's bytes in
// registers, few enough streams of masks for the processor to fetch ahead.
constexpr int kRunBatch = 16;

constexpr int kMostRepeats = 3;
static_assert(std::all_of(kStrengthTable.begin(), kStrengthTable.end(),
                          [](const PassCounts& c) { return c.RepeatCount <= kMostRepeats; }));

std::int32_t StepValue(const KeyMaterial& key, std::int32_t p) {
    const std::uint8_t* d = key.KeyDigits.data();
    const std::int32_t s = 100 * d[p] + 10 * d[p + 137] + d[p + 348];
    return s == 0 ? 169 : s;
}

// 1 << (digit & 7), made of selections and shifts by constants, which the compiler turns into
// vector instructions (a shift by a count of each byte has none).
inline std::uint8_t MaskOfDigit(std::uint8_t digit) {
    std::uint8_t mask = (digit & 1) != 0 ? 2 : 1;
    mask = (digit & 2) != 0 ? static_cast<std::uint8_t>(mask << 2) : mask;
    return (digit & 4) != 0 ? static_cast<std::uint8_t>(mask << 4) : mask;
}

// Rings narrower than this are folded first into one a multiple of their width wide, so
// that the vector loop gets runs long enough to pay.
constexpr int kNarrowRing = 256;

// XORs the masks at key positions [from, to) into `ring`, n bytes seen as a ring: the mask
// at position x lands on ring[(phase + x - from) mod n]. A pass of n flips starting at i is
// FoldMasks(i, i + n) with phase 0, and P passes in a row are one fold of P * n positions.
void FoldMasks(const std::uint8_t* masks, std::int32_t from, std::int32_t to, std::uint8_t* ring,
               int n, int phase) {
    if (from >= to) return;
    if (n < kNarrowRing) {
        const int wide = n * ((kNarrowRing + n - 1) / n);
        std::array<std::uint8_t, std::size_t{2} * kNarrowRing> wideRing{};
        FoldMasks(masks, from, to, wideRing.data(), wide, 0);
        int at = phase;
        for (int t = 0; t < wide; ++t) {
            ring[at] ^= wideRing[static_cast<std::size_t>(t)];
            if (++at == n) at = 0;
        }
        SecureZeroAll(wideRing);
        return;
    }
    std::int32_t x = from;
    if (phase != 0) {
        const std::int32_t len = std::min(n - phase, to - x);
        XorMaskRuns(ring + phase, static_cast<std::size_t>(len), masks, &x, 1);
        x += len;
    }
    // Whole turns of the ring, applied together so the ring stays in registers.
    std::array<std::int32_t, kRunBatch> offsets{};
    int count = 0;
    for (; to - x >= n; x += n) {
        offsets[static_cast<std::size_t>(count++)] = x;
        if (count == kRunBatch) {
            XorMaskRuns(ring, static_cast<std::size_t>(n), masks, offsets.data(), count);
            count = 0;
        }
    }
    if (count > 0) XorMaskRuns(ring, static_cast<std::size_t>(n), masks, offsets.data(), count);
    if (x < to) XorMaskRuns(ring, static_cast<std::size_t>(to - x), masks, &x, 1);
}

// data[(t + shift) mod n] ^= ring[t] for every t < n.
void XorRotated(std::uint8_t* data, const std::uint8_t* ring, int n, int shift) {
    const std::int32_t none = 0;
    XorMaskRuns(data + shift, static_cast<std::size_t>(n - shift), ring, &none, 1);
    XorMaskRuns(data, static_cast<std::size_t>(shift), ring + (n - shift), &none, 1);
}

// The repeats of one key block: each flips `data` by the masks of `window` positions from
// its start. The windows of the repeats lie a few hundred positions apart and mostly
// overlap, so the part they share is folded once and given to each repeat turned to its
// start; only the ends that differ are folded per repeat. Exclusive-or is order-free, so
// the flips are exactly those of the pass-by-pass walk.
void ApplyRepeats(const std::uint8_t* masks, const std::int32_t* starts, int repeats,
                  std::int32_t window, std::uint8_t* data, int n, std::uint8_t* shared) {
    const std::int32_t lo = *std::max_element(starts, starts + repeats);
    const std::int32_t hi = *std::min_element(starts, starts + repeats) + window;
    if (repeats < 2 || hi - lo < 2 * n) {
        for (int r = 0; r < repeats; ++r)
            FoldMasks(masks, starts[r], starts[r] + window, data, n, 0);
        return;
    }
    std::memset(shared, 0, static_cast<std::size_t>(n));
    FoldMasks(masks, lo, hi, shared, n, 0);
    for (int r = 0; r < repeats; ++r) {
        const std::int32_t start = starts[r];
        XorRotated(data, shared, n, static_cast<int>((lo - start) % n));
        FoldMasks(masks, start, lo, data, n, 0);
        FoldMasks(masks, hi, start + window, data, n, static_cast<int>((hi - start) % n));
    }
}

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

// Moves KeyIndex over the repeats of every key block as a data block's walk does, calling
// atKeyBlock(starts) with the starts of each key block's repeats. The starts depend only on
// the key, the repeat count and where the walk enters, never on the block's length.
template <typename AtKeyBlock>
void StepKeyBlocks(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex,
                   AtKeyBlock&& atKeyBlock) {
    assert(run.RepeatCount >= 1 && run.RepeatCount <= kMostRepeats);
    std::array<std::int32_t, kMostRepeats> starts{};
    for (std::int32_t k = 0; k < key.KeyBlockCount; ++k) {
        for (std::int32_t r = 0; r < run.RepeatCount; ++r) {
            KeyIndex += StepValue(key, KeyIndex);
            if (KeyIndex > run.IndexLimit) KeyIndex -= kKeyBlockDigits;
            starts[static_cast<std::size_t>(r)] = KeyIndex;
        }
        atKeyBlock(starts.data());
        if (key.KeyBlockCount > 1) {
            run.BlockCounter += 1;
            KeyIndex = run.BlockCounter * kKeyBlockStride;
            run.IndexLimit = KeyIndex + kKeyBlockDigits;
        }
    }
}

// Where the walk of a data block over several key blocks ends, wherever its repeats
// stepped: each key block starts the index afresh at its own start, so the walk ends past
// the last one. The walk starts with the counter at 0.
void EndPastTheLastKeyBlock(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex) {
    run.BlockCounter = key.KeyBlockCount;
    KeyIndex = run.BlockCounter * kKeyBlockStride;
    run.IndexLimit = KeyIndex + kKeyBlockDigits;
}

// The whole walk from `entry` with `repeats` repeats, when the key keeps it.
const SecureBytes* WholeWalkFrom(const KeyMaterial& key, std::int32_t entry, std::int32_t repeats) {
    for (const EntryWalkMasks& walk : key.EntryWalks) {
        const SecureBytes& masks = walk.ByRepeatCount[static_cast<std::size_t>(repeats - 1)];
        if (walk.Entry == entry && !masks.empty()) return &masks;
    }
    return nullptr;
}

// The walk of one data block of n bytes over every key block, flipping `target`.
void WalkKeyBlocks(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex,
                   std::uint8_t* target, int n) {
    const std::int32_t window = run.PassCount * n;
    if (const SecureBytes* whole = WholeWalkFrom(key, KeyIndex, run.RepeatCount);
        whole && window <= kKeyBlockDigits) {
        // The steps only lead to the end; with one key block the end is where they stop.
        if (key.KeyBlockCount > 1) {
            EndPastTheLastKeyBlock(run, key, KeyIndex);
        } else {
            StepKeyBlocks(run, key, KeyIndex, [](const std::int32_t*) {});
        }
        FoldMasks(whole->data(), 0, window, target, n, 0);
        return;
    }
    std::array<std::uint8_t, kDataBlockSize> shared;
    StepKeyBlocks(run, key, KeyIndex, [&](const std::int32_t* starts) {
        ApplyRepeats(key.BitMasks.data(), starts, run.RepeatCount, window, target, n,
                     shared.data());
    });
    // The shared folds are made of key masks.
    SecureZero(shared.data(), static_cast<std::size_t>(n));
}

// Fills key.EntryWalks for the walks entering at a body's start and at 0 (see KeyMaterial).
// A block's window is at most one key block long, so that is what each one keeps.
void PrepareEntryWalks(KeyMaterial& key) {
    CipherRun probe;
    std::int32_t start = 0;
    StartKeyIndex(probe, key, start);
    const std::array<std::int32_t, 2> entries = {start, 0};
    const bool several = key.KeyBlockCount > 1;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        EntryWalkMasks& walk = key.EntryWalks[e];
        // With one key block, later blocks enter where the last one left: only the start.
        if (e > 0 && (!several || entries[e] == entries[0])) break;
        walk.Entry = entries[e];
        for (std::int32_t repeats = 1; repeats <= kMostRepeats; ++repeats) {
            SecureBytes& masks = walk.ByRepeatCount[static_cast<std::size_t>(repeats - 1)];
            masks.resize(kKeyBlockDigits);
            CipherRun run;
            run.RepeatCount = repeats;
            std::int32_t index = walk.Entry;
            StepKeyBlocks(run, key, index, [&](const std::int32_t* starts) {
                XorMaskRuns(masks.data(), kKeyBlockDigits, key.BitMasks.data(), starts, repeats);
            });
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
    // Through plain pointers: a byte stored through the vector could alias its own pointers,
    // and the compiler would then reload them for every byte.
    const std::uint8_t* digits = key.KeyDigits.data();
    std::uint8_t* masks = key.BitMasks.data();
    for (std::size_t i = 0; i < length; ++i) masks[i] = MaskOfDigit(digits[i]);
    for (auto& table : key.FullBlockMasks) table.clear();
    key.EntryWalks = {};
    // Only whole key blocks have them (hand-made material in tests may be shorter).
    if (key.KeyBlockCount < 1 ||
        length < static_cast<std::size_t>(key.KeyBlockCount) * kKeyBlockStride + 1)
        return;
    PrepareEntryWalks(key);
    if (key.KeyBlockCount != 1) return;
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
        WalkKeyBlocks(run, key, KeyIndex, data, n);
        return;
    }

    if (!run.SteadyMaskReady) {
        run.SteadyMask.assign(kDataBlockSize, 0);
        WalkKeyBlocks(run, key, KeyIndex, run.SteadyMask.data(), n);
        run.SteadyMaskReady = true;
    } else {
        EndPastTheLastKeyBlock(run, key, KeyIndex);
    }
    const std::uint8_t* mask = run.SteadyMask.data();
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

}  // namespace kelmora
