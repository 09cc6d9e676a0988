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

// UTF-16 little-endian bytes, without a byte-order mark, and back (an odd last byte is
// dropped).
std::string Utf16ToLittleEndianBytes(std::u16string_view text);
std::u16string LittleEndianBytesToUtf16(std::string_view bytes);

}  // namespace kelmora
