// The digit codec on SSSE3 and AVX2. Encoding shuffles the four digit tables by nibble;
// decoding reads each pair of digits as one byte, finds its slot in a 16-entry hash of the
// pairs (see CodecTables.h) and checks the pair there. Built for those instruction sets
// function by function, so the file compiles in any x86-64 build.
#include "CodecKernels.h"

#if KELMORA_CODEC_X86

#include <immintrin.h>

#include "CodecTables.h"

// Lets one function use the instruction set while the rest of the build keeps its baseline.
// Helpers that call the intrinsics need the attribute too, or they do not compile.
#define KELMORA_SSSE3 __attribute__((target("ssse3")))
#define KELMORA_AVX2 __attribute__((target("avx2")))

namespace kelmora::codec {

namespace {

using namespace formtables;

KELMORA_SSSE3 inline __m128i Load16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// The 256-bit byte shuffle looks up within each 128-bit lane, so both lanes need their own copy of
// a 16-entry table. Reads 16 bytes from p.
KELMORA_AVX2 inline __m256i Broadcast(const void* p) {
    return _mm256_broadcastsi128_si256(Load16(p));
}

// SSSE3 -------------------------------------------------------------------------------------

struct PairTables128 {
    // highFirst is a mask, not a table: 0xFF in the even bytes, where the pairs of high nibbles
    // stand, and 0 in the odd ones.
    __m128i highShift, highPair, highNibble, lowShift, lowPair, lowNibble, highFirst;
};

KELMORA_SSSE3 inline PairTables128 LoadPairTables128() {
    return {Load16(kHighPairHash.Shift.data()),
            Load16(kHighPairHash.Pair.data()),
            Load16(kHighPairHash.Nibble.data()),
            Load16(kLowPairHash.Shift.data()),
            Load16(kLowPairHash.Pair.data()),
            Load16(kLowPairHash.Nibble.data()),
            _mm_set1_epi16(0x00FF)};
}

// Digit values, and in `bad` a non-zero byte for every character that is not a digit.
KELMORA_SSSE3 inline __m128i DigitValues(__m128i chars, __m128i& bad) {
    // The subtraction wraps, so one unsigned test covers both sides of the range: '9' gives 9 and
    // leaves 0, ':' gives 10 and leaves 1, '/' gives 255 and leaves 246.
    const __m128i d = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
    bad = _mm_or_si128(bad, _mm_subs_epu8(d, _mm_set1_epi8(9)));
    return d;
}

// Looks up 16 pairs in one hash; `first` holds the first digit of each pair. Several pairs can
// share a slot, so the whole pair is compared with the slot's owner, and a mismatch is masked to
// nibble 0.
KELMORA_SSSE3 inline __m128i PairNibbles(__m128i pairs, __m128i shift, __m128i pair, __m128i nibble,
                                         __m128i first) {
    const __m128i slot =
        _mm_and_si128(_mm_xor_si128(_mm_shuffle_epi8(shift, first), pairs), _mm_set1_epi8(0x0F));
    const __m128i known = _mm_cmpeq_epi8(_mm_shuffle_epi8(pair, slot), pairs);
    return _mm_and_si128(_mm_shuffle_epi8(nibble, slot), known);
}

// Bytes from 16 pairs (the byte first << 4 | second, pairs alternately of the high and the
// low nibble): one byte per two pairs, in the low half of each word.
KELMORA_SSSE3 inline __m128i PairsToBytes(const PairTables128& t, __m128i pairs) {
    // There is no shift for single bytes; the word shift pulls bits of the neighbouring byte into
    // the upper half, and the mask clears them.
    const __m128i first = _mm_and_si128(_mm_srli_epi16(pairs, 4), _mm_set1_epi8(0x0F));
    const __m128i high = PairNibbles(pairs, t.highShift, t.highPair, t.highNibble, first);
    const __m128i low = PairNibbles(pairs, t.lowShift, t.lowPair, t.lowNibble, first);
    // Both hashes were applied to all 16 pairs; only now is the high result kept in even bytes and
    // the low result in odd ones.
    const __m128i nibbles =
        _mm_or_si128(_mm_and_si128(t.highFirst, high), _mm_andnot_si128(t.highFirst, low));
    // Each word becomes even byte x 16 + odd byte x 1: nibbles 10 and 5 give 165, which is 0xA5.
    // The largest sum is 255, so the upper half of the word stays 0.
    return _mm_maddubs_epi16(nibbles, _mm_set1_epi16(0x0110));
}

// AVX2 --------------------------------------------------------------------------------------

struct PairTables256 {
    __m256i highShift, highPair, highNibble, lowShift, lowPair, lowNibble, highFirst;
};

KELMORA_AVX2 inline PairTables256 LoadPairTables256() {
    return {Broadcast(kHighPairHash.Shift.data()),
            Broadcast(kHighPairHash.Pair.data()),
            Broadcast(kHighPairHash.Nibble.data()),
            Broadcast(kLowPairHash.Shift.data()),
            Broadcast(kLowPairHash.Pair.data()),
            Broadcast(kLowPairHash.Nibble.data()),
            _mm256_set1_epi16(0x00FF)};
}

// `bad` only gathers bits, so a caller can run several loads into it and test once; it must start
// at zero.
KELMORA_AVX2 inline __m256i DigitValues(const char* at, __m256i& bad) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i d = _mm256_sub_epi8(chars, _mm256_set1_epi8('0'));
    bad = _mm256_or_si256(bad, _mm256_subs_epu8(d, _mm256_set1_epi8(9)));
    return d;
}

KELMORA_AVX2 inline __m256i PairNibbles(__m256i pairs, __m256i shift, __m256i pair, __m256i nibble,
                                        __m256i first) {
    const __m256i slot = _mm256_and_si256(
        _mm256_xor_si256(_mm256_shuffle_epi8(shift, first), pairs), _mm256_set1_epi8(0x0F));
    const __m256i known = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(pair, slot), pairs);
    return _mm256_and_si256(_mm256_shuffle_epi8(nibble, slot), known);
}

