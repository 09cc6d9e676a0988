#pragma once

#include <string>
#include <string_view>

namespace kelmora {

// Conversions between the encodings the program meets: UTF-8 (file names on Linux, key
// files without a byte-order mark), UTF-16 (the key box, stored extensions, key files and
// notes) and Windows-1251 (older key files without a mark).

bool IsValidUtf8(std::string_view bytes);
// False for text with an unpaired surrogate, which has no UTF-8 form.
bool IsValidUtf16(std::u16string_view text);

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

std::u16string Cp1251ToUtf16(std::string_view bytes);

// UTF-16 that comes in pieces (a console's reads, which end where their buffer ends) made
// into UTF-8: a high surrogate that ends a piece waits for the next one, so that a character
// above U+FFFF split between two pieces comes whole rather than as two U+FFFD.
class Utf16PieceDecoder {
  public:
    // What was held and `piece`, as far as it is whole, as UTF-8; empty when the piece was
    // a high surrogate alone, which is then held.
    std::string Decode(std::u16string_view piece);
    // True while a high surrogate waits for its other half.
    bool Holding() const { return held_ != 0; }

  private:
    char16_t held_ = 0;
};

// UTF-16 little-endian bytes, without a byte-order mark, and back (an odd last byte is
// dropped).
std::string Utf16ToLittleEndianBytes(std::u16string_view text);
std::u16string LittleEndianBytesToUtf16(std::string_view bytes);

}  // namespace kelmora
