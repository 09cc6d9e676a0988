#include "LetterEncoding.h"

#include <array>
#include <cstring>

#include "FormTables.h"

namespace kelmora {

namespace {

using formtables::kHighNibbleLetters;
using formtables::kLowNibbleLetters;

constexpr std::array<std::array<char, 2>, 256> MakeEncodeTable() {
    std::array<std::array<char, 2>, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {kHighNibbleLetters[b >> 4], kLowNibbleLetters[b & 15]};
    return t;
}

// Nibble of a letter in one table, or -1 for a character outside the alphabet.
constexpr std::array<std::int8_t, 256> MakeDecodeTable(const char* letters) {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int v = 0; v < 16; ++v) t[static_cast<unsigned char>(letters[v])] = static_cast<std::int8_t>(v);
    return t;
}

constexpr auto kEncode = MakeEncodeTable();
constexpr auto kHighOf = MakeDecodeTable(kHighNibbleLetters);
constexpr auto kLowOf = MakeDecodeTable(kLowNibbleLetters);

}  // namespace

void EncodeLetters(const std::uint8_t* bytes, std::size_t n, char* letters) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(letters + 2 * i, kEncode[bytes[i]].data(), 2);
}

std::size_t LetterDecoder::Decode(const char* letters, std::size_t len, std::uint8_t* bytes,
                                   std::size_t capacity) {
    std::size_t out = 0;
    std::size_t i = 0;
    // Fast path: whole pairs of alphabet letters, as the writer left them.
    if (pendingHigh_ < 0) {
        while (i + 1 < len && out < capacity) {
            const int hi = kHighOf[static_cast<unsigned char>(letters[i])];
            const int lo = kLowOf[static_cast<unsigned char>(letters[i + 1])];
            if ((hi | lo) < 0) break;
            bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
            i += 2;
        }
    }
    for (; i < len && out < capacity; ++i) {
        const unsigned char c = static_cast<unsigned char>(letters[i]);
        if (pendingHigh_ < 0) {
            pendingHigh_ = kHighOf[c];
        } else if (kLowOf[c] >= 0) {
            bytes[out++] = static_cast<std::uint8_t>(pendingHigh_ << 4 | kLowOf[c]);
            pendingHigh_ = -1;
        }
    }
    return out;
}

std::size_t DecodeLetters(const char* letters, std::size_t len, std::uint8_t* bytes,
                          std::size_t capacity) {
    LetterDecoder decoder;
    return decoder.Decode(letters, len, bytes, capacity);
}

}  // namespace kelmora
