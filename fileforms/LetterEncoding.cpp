/*
 * Turns bytes into letter pairs and back, with vector kernels for long runs and lookup tables for
 * what they leave. Encoding goes from the widest kernel the level allows down to single bytes.
 * Decoding switches between two modes: DecodePairs takes unbroken pairs quickly, and
 * LetterDecoder::Decode steps through single characters where a run breaks, then returns to pairs.
 * The tables are built at compile time, and what changes between calls is a decoder's pending high
 * nibble.
 */
#include "LetterEncoding.h"

#include <array>
#include <cstring>

#include "CodecKernels.h"
#include "FormTables.h"

namespace kelmora {

namespace {

using formtables::kHighNibbleLetters;
using formtables::kLowNibbleLetters;

constexpr std::array<std::array<char, 2>, 256> MakeEncodeTable() {
    std::array<std::array<char, 2>, 256> t{};
    // Byte 44 is 0x2C: high nibble 2 gives 'j' and low nibble 12 gives 'h'.
    for (int b = 0; b < 256; ++b) t[b] = {kHighNibbleLetters[b >> 4], kLowNibbleLetters[b & 15]};
    return t;
}

// Nibble of a letter in one table, or kNotALetter for a character outside the alphabet.
constexpr std::uint8_t kNotALetter = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable(const char* letters) {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kNotALetter;
    for (int v = 0; v < 16; ++v)
        t[static_cast<unsigned char>(letters[v])] = static_cast<std::uint8_t>(v);
    return t;
}

constexpr auto kEncode = MakeEncodeTable();
// Two tables, since a letter's value depends on its place: 'h' is 11 as a high letter and 12 as a
// low one.
constexpr auto kHighOf = MakeDecodeTable(kHighNibbleLetters);
constexpr auto kLowOf = MakeDecodeTable(kLowNibbleLetters);

// Whole pairs of alphabet letters from the start, as the writer left them: the bytes
// written, up to the first pair with another character in it.
std::size_t DecodePairs(CodecLevel level, const char* letters, std::size_t len, std::uint8_t* bytes,
                        std::size_t capacity) {
    std::size_t out = 0;
#if KELMORA_CODEC_X86
    // Each kernel stops at a block with a foreign character or too little input or room (64
    // letters a block here, 32 below) and hands the rest on. The plain loop then finds the exact
    // pair where the run ends.
    if (level == CodecLevel::Avx2) out = codec::DecodeLetterRunAvx2(letters, len, bytes, capacity);
    if (level >= CodecLevel::Ssse3) {
        out += codec::DecodeLetterRunSsse3(letters + 2 * out, len - 2 * out, bytes + out,
                                           capacity - out);
    }
#else
    (void)level;
#endif
    for (std::size_t i = 2 * out; i + 1 < len && out < capacity; i += 2) {
        const int hi = kHighOf[static_cast<unsigned char>(letters[i])];
        const int lo = kLowOf[static_cast<unsigned char>(letters[i + 1])];
        // Two real nibbles combine to at most 15, while kNotALetter in either place makes this
        // 255.
        if ((hi | lo) > 15) break;
        bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

}  // namespace

void EncodeLetters(const std::uint8_t* bytes, std::size_t n, char* letters) {
    EncodeLetters(BestCodecLevel(), bytes, n, letters);
}

void EncodeLetters(CodecLevel level, const std::uint8_t* bytes, std::size_t n, char* letters) {
    std::size_t i = 0;
    // Must come before the choice of kernel, since instructions the processor lacks would end the
    // program.
    level = RunnableLevel(level);
#if KELMORA_CODEC_X86
    if (level == CodecLevel::Avx2) i = codec::EncodeLettersAvx2(bytes, n, letters);
    if (level >= CodecLevel::Ssse3) {
        i += codec::EncodeLettersSsse3(bytes + i, n - i, letters + 2 * i);
    }
#else
    (void)level;
#endif
    // After the SSSE3 kernel at most 15 bytes are left; without it this loop does them all.
    for (; i < n; ++i) std::memcpy(letters + 2 * i, kEncode[bytes[i]].data(), 2);
}

LetterDecoder::LetterDecoder(CodecLevel level) : level_(RunnableLevel(level)) {}

std::size_t LetterDecoder::Decode(const char* letters, std::size_t len, std::uint8_t* bytes,
                                  std::size_t capacity) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < len && out < capacity) {
        // With a high nibble pending the next letter is a low one, so taking pairs from here would
        // read them out of step.
        if (pendingHigh_ < 0) {
            const std::size_t n =
                DecodePairs(level_, letters + i, len - i, bytes + out, capacity - out);
            i += 2 * n;
            out += n;
            // Without this the single read below could go past the input, or start a byte that has
            // no room.
            if (i == len || out == capacity) break;
        }
        // One character by itself: a high letter after other characters, its low letter, or
        // a character outside the alphabet, passed over.
        const unsigned char c = static_cast<unsigned char>(letters[i++]);
        if (pendingHigh_ < 0) {
            pendingHigh_ = kHighOf[c] == kNotALetter ? -1 : kHighOf[c];
        } else if (kLowOf[c] != kNotALetter) {
            // A foreign character in between leaves the nibble pending: 'j', a line break and 'h'
            // still give 2 << 4 | 12 = 44.
            bytes[out++] = static_cast<std::uint8_t>(pendingHigh_ << 4 | kLowOf[c]);
            pendingHigh_ = -1;
        }
    }
    return out;
}

std::size_t DecodeLetters(const char* letters, std::size_t len, std::uint8_t* bytes,
                          std::size_t capacity) {
    // A new decoder for each call, so a high letter left without its partner at the end is
    // dropped.
    LetterDecoder decoder;
    return decoder.Decode(letters, len, bytes, capacity);
}

}  // namespace kelmora
