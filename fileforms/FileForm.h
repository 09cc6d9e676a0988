#pragma once

#include <cstdint>
#include <string_view>

namespace kelmora {

// The three forms of an encrypted file.
enum class FileForm : std::uint8_t { Binary, Text, Digits };

inline constexpr int kHeaderBlockSize = 24;
inline constexpr int kKeyCheckSize = 10;
inline constexpr int kExtensionFieldSize = 14;
inline constexpr int kStoredExtensionUnits = 7;
inline constexpr int kMarkerSize = 8;

// Bytes in front of the body: encoded header block, marker, extension length.
constexpr int HeaderLength(FileForm form) {
    return form == FileForm::Binary ? 33 : form == FileForm::Text ? 57 : 105;
}

constexpr int MarkerOffset(FileForm form) {
    return HeaderLength(form) - 1 - kMarkerSize;
}

// Characters (or bytes) of the file per plain byte.
constexpr int UnitsPerByte(FileForm form) {
    return form == FileForm::Binary ? 1 : form == FileForm::Text ? 2 : 4;
}

inline constexpr char kBinaryMarker[] = "\xDD\x6A\x97\x2C\xF3\x9E\x6D\xA8";
inline constexpr char kTextMarker[] = "xnvshzdf";
inline constexpr char kDigitMarker[] = "38129547";

constexpr std::string_view Marker(FileForm form) {
    return std::string_view(form == FileForm::Binary ? kBinaryMarker
                            : form == FileForm::Text ? kTextMarker
                                                     : kDigitMarker,
                            kMarkerSize);
}

}  // namespace kelmora
