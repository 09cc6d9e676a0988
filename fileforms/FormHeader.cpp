/*
 * Lays out and takes apart the bytes in front of an encrypted body. On writing, the header block
 * goes through its form's codec, then the marker goes in at its offset and the extension length
 * into the last unit. On reading, separate functions test for the marker, decode the block and
 * interpret the length unit. They share no state, so the caller keeps the form the same
 * throughout.
 */
#include "FormHeader.h"

#include <algorithm>
#include <cstring>

#include "DigitEncoding.h"
#include "FormTables.h"
#include "LetterEncoding.h"

namespace kelmora {

char ExtensionLengthUnit(FileForm form, std::size_t extensionLength) {
    switch (form) {
        case FileForm::Binary:
            // Capped before the cast, which would otherwise wrap: 300 would be stored as 44
            // instead of 255.
            return static_cast<char>(std::min<std::size_t>(extensionLength, 255));
        case FileForm::Text:
            // The range check also keeps length 0 from wrapping the index; length 3 gives 'z'.
            return extensionLength >= 1 && extensionLength <= 7
                       ? formtables::kLengthLetters[extensionLength - 1]
                       : '\0';
        case FileForm::Digits:
            return extensionLength >= 1 && extensionLength <= 7
                       ? static_cast<char>('0' + extensionLength)
                       : '\0';
    }
    return '\0';
}

int ExtensionLengthFromUnit(FileForm form, unsigned char unit) {
    switch (form) {
        case FileForm::Binary:
            return unit;
        case FileForm::Text:
            // Stops before the table's terminating zero, so the zero written for a length outside
            // 1 to 7 matches nothing and reads as 0.
            for (int n = 1; n <= 7; ++n) {
                if (static_cast<unsigned char>(formtables::kLengthLetters[n - 1]) == unit) return n;
            }
            return 0;
        case FileForm::Digits:
            return unit >= '1' && unit <= '7' ? unit - '0' : 0;
    }
    return 0;
}

std::string FormHeader(FileForm form, const HeaderBlock& block, std::size_t extensionLength) {
    std::string header(static_cast<std::size_t>(HeaderLength(form)), '\0');
    char* out = header.data();
    switch (form) {
        case FileForm::Binary:
            std::memcpy(out, block.data(), block.size());
            break;
        case FileForm::Text:
            EncodeLetters(block.data(), block.size(), out);
            break;
        case FileForm::Digits:
            EncodeDigits(block.data(), block.size(), out);
            break;
    }
    const std::string_view marker = Marker(form);
    std::memcpy(out + MarkerOffset(form), marker.data(), marker.size());
    header.back() = ExtensionLengthUnit(form, extensionLength);
    return header;
}

bool HasMarker(FileForm form, const std::uint8_t* start, std::size_t available) {
    const std::size_t offset = static_cast<std::size_t>(MarkerOffset(form));
    // Must come before the comparison, which would read past the end of a short file.
    if (available < offset + kMarkerSize) return false;
    return std::memcmp(start + offset, Marker(form).data(), kMarkerSize) == 0;
}

HeaderBlock DecodeHeaderBlock(FileForm form, const std::uint8_t* start) {
    // Zeroed because DecodeLetters skips foreign characters and may fill fewer than 24 bytes. No
    // length is checked here: `start` needs 24 readable bytes in binary form, 48 as letters, 96 as
    // digits.
    HeaderBlock block{};
    const char* chars = reinterpret_cast<const char*>(start);
    switch (form) {
        case FileForm::Binary:
            std::memcpy(block.data(), start, block.size());
            break;
        case FileForm::Text:
            DecodeLetters(chars, 2 * block.size(), block.data(), block.size());
            break;
        case FileForm::Digits:
            DecodeDigits(chars, 4 * block.size(), block.data(), block.size());
            break;
    }
    return block;
}

std::int64_t BodyBytes(FileForm form, std::int64_t fileLength) {
    const std::int64_t units = fileLength - HeaderLength(form);
    // The division drops an incomplete last group: at two letters per byte, 5 units after the
    // header count as 2 bytes.
    return units > 0 ? units / UnitsPerByte(form) : 0;
}

}  // namespace kelmora
