#pragma once

#include <cstddef>
#include <cstdint>

#include "CodecLevel.h"

namespace kelmora {

// Digit form: each byte as four decimal digits, a pair for the high nibble, then a pair for
// the low nibble.
void EncodeDigits(const std::uint8_t* bytes, std::size_t n, char* digits);
// The same with the code of one level (the same digits at every level; one this processor
// does not run falls back to the best one it does).
void EncodeDigits(CodecLevel level, const std::uint8_t* bytes, std::size_t n, char* digits);

// Reads digits back into bytes, passing over every character that is not a decimal digit;
// a pair that names no nibble counts as nibble 0. Keeps its place between calls.
class DigitDecoder {
  public:
    explicit DigitDecoder(CodecLevel level = BestCodecLevel());

    // Decodes `len` characters; writes at most `capacity` bytes and returns how many. Once
    // `capacity` bytes are written the rest of the characters are left unread.
    std::size_t Decode(const char* digits, std::size_t len, std::uint8_t* bytes,
                       std::size_t capacity);

  private:
    CodecLevel level_;
    int held_[4] = {0, 0, 0, 0};
    int count_ = 0;
};

std::size_t DecodeDigits(const char* digits, std::size_t len, std::uint8_t* bytes,
                         std::size_t capacity);

}  // namespace kelmora
