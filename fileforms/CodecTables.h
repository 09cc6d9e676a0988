#pragma once

// Sixteen-entry tables of the vector codecs (one byte shuffle looks up 16 entries), made at
// compile time from the frozen form tables.
#include <array>
#include <cstdint>

#include "FormTables.h"

namespace kelmora::codec {

using Table16 = std::array<std::uint8_t, 16>;

constexpr Table16 CharTable(const char* chars) {
    Table16 t{};
    for (int i = 0; i < 16; ++i) t[i] = static_cast<std::uint8_t>(chars[i]);
    return t;
}

// Letters to nibbles. A character c is looked up by v = c - 'a': v 0..15 in FromA, v 16..31
// in FromQ, each by its low four bits. An entry is the letter's high nibble with 0x10 set,
// or 0 for a character outside the alphabet. The low nibble of the same letter is
// LowOfHigh[high nibble] (both nibbles have the same 16 letters).
struct LetterDecodeTables {
    Table16 FromA{};
    Table16 FromQ{};
    Table16 LowOfHigh{};
    bool Complete = true;
};

constexpr LetterDecodeTables MakeLetterDecodeTables() {
    LetterDecodeTables t;
    for (int v = 0; v < 16; ++v) {
        const int c = formtables::kHighNibbleLetters[v] - 'a';
        if (c < 0 || c >= 32)
            t.Complete = false;
        else
            (c < 16 ? t.FromA[c] : t.FromQ[c - 16]) = static_cast<std::uint8_t>(0x10 | v);
        bool found = false;
        for (int w = 0; w < 16; ++w) {
            if (formtables::kLowNibbleLetters[w] == formtables::kHighNibbleLetters[v]) {
                t.LowOfHigh[v] = static_cast<std::uint8_t>(w);
                found = true;
            }
        }
        t.Complete = t.Complete && found;
    }
    return t;
}

inline constexpr LetterDecodeTables kLetterDecode = MakeLetterDecodeTables();
static_assert(kLetterDecode.Complete, "the letters lie in a..z and both nibbles share them");

// Digit pairs to nibbles. A pair of digits (first, second) is read as the byte
// first << 4 | second. Its slot is (Shift[first] ^ byte) & 15; the 16 pairs of one nibble
// position have 16 different slots, found at compile time. Pair[slot] is the pair that
// belongs there (0xFF for none) and Nibble[slot] its nibble; any other pair names no
// nibble and reads as 0, as in the portable decoder.
struct PairHash {
    Table16 Shift{};
    Table16 Pair{};
    Table16 Nibble{};
    bool Found = false;
};

namespace detail {

struct PairSearch {
    int seconds[10][16]{};  // second digits of the pairs, by first digit
    int counts[10]{};
    int order[10]{};  // first digits, most pairs first
    bool used[16]{};
    Table16 shift{};
};

constexpr bool PlaceGroups(PairSearch& s, int g) {
    if (g == 10) return true;
    const int first = s.order[g];
    for (int u = 0; u < 16; ++u) {
        bool fits = true;
        for (int i = 0; i < s.counts[first]; ++i) fits = fits && !s.used[u ^ s.seconds[first][i]];
        if (!fits) continue;
        for (int i = 0; i < s.counts[first]; ++i) s.used[u ^ s.seconds[first][i]] = true;
        s.shift[first] = static_cast<std::uint8_t>(u);
        if (PlaceGroups(s, g + 1)) return true;
        for (int i = 0; i < s.counts[first]; ++i) s.used[u ^ s.seconds[first][i]] = false;
    }
    return false;
}

}  // namespace detail

constexpr PairHash MakePairHash(const char* first, const char* second) {
    detail::PairSearch s;
    for (int v = 0; v < 16; ++v) {
        const int f = first[v] - '0';
        s.seconds[f][s.counts[f]++] = second[v] - '0';
    }
    for (int i = 0; i < 10; ++i) s.order[i] = i;
    for (int i = 0; i < 10; ++i) {
        for (int j = i + 1; j < 10; ++j) {
            if (s.counts[s.order[j]] > s.counts[s.order[i]]) {
                const int k = s.order[i];
                s.order[i] = s.order[j];
                s.order[j] = k;
            }
        }
    }
    PairHash h;
    if (!detail::PlaceGroups(s, 0)) return h;
    h.Shift = s.shift;
    for (auto& p : h.Pair) p = 0xFF;
    for (int v = 0; v < 16; ++v) {
        const int pair = (first[v] - '0') << 4 | (second[v] - '0');
        const int slot = (h.Shift[first[v] - '0'] ^ pair) & 15;
        h.Pair[slot] = static_cast<std::uint8_t>(pair);
        h.Nibble[slot] = static_cast<std::uint8_t>(v);
    }
    h.Found = true;
    return h;
}

inline constexpr PairHash kHighPairHash =
    MakePairHash(formtables::kHighNibbleFirstDigits, formtables::kHighNibbleSecondDigits);
inline constexpr PairHash kLowPairHash =
    MakePairHash(formtables::kLowNibbleFirstDigits, formtables::kLowNibbleSecondDigits);
static_assert(kHighPairHash.Found && kLowPairHash.Found);

}  // namespace kelmora::codec