KELMORA_AVX2 inline __m256i PairsToBytes(const PairTables256& t, __m256i pairs) {
    const __m256i first = _mm256_and_si256(_mm256_srli_epi16(pairs, 4), _mm256_set1_epi8(0x0F));
    const __m256i high = PairNibbles(pairs, t.highShift, t.highPair, t.highNibble, first);
    const __m256i low = PairNibbles(pairs, t.lowShift, t.lowPair, t.lowNibble, first);
    // The blend goes by the top bit of each mask byte, taking `high` in even bytes and `low` in
    // odd ones.
    return _mm256_maddubs_epi16(_mm256_blendv_epi8(low, high, t.highFirst),
                                _mm256_set1_epi16(0x0110));
}

}  // namespace

// Writes four digits for each byte it reports, always a multiple of 16 bytes. With n below 16 it
// writes nothing and returns 0.
KELMORA_SSSE3 std::size_t EncodeDigitsSsse3(const std::uint8_t* bytes, std::size_t n,
                                            char* digits) {
    const __m128i highFirst = Load16(kHighNibbleFirstDigits);
    const __m128i highSecond = Load16(kHighNibbleSecondDigits);
    const __m128i lowFirst = Load16(kLowNibbleFirstDigits);
    const __m128i lowSecond = Load16(kLowNibbleSecondDigits);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i b = Load16(bytes + i);
        // Masking also keeps the top bit of each index clear; the byte shuffle would return 0
        // instead of a table entry if it were set.
        const __m128i h = _mm_and_si128(_mm_srli_epi16(b, 4), nibble);
        const __m128i l = _mm_and_si128(b, nibble);
        const __m128i h1 = _mm_shuffle_epi8(highFirst, h);
        const __m128i h2 = _mm_shuffle_epi8(highSecond, h);
        const __m128i l1 = _mm_shuffle_epi8(lowFirst, l);
        const __m128i l2 = _mm_shuffle_epi8(lowSecond, l);
        // Pairs of digits, then groups of four: bytes 0-7 and 8-15 of the input.
        const __m128i highLo = _mm_unpacklo_epi8(h1, h2);
        const __m128i highHi = _mm_unpackhi_epi8(h1, h2);
        const __m128i lowLo = _mm_unpacklo_epi8(l1, l2);
        const __m128i lowHi = _mm_unpackhi_epi8(l1, l2);
        auto* out = reinterpret_cast<__m128i*>(digits + 4 * i);
        // Interleaving words puts each byte's high pair before its low pair, so the digits come
        // out as h1 h2 l1 l2. Each store covers the 16 digits of four input bytes.
        _mm_storeu_si128(out, _mm_unpacklo_epi16(highLo, lowLo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(highLo, lowLo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(highHi, lowHi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(highHi, lowHi));
    }
    return i;
}

KELMORA_AVX2 std::size_t EncodeDigitsAvx2(const std::uint8_t* bytes, std::size_t n, char* digits) {
    const __m256i highFirst = Broadcast(kHighNibbleFirstDigits);
    const __m256i highSecond = Broadcast(kHighNibbleSecondDigits);
    const __m256i lowFirst = Broadcast(kLowNibbleFirstDigits);
    const __m256i lowSecond = Broadcast(kLowNibbleSecondDigits);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    // Up to 31 bytes stay unencoded, and the return value tells the caller where to go on.
    for (; i + 32 <= n; i += 32) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i h = _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble);
        const __m256i l = _mm256_and_si256(b, nibble);
        const __m256i h1 = _mm256_shuffle_epi8(highFirst, h);
        const __m256i h2 = _mm256_shuffle_epi8(highSecond, h);
        const __m256i l1 = _mm256_shuffle_epi8(lowFirst, l);
        const __m256i l2 = _mm256_shuffle_epi8(lowSecond, l);
        const __m256i highLo = _mm256_unpacklo_epi8(h1, h2);
        const __m256i highHi = _mm256_unpackhi_epi8(h1, h2);
        const __m256i lowLo = _mm256_unpacklo_epi8(l1, l2);
        const __m256i lowHi = _mm256_unpackhi_epi8(l1, l2);
        // Groups of input bytes 0-3 and 16-19, 4-7 and 20-23, 8-11 and 24-27, 12-15 and 28-31.
        const __m256i g0 = _mm256_unpacklo_epi16(highLo, lowLo);
        const __m256i g1 = _mm256_unpackhi_epi16(highLo, lowLo);
        const __m256i g2 = _mm256_unpacklo_epi16(highHi, lowHi);
        const __m256i g3 = _mm256_unpackhi_epi16(highHi, lowHi);
        auto* out = reinterpret_cast<__m256i*>(digits + 4 * i);
        // The unpacks work within lanes, so each g holds two separate runs of input. 0x20 joins
        // the lower lanes, giving bytes 0-7 and then 8-15; 0x31 joins the upper lanes, giving
        // 16-23 and then 24-31. Storing the g values directly would mix up the order.
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(g0, g1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(g2, g3, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(g0, g1, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(g2, g3, 0x31));
    }
    return i;
}

// `digits` must start at the first digit of a group, since position alone tells high pairs from
// low ones. The result is a multiple of 8 bytes, and four times as many characters were used.
KELMORA_SSSE3 std::size_t DecodeDigitRunSsse3(const char* digits, std::size_t len,
                                              std::uint8_t* bytes, std::size_t capacity) {
    const PairTables128 t = LoadPairTables128();
    const __m128i tens = _mm_set1_epi16(0x0110);  // first x 16 + second in each word
    std::size_t out = 0;
    // One round turns 32 digits into 8 bytes. Both unsigned differences stay at zero or above
    // because `out` grows only after a round that had room for it.
    while (len - 4 * out >= 32 && capacity - out >= 8) {
        const char* at = digits + 4 * out;
        __m128i bad = _mm_setzero_si128();
        const __m128i d0 = DigitValues(Load16(at), bad);
        const __m128i d1 = DigitValues(Load16(at + 16), bad);
        // All 16 comparison bits are set only when no character was bad. Leaving before the store
        // means the whole block is left to the caller, including any good groups ahead of the bad
        // character.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF) break;
        // Digits 3 and 8 become 3 x 16 + 8 = 0x38. The largest pair is 0x99, so packing the words
        // to bytes never saturates.
        const __m128i pairs =
            _mm_packus_epi16(_mm_maddubs_epi16(d0, tens), _mm_maddubs_epi16(d1, tens));
        const __m128i words = PairsToBytes(t, pairs);
        // The eight results sit one to a word. Packing the vector with itself brings them together
        // in the lower half, and only those 8 bytes are stored, matching the capacity check.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + out), _mm_packus_epi16(words, words));
        out += 8;
    }
    return out;
}

KELMORA_AVX2 std::size_t DecodeDigitRunAvx2(const char* digits, std::size_t len,
                                            std::uint8_t* bytes, std::size_t capacity) {
    const PairTables256 t = LoadPairTables256();
    const __m256i tens = _mm256_set1_epi16(0x0110);
    // The packs work within each 128-bit lane; this puts the output's groups of four back in
    // order (see below).
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t out = 0;
    // A round needs 128 digits and room for 32 bytes, because the store at its end writes a full
    // vector.
    while (len - 4 * out >= 128 && capacity - out >= 32) {
        const char* at = digits + 4 * out;
        __m256i bad = _mm256_setzero_si256();
        const __m256i d0 = DigitValues(at, bad);
        const __m256i d1 = DigitValues(at + 32, bad);
        const __m256i d2 = DigitValues(at + 64, bad);
        const __m256i d3 = DigitValues(at + 96, bad);
        // testz yields 1 when `bad` is all zero, so one stray character among the 128 ends the run
        // before anything of this block is written.
        if (!_mm256_testz_si256(bad, bad)) break;
        // Pairs 0-7, 16-23 | 8-15, 24-31 and the same for pairs 32-63: each lane keeps the
        // alternation of high and low pairs.
        const __m256i p0 =
            _mm256_packus_epi16(_mm256_maddubs_epi16(d0, tens), _mm256_maddubs_epi16(d1, tens));
        const __m256i p1 =
            _mm256_packus_epi16(_mm256_maddubs_epi16(d2, tens), _mm256_maddubs_epi16(d3, tens));
        // Output bytes 0-3, 8-11, 16-19, 24-27 | 4-7, 12-15, 20-23, 28-31.
        const __m256i packed = _mm256_packus_epi16(PairsToBytes(t, p0), PairsToBytes(t, p1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + out),
                            _mm256_permutevar8x32_epi32(packed, order));
        out += 32;
    }
    return out;
}

}  // namespace kelmora::codec

#endif
