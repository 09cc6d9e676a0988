#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelmora {

// Layout constants of the key material and the walk over it.
inline constexpr int kKeyBlockDigits = 61440;                // digits of one key block
inline constexpr int kKeyBlockStride = 2 * kKeyBlockDigits;  // a key block is stored twice
inline constexpr int kDataBlockSize = 12288;                 // bytes of one data block

// Vector that overwrites its bytes with zeros before giving them back: key material and
// key text must not linger in freed memory.
class SecureBytes {
  public:
    SecureBytes() = default;
    explicit SecureBytes(std::size_t n) : bytes_(n) {}
    SecureBytes(const SecureBytes&) = default;
    SecureBytes& operator=(const SecureBytes& other);
    SecureBytes(SecureBytes&& other) noexcept = default;
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    ~SecureBytes() { Wipe(); }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
    const std::uint8_t* begin() const { return bytes_.data(); }
    const std::uint8_t* end() const { return bytes_.data() + bytes_.size(); }
    void resize(std::size_t n);
    void clear();

  private:
    void Wipe();
    std::vector<std::uint8_t> bytes_;
};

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
struct KeyMaterial {
    SecureBytes KeyDigits;
    std::int32_t KeyBlockCount = 0;
    SecureBytes BitMasks;
    std::array<SecureBytes, 6> FullBlockMasks;
    std::array<EntryWalkMasks, 2> EntryWalks;

    bool Ready() const { return KeyBlockCount >= 1; }
};

// The key material as the run state keeps it; KeyFailed tells that the last preparation
// found no usable character.
struct KeyState {
    KeyMaterial Material;
    bool KeyFailed = false;
};

}  // namespace kelmora
