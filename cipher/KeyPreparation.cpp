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

#if defined(__x86_64__) && defined(__GNUC__)
// The digits' folds are most of a long key's preparation: sixteen at a time, the end's
// sixteen reversed by a byte shuffle and interleaved with the start's.
__attribute__((target("ssse3"))) void FoldBytesSsse3(const std::uint8_t* s, std::uint8_t* t,
                                                     std::size_t n) {
    const std::size_t half = n / 2;
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    std::size_t j = 0;
    for (; j + 16 <= half; j += 16) {
        const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i end = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16 - j)), reverse);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 2 * j), _mm_unpacklo_epi8(end, start));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 2 * j + 16), _mm_unpackhi_epi8(end, start));
    }
    Fold(s, t, n, j);
}

void Fold(const std::uint8_t* s, std::uint8_t* t, std::size_t n) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return FoldBytesSsse3(s, t, n);
    Fold(s, t, n, 0);
}
#endif

// Folds `seq` three times, using `scratch` (same size) as the other buffer.
template <typename T>
void FoldThrice(SecretVector<T>& seq, SecretVector<T>& scratch) {
    Fold(seq.data(), scratch.data(), seq.size());
    Fold(scratch.data(), seq.data(), seq.size());
    Fold(seq.data(), scratch.data(), seq.size());
    seq.swap(scratch);
}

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
SecretVector<char16_t> GroupUnits(const SecretVector<char16_t>& stripped) {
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
SecretVector<std::uint8_t> ExpandToDigits(const SecretVector<char16_t>& units) {
    std::size_t total = 0;
    for (char16_t u : units) total += kExpansion[0][u & 0xFF].count + kExpansion[0][u >> 8].count;

    // Each byte's eight digit slots are copied whole, so that the copy has one length and
    // no branch on the count; the slots past the count are overwritten by the next byte's,
    // and the last byte's land in eight bytes kept beyond the digits.
    SecretVector<std::uint8_t> digits(total + 8);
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
    SecretVector<char16_t> units(stripped.begin(), stripped.end());
    SecretVector<char16_t> grouped = GroupUnits(units);
    return std::u16string(grouped.begin(), grouped.end());
}

std::optional<KeyMaterial> PrepareKeyMaterial(std::u16string_view keyText,
                                              const std::function<bool()>& stopRequested) {
    SecretVector<char16_t> stripped;
    stripped.reserve(keyText.size());
    for (char16_t u : keyText) {
        if (u != u' ' && u != u'\r' && u != u'\n') stripped.push_back(u);
    }
    if (stripped.empty()) return std::nullopt;

    SecretVector<char16_t> units = GroupUnits(stripped);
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

    {
        // One scratch, as long as the digits, for their folds and the mixing rounds.
        SecretVector<std::uint8_t> scratch(digits.size());
        FoldThrice(digits, scratch);
        if (!Mix(digits, scratch, stopRequested)) return std::nullopt;
    }

    // Step 11: whole key blocks; a trailing partial block is replaced by the first block.
    const std::size_t n = digits.size();
    const std::size_t block = kKeyBlockDigits;
    std::size_t fullBlocks = n / block;
    const bool partial = n % block > 0;
    const std::size_t blockCount = fullBlocks + (partial ? 1 : 0);

    // Step 12: each block twice in a row, then one more digit, copy of the one 118 before.
    KeyMaterial material;
    const std::size_t length = blockCount * kKeyBlockStride + 1;
    material.KeyDigits.resize(length);
    for (std::size_t k = 0; k < blockCount; ++k) {
        const std::uint8_t* src = digits.data() + (k < fullBlocks ? k * block : 0);
        std::uint8_t* dst = material.KeyDigits.data() + k * kKeyBlockStride;
        std::memcpy(dst, src, block);
        std::memcpy(dst + block, src, block);
    }
    material.KeyDigits[length - 1] = material.KeyDigits[length - 1 - 118];
    material.KeyBlockCount = static_cast<std::int32_t>(blockCount);

    PrepareTransformTables(material);
    return material;
}

}  // namespace kelmora
