#include "KeyPreparation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "CipherTransform.h"
#include "KeyTables.h"
#include "SecureZero.h"
#include "ZeroingAllocator.h"

namespace kelmora {

namespace {

constexpr std::size_t kMinGroupedUnits = std::size_t{70} * keytables::kGroupSize;  // 7910
constexpr std::size_t kMinStretchedUnits = 30;
constexpr int kMixRounds = 10;

// t[2j] = s[N-1-j], t[2j+1] = s[j] for j from `from` on: alternately from the end and the
// start, the end first.
template <typename T>
void Fold(const T* s, T* t, std::size_t n, std::size_t from = 0) {
    const std::size_t half = n / 2;
    for (std::size_t j = from; j < half; ++j) {
        t[2 * j] = s[n - 1 - j];
        t[2 * j + 1] = s[j];
    }
    if (n % 2 == 1) t[n - 1] = s[half];
}

// Folds `seq` three times, using `scratch` (same size) as the other buffer.
template <typename T>
void FoldThrice(SecretVector<T>& seq, SecretVector<T>& scratch) {
    Fold(seq.data(), scratch.data(), seq.size());
    Fold(scratch.data(), seq.data(), seq.size());
    Fold(seq.data(), scratch.data(), seq.size());
    seq.swap(scratch);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where one fold of n takes what it puts at k, and where three in a row do.
constexpr std::size_t FoldSource(std::size_t k, std::size_t n) {
    return k % 2 == 0 ? n - 1 - k / 2 : (k - 1) / 2;
}
constexpr std::size_t ThriceFoldSource(std::size_t k, std::size_t n) {
    return FoldSource(FoldSource(FoldSource(k, n), n), n);
}

// The digits' folds are most of a long key's preparation: three are made in one pass. Each
// fold halves the step between the sources of neighbouring places, so after three, place
// 8q + i takes from start[i] + step[i] * q, with a step of +1 or -1: eight runs of the
// source, sixteen places of each read at a time (the descending ones reversed by a byte
// shuffle) and interleaved into 128 places.
__attribute__((target("ssse3"))) void FoldThriceBytesSsse3(const std::uint8_t* s, std::uint8_t* t,
                                                           std::size_t n) {
    const std::size_t rows = n / 8;
    std::size_t q = 0;
    if (rows >= 32) {
        std::array<std::ptrdiff_t, 8> start{};
        std::array<bool, 8> ascending{};
        for (std::size_t i = 0; i < 8; ++i) {
            start[i] = static_cast<std::ptrdiff_t>(ThriceFoldSource(i, n));
            ascending[i] = ThriceFoldSource(8 + i, n) > ThriceFoldSource(i, n);
        }
        const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        const auto load = [s](std::ptrdiff_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        };
        for (; q + 16 <= rows; q += 16) {
            const auto row = static_cast<std::ptrdiff_t>(q);
            __m128i v[8];  // (std::array drops the vector type's alignment attribute)
            for (std::size_t i = 0; i < 8; ++i) {
                v[i] = ascending[i] ? load(start[i] + row)
                                    : _mm_shuffle_epi8(load(start[i] - row - 15), reverse);
            }
            // Runs 0-1, 2-3, 4-5, 6-7 side by side; then four runs; then all eight.
            const __m128i a0 = _mm_unpacklo_epi8(v[0], v[1]), a1 = _mm_unpackhi_epi8(v[0], v[1]);
            const __m128i b0 = _mm_unpacklo_epi8(v[2], v[3]), b1 = _mm_unpackhi_epi8(v[2], v[3]);
            const __m128i c0 = _mm_unpacklo_epi8(v[4], v[5]), c1 = _mm_unpackhi_epi8(v[4], v[5]);
            const __m128i d0 = _mm_unpacklo_epi8(v[6], v[7]), d1 = _mm_unpackhi_epi8(v[6], v[7]);
            const __m128i low[4] = {_mm_unpacklo_epi16(a0, b0), _mm_unpackhi_epi16(a0, b0),
                                    _mm_unpacklo_epi16(a1, b1), _mm_unpackhi_epi16(a1, b1)};
            const __m128i high[4] = {_mm_unpacklo_epi16(c0, d0), _mm_unpackhi_epi16(c0, d0),
                                     _mm_unpacklo_epi16(c1, d1), _mm_unpackhi_epi16(c1, d1)};
            auto* out = reinterpret_cast<__m128i*>(t + 8 * q);
            for (std::size_t h = 0; h < 4; ++h) {
                _mm_storeu_si128(out + 2 * h, _mm_unpacklo_epi32(low[h], high[h]));
                _mm_storeu_si128(out + 2 * h + 1, _mm_unpackhi_epi32(low[h], high[h]));
            }
        }
    }
    for (std::size_t k = 8 * q; k < n; ++k) t[k] = s[ThriceFoldSource(k, n)];
}

void FoldThrice(SecretVector<std::uint8_t>& seq, SecretVector<std::uint8_t>& scratch) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (!ssse3) return FoldThrice<std::uint8_t>(seq, scratch);
    FoldThriceBytesSsse3(seq.data(), scratch.data(), seq.size());
    seq.swap(scratch);
}
#endif

// Digits that one byte value yields under each bit map, in the map's order.
struct ByteExpansion {
    std::array<std::uint8_t, 8> digits;
    std::uint8_t count;
};

using ExpansionTable = std::array<std::array<ByteExpansion, 256>, keytables::kBitMapCount>;

constexpr ExpansionTable MakeExpansionTable() {
    ExpansionTable table{};
    for (int map = 0; map < keytables::kBitMapCount; ++map) {
        for (int value = 0; value < 256; ++value) {
            ByteExpansion e{};
            for (const auto& pair : keytables::kBitMaps[map]) {
                if ((value >> pair[0]) & 1) e.digits[e.count++] = pair[1];
            }
            table[map][value] = e;
        }
    }
    return table;
}

constexpr ExpansionTable kExpansion = MakeExpansionTable();

// Steps 4 and 5: stretch a short key, bring the length to whole groups of 113, and reorder
// every group by the group table. A key under 30 units is stretched by whole copies of
// itself, a sequence under 70 groups repeated to 70 groups, a longer one completed by its
// own start: in every case unit i of the completed sequence is unit i mod v of the key,
// which is read from there without building the sequences in between.
SecretVector<char16_t> GroupUnits(std::u16string_view stripped) {
    const std::size_t v = stripped.size();
    const std::size_t g = keytables::kGroupSize;
    const std::size_t stretched = v < kMinStretchedUnits ? (kMinStretchedUnits + v - 1) / v * v : v;
    const std::size_t total =
        stretched < kMinGroupedUnits ? kMinGroupedUnits : (stretched + g - 1) / g * g;

    SecretVector<char16_t> grouped(total);
    for (std::size_t start = 0; start < total; start += g) {
        for (std::size_t i = 0; i < g; ++i) {
            const std::size_t at = start + keytables::kGroupTable[i] - 1;
            grouped[start + i] = stripped[at < v ? at : at % v];
        }
    }
    return grouped;
}

// Steps 11 and 12 in numbers: the key blocks that `digits` mixed digits give (a trailing
// partial block counts as one, and fewer than one block's are repeated to one), and the
// length of the material's digits, each block twice and one digit more.
struct KeyBlocks {
    std::size_t full;
    std::size_t count;
};
KeyBlocks KeyBlocksOf(std::size_t digits) {
    const std::size_t n = std::max(digits, static_cast<std::size_t>(kKeyBlockDigits));
    const std::size_t full = n / kKeyBlockDigits;
    return {full, full + (n % kKeyBlockDigits > 0 ? 1 : 0)};
}
std::size_t MaterialLength(std::size_t digits) {
    return KeyBlocksOf(digits).count * kKeyBlockStride + 1;
}

// Every bit map names each of the eight bit positions once: a byte yields as many digits as
// it has bits set, whichever map it falls under.
constexpr bool EveryMapTakesEveryBit() {
    for (const auto& bitMap : keytables::kBitMaps) {
        unsigned seen = 0;
        for (const auto& pair : bitMap) seen |= 1u << pair[0];
        if (seen != 0xFF) return false;
    }
    return true;
}
static_assert(EveryMapTakesEveryBit());

// Step 7: every byte of the UTF-16LE sequence gives the digits of its set bits under the
// bit map that its number selects.
// Room is made for the key digits the material will hold (see MaterialLength), so that they
// are laid out where the digits are mixed.
SecretVector<std::uint8_t> ExpandToDigits(const SecretVector<char16_t>& units) {
    std::size_t total = 0;
    for (char16_t u : units) total += kExpansion[0][u & 0xFF].count + kExpansion[0][u >> 8].count;

    // Each byte's eight digit slots are copied whole, so that the copy has one length and
    // no branch on the count; the slots past the count are overwritten by the next byte's,
    // and the last byte's land in eight bytes kept beyond the digits.
    SecretVector<std::uint8_t> digits;
    digits.reserve(std::max(total + 8, MaterialLength(total)));
    digits.resize(total + 8);
    std::uint8_t* out = digits.data();
    int map = 0;
    for (char16_t u : units) {
        for (unsigned byte : {unsigned(u & 0xFF), unsigned(u >> 8)}) {
            const ByteExpansion& e = kExpansion[static_cast<std::size_t>(map)][byte];
            std::memcpy(out, e.digits.data(), 8);
            out += e.count;
            map = (map + 1 == keytables::kBitMapCount) ? 0 : map + 1;
        }
    }
    digits.resize(total);
    return digits;
}

int DecimalDigitCount(std::size_t n) {
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

// Sum of the q chunks of C digits that tile seq[r, n), each read as a decimal number. A
// chunk's digit i weighs 10^(C-1-i), so the sum is the weighted sum of the digits at each
// place in a chunk, gathered sixteen chunks at a time in lanes the compiler vectorises.
template <int C>
std::uint64_t ChunkSum(const std::uint8_t* d, std::size_t r, std::size_t n) {
    constexpr std::size_t kPeriod = std::size_t{16} * C;
    // Digits are at most 7: 32-bit lanes hold the sums of billions of digits.
    std::array<std::uint32_t, kPeriod> lanes{};
    std::size_t at = r;
    for (; n - at >= kPeriod; at += kPeriod) {
        for (std::size_t l = 0; l < kPeriod; ++l) lanes[l] += d[at + l];
    }
    std::array<std::uint64_t, C> places{};
    for (std::size_t l = 0; l < kPeriod; ++l) places[l % C] += lanes[l];
    std::uint64_t total = 0;
    for (std::uint64_t place : places) total = total * 10 + place;
    for (; at < n; at += C) {
        std::uint64_t value = 0;
        for (int i = 0; i < C; ++i) value = value * 10 + d[at + static_cast<std::size_t>(i)];
        total += value;
    }
    return total;
}

std::uint64_t DecimalValue(const std::uint8_t* d, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value * 10 + d[i];
    return value;
}

// Step 10: ten rounds of chunk sum, rotation and three folds. The running sum that drops N
// whenever it passes N ends congruent to the plain total modulo N (a sum of exactly N,
// possible only after a non-zero chunk, rotates as 0 does), so the rotation is the
// total modulo N.
// False when `stop` asked to stop between two rounds.
bool Mix(SecretVector<std::uint8_t>& seq, SecretVector<std::uint8_t>& scratch,
         const std::function<bool()>& stop) {
    const std::size_t n = seq.size();
    const std::size_t c = static_cast<std::size_t>(DecimalDigitCount(n) - 2);
    const std::size_t r = n % c;

    for (int round = 0; round < kMixRounds; ++round) {
        if (stop && stop()) return false;
        const std::uint8_t* d = seq.data();
        std::uint64_t total = DecimalValue(d, r);
        switch (c) {
            case 3:
                total += ChunkSum<3>(d, r, n);
                break;
            case 4:
                total += ChunkSum<4>(d, r, n);
                break;
            case 5:
                total += ChunkSum<5>(d, r, n);
                break;
            case 6:
                total += ChunkSum<6>(d, r, n);
                break;
            case 7:
                total += ChunkSum<7>(d, r, n);
                break;
            default:
                for (std::size_t at = r; at < n; at += c) total += DecimalValue(d + at, c) % n;
                break;
        }

        // Rotate right by the sum: the last `s` digits move in front of the others.
        const std::size_t s = static_cast<std::size_t>(total % n);
        std::memcpy(scratch.data(), seq.data() + (n - s), s);
        std::memcpy(scratch.data() + s, seq.data(), n - s);
        seq.swap(scratch);

        FoldThrice(seq, scratch);
    }
    return true;
}

}  // namespace

std::u16string detail::StretchAndGroup(std::u16string_view stripped) {
    SecretVector<char16_t> grouped = GroupUnits(stripped);
    return std::u16string(grouped.begin(), grouped.end());
}

std::optional<KeyMaterial> PrepareKeyMaterial(std::u16string_view keyText,
                                              const std::function<bool()>& stopRequested) {
    // The key without its blanks and line breaks: copied only when it has some.
    const auto isBreak = [](char16_t u) { return u == u' ' || u == u'\r' || u == u'\n'; };
    SecretVector<char16_t> stripped;
    std::u16string_view kept = keyText;
    if (std::any_of(keyText.begin(), keyText.end(), isBreak)) {
        stripped.reserve(keyText.size());
        for (char16_t u : keyText) {
            if (!isBreak(u)) stripped.push_back(u);
        }
        kept = {stripped.data(), stripped.size()};
    }
    if (kept.empty()) return std::nullopt;

    SecretVector<char16_t> units = GroupUnits(kept);
    SecureZeroAll(stripped);
    {
        SecretVector<char16_t> scratch(units.size());
        FoldThrice(units, scratch);
    }

    SecretVector<std::uint8_t> digits = ExpandToDigits(units);
    SecureZeroAll(units);
    // Only zero code units give no digits at all: there is nothing to build a key from.
    if (digits.empty()) return std::nullopt;

    const std::size_t h = digits.size();
    if (h < static_cast<std::size_t>(kKeyBlockDigits)) {
        digits.resize(kKeyBlockDigits);
        for (std::size_t i = h; i < digits.size(); ++i) digits[i] = digits[i - h];
    }

    // The material's two tables are made in the buffers the digits are mixed in, both reserved
    // at the tables' length: tens of megabytes of a long key are then not asked of the system
    // a second time, and mapped page by page.
    const std::size_t length = MaterialLength(digits.size());
    // One scratch, as long as the digits, for their folds and the mixing rounds.
    SecretVector<std::uint8_t> scratch;
    scratch.reserve(length);
    scratch.resize(digits.size());
    FoldThrice(digits, scratch);
    if (!Mix(digits, scratch, stopRequested)) return std::nullopt;

    // Step 11: whole key blocks; a trailing partial block is replaced by the first block.
    const KeyBlocks blocks = KeyBlocksOf(digits.size());
    const std::size_t block = kKeyBlockDigits;

    // Step 12: each block twice in a row, then one more digit, copy of the one 118 before.
    // Laid out in place from the last block down: block k's copies go to 2k and 2k + 1,
    // never over a block still to be copied; the first block, which also stands in for a
    // partial one, is copied last.
    KeyMaterial material;
    material.KeyDigits = std::move(digits);
    material.KeyDigits.resize(length);
    std::uint8_t* const d = material.KeyDigits.data();
    for (std::size_t k = blocks.count; k-- > 0;) {
        const std::uint8_t* src = d + (k < blocks.full ? k * block : 0);
        std::uint8_t* dst = d + k * kKeyBlockStride;
        if (k > 0) std::memcpy(dst, src, block);
        std::memcpy(dst + block, src, block);
    }
    material.KeyBlockCount = static_cast<std::int32_t>(blocks.count);
    // The scratch holds mixed digits: the masks overwrite them all.
    material.KeyDigits[length - 1] = material.KeyDigits[length - 1 - 118];
    material.BitMasks = std::move(scratch);

    PrepareTransformTables(material);
    return material;
}

}  // namespace kelmora
