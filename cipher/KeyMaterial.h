#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ZeroingAllocator.h"

namespace kelmora {

// Layout constants of the key material and the walk over it.
inline constexpr int kKeyBlockDigits = 61440;                // digits of one key block
inline constexpr int kKeyBlockStride = 2 * kKeyBlockDigits;  // a key block is stored twice
inline constexpr int kDataBlockSize = 12288;                 // bytes of one data block

// The walk of one data block over every key block, from the key position `Entry`, with all
// its repeats laid on top of each other: ByRepeatCount[r - 1][x] is the exclusive-or of the
// masks x positions past the start of each of the walk's repeats, for r repeats per key
// block. The starts do not depend on the block's length, so the flips of any block entering
// there are this one sequence folded onto the block, however many key blocks the key has.
struct EntryWalkMasks {
    std::int32_t Entry = -1;
    std::array<SecureBytes, 3> ByRepeatCount;
};

// What key preparation produces. KeyDigits holds KeyBlockCount key blocks of 61440 digits
// (0 to 7), each stored twice in a row, and one final digit. The rest is derived from it
// once per key for the transform's speed (PrepareTransformTables): BitMasks holds
// 1 << digit for every element, so a pass is one exclusive-or per byte; with a single key
// block, FullBlockMasks[p] holds at i the combined mask of p passes over a full data block
// starting at i, so all passes of one repeat are one exclusive-or per byte. EntryWalks
// holds the whole walks from the two positions where data blocks enter it: a body's start,
// and 0, where every later block of a key of several key blocks enters.
//
// It is never copied: tens of megabytes of a long key's secrets would linger in a second
// place. A prepared key is shared read-only (SharedKey).
struct KeyMaterial {
    SecureBytes KeyDigits;
    std::int32_t KeyBlockCount = 0;
    SecureBytes BitMasks;
    std::array<SecureBytes, 6> FullBlockMasks;
    std::array<EntryWalkMasks, 2> EntryWalks;

    KeyMaterial() = default;
    KeyMaterial(const KeyMaterial&) = delete;
    KeyMaterial& operator=(const KeyMaterial&) = delete;
    KeyMaterial(KeyMaterial&&) noexcept = default;
    KeyMaterial& operator=(KeyMaterial&&) noexcept = default;

    bool Ready() const { return KeyBlockCount >= 1; }
};

// A prepared key as the window and its runs hold it: one material, shared read-only.
using SharedKey = std::shared_ptr<const KeyMaterial>;

}  // namespace kelmora
