#pragma once

#include <cstdint>
#include <string_view>

namespace kelmora {

// The three forms of an encrypted file.
enum TFileForm : std::uint8_t { ffBinary, ffText, ffDigits };

inline constexpr int kHeaderBlockSize = 24;
inline constexpr int kKeyCheckSize = 10;
inline constexpr int kExtensionFieldSize = 14;
inline constexpr int kStoredExtensionUnits = 7;
inline constexpr int kMarkerSize = 8;

// Bytes in front of the body: encoded header block, marker, extension length.
constexpr int HeaderLength(TFileForm form) {
    return form == ffBinary ? 33 : form == ffText ? 57 : 105;
}

constexpr int MarkerOffset(TFileForm form) { return HeaderLength(form) - 1 - kMarkerSize; }

// Characters (or bytes) of the file per plain byte.
constexpr int UnitsPerByte(TFileForm form) { return form == ffBinary ? 1 : form == ffText ? 2 : 4; }

inline constexpr char kBinaryMarker[] = "\xDD\x6A\x97\x2C\xF3\x9E\x6D\xA8";
inline constexpr char kTextMarker[] = "xnvshzdf";
inline constexpr char kDigitMarker[] = "38129547";

constexpr std::string_view Marker(TFileForm form) {
    return std::string_view(form == ffBinary ? kBinaryMarker
                            : form == ffText ? kTextMarker
                                             : kDigitMarker,
                            kMarkerSize);
}

}  // namespace kelmora
