/*
 * Converts text between UTF-8, UTF-16, Windows-1251 and little-endian byte pairs, and checks
 * whether UTF-8 or UTF-16 is well formed. UTF-8 is read through one index that two decoders share:
 * ShortCodePoint takes the common short forms, and NextCodePoint reads what it refuses. Malformed
 * text does not stop the UTF-8 and UTF-16 conversions, which put U+FFFD in its place, while the
 * validators return false. Only Utf16PieceDecoder keeps something between calls: a high surrogate
 * whose other half may open the next piece.
 */
#include "TextEncoding.h"

#include <array>
#include <cstdint>

namespace kelmora {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `i`; returns the code point or -1 and moves `i` past it.
std::int32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // Bytes are compared as unsigned: where char is signed, a byte of 0x80 or more would be
    // negative and pass for ASCII.
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    std::int32_t cp;
    // The smallest code point that needs this length. C0 AF decodes to 0x2F, below 0x80, and is
    // refused as overlong.
    std::int32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte, or F8 to FF: one byte is skipped, so that reading goes on at
        // the next.
        ++i;
        return -1;
    }
    std::size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, not past it, since it may start a
            // character: E2 41 gives -1, then "A".
            i = k;
            return -1;
        }
        // Six bits a turn: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = cp << 6 | (byte(k) & 0x3F);
    }
    i = k;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

// Does not check `cp`: callers pass no surrogate and nothing above U+10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point at i when it takes one byte, or two that form a well-made sequence (all of
// a Cyrillic or Latin text), i moved past it; -1 and i unmoved for anything else, which
// NextCodePoint then reads.
std::int32_t ShortCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) != 0xC0 || i + 1 >= s.size()) return -1;
    const auto next = static_cast<unsigned char>(s[i + 1]);
    // D0 96 gives 0x10 << 6 | 0x16 = 0x0416.
    const std::int32_t cp = (lead & 0x1F) << 6 | (next & 0x3F);
    if ((next & 0xC0) != 0x80 || cp < 0x80) return -1;
    i += 2;
    return cp;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
std::uint32_t CodePointOfPair(char16_t high, char16_t low) {
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((std::uint32_t(high) - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00);
}

// Appends `utf16` as UTF-8; an unpaired surrogate becomes U+FFFD.
void AppendUtf16(std::string& out, std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            AppendUtf8(out, CodePointOfPair(u, utf16[i + 1]));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
}

// Windows-1251, bytes 0x80 to 0xBF (0xC0 to 0xFF are U+0410 to U+044F); 0x98 is unassigned.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // The order matters: ShortCodePoint leaves `i` in place when it refuses, and NextCodePoint
        // moves it by at least one byte, so the loop ends.
        if (ShortCodePoint(bytes, i) < 0 && NextCodePoint(bytes, i) < 0) return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    // Never more units than bytes: reserved once, and only what is written is touched.
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::int32_t cp = ShortCodePoint(utf8, i);
        if (cp < 0) cp = NextCodePoint(utf8, i);
        if (cp < 0) {
            out.push_back(kReplacement);
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // The reverse of CodePointOfPair: 0x1F600 less 0x10000 is 0xF600, which splits into
            // 0x3D and 0x200, so D83D DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

// Pairs surrogates by the same test as AppendUtf16, so it is false just where that would put in
// U+FFFD for a lone one.
bool IsValidUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Enough for ASCII only; other text takes two or three bytes a unit, and the string grows.
    out.reserve(utf16.size());
    AppendUtf16(out, utf16);
    return out;
}

// Joins a pair split between calls: D83D alone returns nothing, and DE00 in the next call returns
// F0 9F 98 80. An empty piece leaves the held unit waiting.
std::string Utf16PieceDecoder::Decode(std::u16string_view piece) {
    std::string out;
    // Reserved in full, so that no shorter copy of a key is left behind by a reallocation.
    out.reserve(3 * piece.size() + 4);
    // Zero can stand for nothing held, as no high surrogate is zero.
    if (held_ != 0 && !piece.empty()) {
        if (IsLowSurrogate(piece.front())) {
            AppendUtf8(out, CodePointOfPair(held_, piece.front()));
            piece.remove_prefix(1);
        } else {
            // The piece keeps its first unit here, which is decoded below or held in its turn.
            AppendUtf8(out, kReplacement);
        }
        held_ = 0;
    }
    // Tested again for emptiness, since the join above may have used up the only unit.
    if (!piece.empty() && IsHighSurrogate(piece.back())) {
        held_ = piece.back();
        piece.remove_suffix(1);
    }
    AppendUtf16(out, piece);
    return out;
}

// One unit for each byte, so it cannot fail: 0xC6 gives U+0416, and the unassigned 0x98 gives
// U+FFFD.
std::u16string Cp1251ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(b);
        } else if (b < 0xC0) {
            out.push_back(kCp1251High[b - 0x80]);
        } else {
            out.push_back(static_cast<char16_t>(0x0410 + (b - 0xC0)));
        }
    }
    return out;
}

// Shifts make the order the same on any machine: U+0416 becomes 16 04. Lone surrogates go through
// unchanged.
std::string Utf16ToLittleEndianBytes(std::u16string_view text) {
    std::string out(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
}

std::u16string LittleEndianBytesToUtf16(std::string_view bytes) {
    // An odd last byte is dropped: five bytes give two units.
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Without the unsigned casts a signed low byte would spread its sign over the high one: 90
        // 04 must give 0x0490, not 0xFF90.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return out;
}

}  // namespace kelmora
