/*
 * Turns bytes into groups of four decimal digits and back. Encoding runs the widest kernel first,
 * then the narrower one, then a table, each starting where the one before stopped. Decoding takes
 * whole groups in bulk while no digit is held over and otherwise goes character by character. The
 * held digits carry a cut group into the next call, so the chunks of one text must go to the same
 * decoder in order.
 */
#include "DigitEncoding.h"

#include <array>
#include <cstring>

#include "CodecKernels.h"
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
    for (int v = 0; v < 16; ++v)
        t[(first[v] - '0') * 10 + (second[v] - '0')] = static_cast<std::uint8_t>(v);
    return t;
}

constexpr auto kEncode = MakeEncodeTable();
constexpr auto kHighPair = MakePairTable(kHighNibbleFirstDigits, kHighNibbleSecondDigits);
constexpr auto kLowPair = MakePairTable(kLowNibbleFirstDigits, kLowNibbleSecondDigits);

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whole groups of four digits from the start, as the writer left them: the bytes written,
// up to the first group with another character in it.
std::size_t DecodeGroups(CodecLevel level, const char* digits, std::size_t len, std::uint8_t* bytes,
                         std::size_t capacity) {
    std::size_t out = 0;
#if KELMORA_CODEC_X86
    if (level == CodecLevel::Avx2) out = codec::DecodeDigitRunAvx2(digits, len, bytes, capacity);
    // Runs after the AVX2 kernel too: it takes what was too short for a 128-digit block, or the
    // clean 32-digit blocks ahead of a stray character that stopped it.
    if (level >= CodecLevel::Ssse3) {
        out += codec::DecodeDigitRunSsse3(digits + 4 * out, len - 4 * out, bytes + out,
                                          capacity - out);
    }
#else
    (void)level;
#endif
    // Picks up after the kernels with the same group alignment. A last group of fewer than four
    // characters is left unread for the caller.
    for (std::size_t i = 4 * out; i + 3 < len && out < capacity; i += 4) {
        if (!IsDigit(digits[i]) || !IsDigit(digits[i + 1]) || !IsDigit(digits[i + 2]) ||
            !IsDigit(digits[i + 3])) {
            break;
        }
        const int hi = kHighPair[(digits[i] - '0') * 10 + (digits[i + 1] - '0')];
        const int lo = kLowPair[(digits[i + 2] - '0') * 10 + (digits[i + 3] - '0')];
        bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

}  // namespace

void EncodeDigits(const std::uint8_t* bytes, std::size_t n, char* digits) {
    EncodeDigits(BestCodecLevel(), bytes, n, digits);
}

void EncodeDigits(CodecLevel level, const std::uint8_t* bytes, std::size_t n, char* digits) {
    std::size_t i = 0;
    // Must come before the dispatch: a kernel the processor lacks would fault on an illegal
    // instruction.
    level = RunnableLevel(level);
#if KELMORA_CODEC_X86
    if (level == CodecLevel::Avx2) i = codec::EncodeDigitsAvx2(bytes, n, digits);
    if (level >= CodecLevel::Ssse3) {
        i += codec::EncodeDigitsSsse3(bytes + i, n - i, digits + 4 * i);
    }
#else
    (void)level;
#endif
    for (; i < n; ++i) std::memcpy(digits + 4 * i, kEncode[bytes[i]].data(), 4);
}

DigitDecoder::DigitDecoder(CodecLevel level) : level_(RunnableLevel(level)) {}

std::size_t DigitDecoder::Decode(const char* digits, std::size_t len, std::uint8_t* bytes,
                                 std::size_t capacity) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < len && out < capacity) {
        // Bulk decoding has to start on a group boundary; with digits held, it would pair the
        // wrong ones.
        if (count_ == 0) {
            const std::size_t n =
                DecodeGroups(level_, digits + i, len - i, bytes + out, capacity - out);
            i += 4 * n;
            out += n;
            // Without this check the read below could go past the end, or a digit could be taken
            // after the output is full.
            if (i == len || out == capacity) break;
        }
        // One character by itself: a digit of a group cut by other characters or by the end
        // of the last chunk, or a character that is no digit, passed over.
        const char c = digits[i++];
        // The held digits stay as they are, so "12 34" decodes like "1234".
        if (!IsDigit(c)) continue;
        held_[count_++] = c - '0';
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
    // The decoder lives for this call only, so one to three digits left at the end produce no
    // byte.
    DigitDecoder decoder;
    return decoder.Decode(digits, len, bytes, capacity);
}

}  // namespace kelmora
