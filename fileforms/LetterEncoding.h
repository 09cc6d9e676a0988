#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmora {

// Text form: each byte as two lower-case letters, the high nibble's letter first.
void EncodeLetters(const std::uint8_t* bytes, std::size_t n, char* letters);

// Reads letters back into bytes, passing over every character that is not one of the 16
// letters. Keeps a pending high nibble between calls, so input may come in any chunks.
class LetterDecoder {
public:
    // Decodes `len` characters; writes at most `capacity` bytes and returns how many.
    std::size_t Decode(const char* letters, std::size_t len, std::uint8_t* bytes,
                       std::size_t capacity);

private:
    int pendingHigh_ = -1;
};

// Decodes a whole letter sequence at once; returns the number of bytes written.
std::size_t DecodeLetters(const char* letters, std::size_t len, std::uint8_t* bytes,
                          std::size_t capacity);

}  // namespace kelmora
