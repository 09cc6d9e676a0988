// The letter codec on SSSE3 and AVX2: nibbles to letters and back by byte shuffles of the
// 16-entry tables. Built for those instruction sets function by function, so the file
// compiles in any x86-64 build and runs only where BestCodecLevel says so.
#include "CodecKernels.h"

#if KELMORA_CODEC_X86

#include <immintrin.h>

#include "CodecTables.h"

#define KELMORA_SSSE3 __attribute__((target("ssse3")))
#define KELMORA_AVX2 __attribute__((target("avx2")))

namespace kelmora::codec {

namespace {

using formtables::kHighNibbleLetters;
using formtables::kLowNibbleLetters;

KELMORA_SSSE3 inline __m128i Load16(const Table16& table) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

KELMORA_SSSE3 inline __m128i Load16(const char* chars) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
}

KELMORA_AVX2 inline __m256i Broadcast(const Table16& table) {
    return _mm256_broadcastsi128_si256(Load16(table));
}

KELMORA_AVX2 inline __m256i Broadcast(const char* chars) {
    return _mm256_broadcastsi128_si256(Load16(chars));
}

// SSSE3 -------------------------------------------------------------------------------------

struct LetterTables128 {
    __m128i fromA, fromQ, lowOfHigh, highFirst, weights;
};

KELMORA_SSSE3 inline LetterTables128 LoadLetterTables128() {
    return {Load16(kLetterDecode.FromA), Load16(kLetterDecode.FromQ),
            Load16(kLetterDecode.LowOfHigh), _mm_set1_epi16(0x00FF), _mm_set1_epi16(0x0110)};
}

// The high nibble of each letter with 0x10 set; 0 for any other character.
KELMORA_SSSE3 inline __m128i HighNibbles(const LetterTables128& t, __m128i chars) {
    const __m128i v = _mm_sub_epi8(chars, _mm_set1_epi8('a'));
    // Saturating adds push every index outside a table's 16 past 0x7F, where the shuffle
    // gives 0.
    const __m128i a = _mm_adds_epu8(v, _mm_set1_epi8(0x70));
    const __m128i q = _mm_adds_epu8(_mm_sub_epi8(v, _mm_set1_epi8(16)), _mm_set1_epi8(0x70));
    return _mm_or_si128(_mm_shuffle_epi8(t.fromA, a), _mm_shuffle_epi8(t.fromQ, q));
}

// Eight bytes, one in the low half of each word, from sixteen letters and their high nibbles.
KELMORA_SSSE3 inline __m128i PairsToBytes(const LetterTables128& t, __m128i high) {
    high = _mm_and_si128(high, _mm_set1_epi8(0x0F));
    const __m128i low = _mm_shuffle_epi8(t.lowOfHigh, high);
    // Even letters give the high nibble, odd ones the low: 16 x even + odd in each word.
    const __m128i nibbles =
        _mm_or_si128(_mm_and_si128(t.highFirst, high), _mm_andnot_si128(t.highFirst, low));
    return _mm_maddubs_epi16(nibbles, t.weights);
}

// AVX2 --------------------------------------------------------------------------------------

struct LetterTables256 {
    __m256i fromA, fromQ, lowOfHigh, highFirst, weights;
};

KELMORA_AVX2 inline LetterTables256 LoadLetterTables256() {
    return {Broadcast(kLetterDecode.FromA), Broadcast(kLetterDecode.FromQ),
            Broadcast(kLetterDecode.LowOfHigh), _mm256_set1_epi16(0x00FF),
            _mm256_set1_epi16(0x0110)};
}

KELMORA_AVX2 inline __m256i HighNibbles(const LetterTables256& t, __m256i chars) {
    const __m256i v = _mm256_sub_epi8(chars, _mm256_set1_epi8('a'));
    const __m256i a = _mm256_adds_epu8(v, _mm256_set1_epi8(0x70));
    const __m256i q =
        _mm256_adds_epu8(_mm256_sub_epi8(v, _mm256_set1_epi8(16)), _mm256_set1_epi8(0x70));
    return _mm256_or_si256(_mm256_shuffle_epi8(t.fromA, a), _mm256_shuffle_epi8(t.fromQ, q));
}

KELMORA_AVX2 inline __m256i PairsToBytes(const LetterTables256& t, __m256i high) {
    high = _mm256_and_si256(high, _mm256_set1_epi8(0x0F));
    const __m256i low = _mm256_shuffle_epi8(t.lowOfHigh, high);
    return _mm256_maddubs_epi16(_mm256_blendv_epi8(low, high, t.highFirst), t.weights);
}

}  // namespace

