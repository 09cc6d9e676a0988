#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmora {

// Digit form: each byte as four decimal digits, a pair for the high nibble, then a pair for
// the low nibble.
void EncodeDigits(const std::uint8_t* bytes, std::size_t n, char* digits);

// Reads digits back into bytes, passing over every character that is not a decimal digit;
// a pair that names no nibble counts as nibble 0. Keeps its place between calls.
class DigitDecoder {
public:
    std::size_t Decode(const char* digits, std::size_t len, std::uint8_t* bytes,
                       std::size_t capacity);

private:
    int held_[4] = {0, 0, 0, 0};
    int count_ = 0;
};

std::size_t DecodeDigits(const char* digits, std::size_t len, std::uint8_t* bytes,
                         std::size_t capacity);

}  // namespace kelmora
