#pragma once

#include <cstdint>
#include <memory>

#include "KeyMaterial.h"

namespace kelmora {

// Pass count and repeat count of a strength 0 to 5.
struct PassCounts {
    std::int32_t PassCount;
    std::int32_t RepeatCount;
};

inline constexpr int kStrengthCount = 6;
inline constexpr int kStrongestStrength = 5;

PassCounts StrengthCounts(int strength);

// Pass count for a body of 1 to 12287 bytes: as many passes as one key block's digits allow.
std::int32_t ShortPassCount(std::int64_t bodyLength);

// Fills the tables derived from KeyDigits and KeyBlockCount (see KeyMaterial).
void PrepareTransformTables(KeyMaterial& key);

// Flips, in byte j of data, the bit numbered by the key digit at index + j; returns index + n.
std::int32_t FlipBytes(const KeyMaterial& key, std::uint8_t* data, int n, std::int32_t index);

// The walk state of one body's transform, besides the program's running KeyIndex.
struct CipherRun {
    std::int32_t PassCount = 1;
    std::int32_t RepeatCount = 1;
    std::int32_t IndexLimit = kKeyBlockDigits;
    std::int32_t BlockCounter = 0;

    // With several key blocks every full data block after the first starts its walk at
    // index 0 and so gets the same flips: their combined mask is kept after the first such
    // block. Filled by TransformBlock, private to it; a mask of key digits is a secret.
    SecureBytes SteadyMask;
    bool SteadyMaskReady = false;
};

// A cipher run with the counts of a strength, before the short-body rule.
CipherRun MakeCipherRun(int strength);

// KeyIndex := the start position that three key digits give (0 to 777); resets the walk.
void StartKeyIndex(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex);

// Transforms one data block of 1 to 12288 bytes in place and moves KeyIndex on. The same
// call decrypts what it encrypted, block for block.
void TransformBlock(CipherRun& run, const KeyMaterial& key, std::int32_t& KeyIndex,
                    std::uint8_t* data, int n);

// The calling order for one body of a known length: the strength's counts, the short-body
// pass count, StartKeyIndex, then TransformBlock on each block as the caller streams them.
class BodyTransform {
  public:
    BodyTransform(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                  std::int64_t bodyLength);
    // With counts the caller settled (a reader that takes the short-body count from a raw
    // character count).
    BodyTransform(const KeyMaterial& key, std::int32_t& keyIndex, CipherRun run);
    void Block(std::uint8_t* data, int n) { TransformBlock(run_, key_, keyIndex_, data, n); }

  private:
    const KeyMaterial& key_;
    std::int32_t& keyIndex_;
    CipherRun run_;
};

}  // namespace kelmora