KELMORA_SSSE3 std::size_t EncodeLettersSsse3(const std::uint8_t* bytes, std::size_t n,
                                             char* letters) {
    const __m128i high = Load16(kHighNibbleLetters);
    const __m128i low = Load16(kLowNibbleLetters);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i h = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(b, 4), nibble));
        const __m128i l = _mm_shuffle_epi8(low, _mm_and_si128(b, nibble));
        auto* out = reinterpret_cast<__m128i*>(letters + 2 * i);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(h, l));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(h, l));
    }
    return i;
}

KELMORA_AVX2 std::size_t EncodeLettersAvx2(const std::uint8_t* bytes, std::size_t n,
                                           char* letters) {
    const __m256i high = Broadcast(kHighNibbleLetters);
    const __m256i low = Broadcast(kLowNibbleLetters);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i h =
            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble));
        const __m256i l = _mm256_shuffle_epi8(low, _mm256_and_si256(b, nibble));
        // The unpacks work within each 128-bit lane: bytes 0-7 and 16-23, then 8-15 and 24-31.
        const __m256i first = _mm256_unpacklo_epi8(h, l);
        const __m256i second = _mm256_unpackhi_epi8(h, l);
        auto* out = reinterpret_cast<__m256i*>(letters + 2 * i);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
    }
    return i;
}

KELMORA_SSSE3 std::size_t DecodeLetterRunSsse3(const char* letters, std::size_t len,
                                               std::uint8_t* bytes, std::size_t capacity) {
    const LetterTables128 t = LoadLetterTables128();
    std::size_t out = 0;
    while (len - 2 * out >= 32 && capacity - out >= 16) {
        const char* at = letters + 2 * out;
        const __m128i h0 = HighNibbles(t, Load16(at));
        const __m128i h1 = HighNibbles(t, Load16(at + 16));
        // Bit 4 of every entry, moved to bit 7: set for a letter of the alphabet.
        if (_mm_movemask_epi8(_mm_slli_epi16(_mm_and_si128(h0, h1), 3)) != 0xFFFF) break;
        const __m128i decoded = _mm_packus_epi16(PairsToBytes(t, h0), PairsToBytes(t, h1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + out), decoded);
        out += 16;
    }
    return out;
}

KELMORA_AVX2 std::size_t DecodeLetterRunAvx2(const char* letters, std::size_t len,
                                             std::uint8_t* bytes, std::size_t capacity) {
    const LetterTables256 t = LoadLetterTables256();
    std::size_t out = 0;
    while (len - 2 * out >= 64 && capacity - out >= 32) {
        const char* at = letters + 2 * out;
        const __m256i h0 = HighNibbles(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
        const __m256i h1 =
            HighNibbles(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)));
        if (_mm256_movemask_epi8(_mm256_slli_epi16(_mm256_and_si256(h0, h1), 3)) != -1) break;
        // The pack works within each lane; the quarters come out as bytes 0-7, 16-23, 8-15, 24-31.
        const __m256i packed = _mm256_packus_epi16(PairsToBytes(t, h0), PairsToBytes(t, h1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + out),
                            _mm256_permute4x64_epi64(packed, 0xD8));
        out += 32;
    }
    return out;
}

}  // namespace kelmora::codec

#endif
