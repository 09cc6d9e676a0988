#include "DigitEncoding.h"

#include <array>
#include <cstring>

#include "FormTables.h"

namespace kelmora {

namespace {

using namespace formtables;

constexpr std::array<std::array<char, 4>, 256> MakeEncodeTable() {
    std::array<std::array<char, 4>, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const int hi = b >> 4;
        const int lo = b & 15;
        t[b] = {kHighNibbleFirstDigits[hi], kHighNibbleSecondDigits[hi], kLowNibbleFirstDigits[lo],
                kLowNibbleSecondDigits[lo]};
    }
    return t;
}

// Nibble named by a pair of digit values (10 x first + second); 0 for a pair of no nibble.
constexpr std::array<std::uint8_t, 100> MakePairTable(const char* first, const char* second) {
    std::array<std::uint8_t, 100> t{};
    for (int v = 0; v < 16; ++v) t[(first[v] - '0') * 10 + (second[v] - '0')] = static_cast<std::uint8_t>(v);
    return t;
}

constexpr auto kEncode = MakeEncodeTable();
constexpr auto kHighPair = MakePairTable(kHighNibbleFirstDigits, kHighNibbleSecondDigits);
constexpr auto kLowPair = MakePairTable(kLowNibbleFirstDigits, kLowNibbleSecondDigits);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void EncodeDigits(const std::uint8_t* bytes, std::size_t n, char* digits) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(digits + 4 * i, kEncode[bytes[i]].data(), 4);
}

std::size_t DigitDecoder::Decode(const char* digits, std::size_t len, std::uint8_t* bytes,
                                  std::size_t capacity) {
    std::size_t out = 0;
    std::size_t i = 0;
    // Fast path: whole groups of four digits, as the writer left them.
    if (count_ == 0) {
        while (i + 3 < len && out < capacity && IsDigit(digits[i]) && IsDigit(digits[i + 1]) &&
               IsDigit(digits[i + 2]) && IsDigit(digits[i + 3])) {
            const int hi = kHighPair[(digits[i] - '0') * 10 + (digits[i + 1] - '0')];
            const int lo = kLowPair[(digits[i + 2] - '0') * 10 + (digits[i + 3] - '0')];
            bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
            i += 4;
        }
    }
    for (; i < len && out < capacity; ++i) {
        if (!IsDigit(digits[i])) continue;
        held_[count_++] = digits[i] - '0';
        if (count_ == 4) {
            const int hi = kHighPair[held_[0] * 10 + held_[1]];
            const int lo = kLowPair[held_[2] * 10 + held_[3]];
            bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
            count_ = 0;
        }
    }
    return out;
}

std::size_t DecodeDigits(const char* digits, std::size_t len, std::uint8_t* bytes,
                         std::size_t capacity) {
    DigitDecoder decoder;
    return decoder.Decode(digits, len, bytes, capacity);
}

}  // namespace kelmora
