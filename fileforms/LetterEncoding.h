#pragma once

#include <cstddef>
#include <cstdint>

#include "CodecLevel.h"

namespace kelmora {

// Text form: each byte as two lower-case letters, the high nibble's letter first.
void EncodeLetters(const std::uint8_t* bytes, std::size_t n, char* letters);
// The same with the code of one level (the same letters at every level; one this processor
// does not run falls back to the best one it does).
void EncodeLetters(CodecLevel level, const std::uint8_t* bytes, std::size_t n, char* letters);

// Reads letters back into bytes, passing over every character that is not one of the 16
// letters. Keeps a pending high nibble between calls, so input may come in any chunks.
class LetterDecoder {
  public:
    explicit LetterDecoder(CodecLevel level = BestCodecLevel());

    // Decodes `len` characters; writes at most `capacity` bytes and returns how many. Once
    // `capacity` bytes are written the rest of the characters are left unread.
    std::size_t Decode(const char* letters, std::size_t len, std::uint8_t* bytes,
                       std::size_t capacity);

  private:
    CodecLevel level_;
    int pendingHigh_ = -1;
};

// Decodes a whole letter sequence at once; returns the number of bytes written.
std::size_t DecodeLetters(const char* letters, std::size_t len, std::uint8_t* bytes,
                          std::size_t capacity);

}  // namespace kelmora
