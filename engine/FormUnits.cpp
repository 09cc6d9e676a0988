/*
 * Converts between raw bytes and a file form's units by handing the letter and digit forms to
 * their own codecs, while binary data passes through unchanged.
 */
#include "FormUnits.h"

#include <algorithm>
#include <cstring>

namespace kelmora {

void EncodeUnits(FileForm form, const std::uint8_t* bytes, std::size_t n, std::uint8_t* units) {
    switch (form) {
        case FileForm::Binary:
            return;
        case FileForm::Text:
            return EncodeLetters(bytes, n, reinterpret_cast<char*>(units));
        case FileForm::Digits:
            return EncodeDigits(bytes, n, reinterpret_cast<char*>(units));
    }
}

std::size_t UnitDecoder::Decode(const std::uint8_t* units, std::size_t n, std::uint8_t* bytes,
                                std::size_t capacity) {
    const char* chars = reinterpret_cast<const char*>(units);
    switch (form_) {
        case FileForm::Binary: {
            const std::size_t copied = std::min(n, capacity);
            // The buffers may overlap, hence memmove; with n = 10 and capacity = 8 only the first
            // 8 bytes are copied and 8 is returned.
            if (units != bytes) std::memmove(bytes, units, copied);
            return copied;
        }
        case FileForm::Text:
            return letters_.Decode(chars, n, bytes, capacity);
        case FileForm::Digits:
            return digits_.Decode(chars, n, bytes, capacity);
    }
    // Reached only when form_ holds none of the three enumerators.
    return 0;
}

}  // namespace kelmora
