/*
 * Builds and reads the 24-byte block that ties a file to its key and keeps its extension. Building
 * joins a 10-byte key check and the 14-byte extension field, then whitens them together, so
 * ReadHeaderBlock has to undo that before either part means anything. The recovered key check then
 * goes to KeyCheckMatches or KeyCheck::Fits, and the field to StoredExtension.
 */
#include "HeaderBlock.h"

#include <algorithm>

#include "FormTables.h"

namespace kelmora {

KeyCheckBytes KeyCheckBlock(const KeyMaterial& key, const KeyCheckBytes& block, PassCounts counts) {
    KeyCheckBytes out = block;
    const std::int32_t passes = counts.PassCount + formtables::kKeyCheckAddend;
    for (std::int32_t k = 0; k < key.KeyBlockCount; ++k) {
        // Each key block starts its own walk, and within it the index runs on through passes and
        // repeats. Block 1 starts at 1 x 122880 + 31337 = 154217.
        std::int32_t index =
            k == 0 ? formtables::kKeyCheckStart : k * kKeyBlockStride + formtables::kKeyCheckOffset;
        for (std::int32_t r = 0; r < counts.RepeatCount; ++r) {
            for (std::int32_t p = 0; p < passes; ++p) {
                index = FlipBytes(key, out.data(), kKeyCheckSize, index);
            }
        }
    }
    return out;
}

bool KeyCheckMatches(const KeyMaterial& key, const KeyCheckBytes& stored, PassCounts counts) {
    // Costs a whole walk per call; a KeyCheck made once gives the same answer by comparison.
    return KeyCheckBlock(key, stored, counts) == formtables::kCheckValue;
}

ExtensionFieldBytes ExtensionField(std::u16string_view extension) {
    ExtensionFieldBytes field{};
    const std::size_t units = std::min<std::size_t>(extension.size(), kStoredExtensionUnits);
    for (std::size_t i = 0; i < units; ++i) {
        // Split by hand, so the low byte comes first on any processor: "txt" becomes 74 00 78 00
        // 74 00 in hex, then eight zeros.
        field[2 * i] = static_cast<std::uint8_t>(extension[i] & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(extension[i] >> 8);
    }
    return field;
}

KeyCheck::KeyCheck(const KeyMaterial& key, PassCounts counts)
    : stored_(KeyCheckBlock(key, formtables::kCheckValue, counts)) {}

HeaderBlock BuildHeaderBlock(const KeyMaterial& key, std::u16string_view extension,
                             PassCounts counts) {
    return BuildHeaderBlock(key, KeyCheck(key, counts), extension);
}

HeaderBlock BuildHeaderBlock(const KeyMaterial& key, const KeyCheck& check,
                             std::u16string_view extension) {
    HeaderBlock block{};
    std::copy(check.Stored().begin(), check.Stored().end(), block.begin());
    const ExtensionFieldBytes field = ExtensionField(extension);
    std::reverse_copy(field.begin(), field.end(), block.begin() + kKeyCheckSize);
    // Must follow both copies, since it covers all 24 bytes. Its start does not depend on the
    // strength, so ReadHeaderBlock needs the key alone.
    FlipBytes(key, block.data(), kHeaderBlockSize, formtables::kWhiteningStart);
    return block;
}

StoredHeader ReadHeaderBlock(const KeyMaterial& key, const HeaderBlock& block) {
    HeaderBlock plain = block;
    FlipBytes(key, plain.data(), kHeaderBlockSize, formtables::kWhiteningStart);
    StoredHeader header{};
    std::copy_n(plain.begin(), kKeyCheckSize, header.KeyCheck.begin());
    std::reverse_copy(plain.begin() + kKeyCheckSize, plain.end(), header.ExtensionField.begin());
    return header;
}

std::u16string StoredExtension(const ExtensionFieldBytes& field, int length) {
    // The binary form's length unit can state up to 255, which would read past the field's 14
    // bytes.
    const int units = std::clamp(length, 0, kStoredExtensionUnits);
    std::u16string extension;
    for (std::size_t i = 0; i < static_cast<std::size_t>(units); ++i) {
        extension.push_back(static_cast<char16_t>(field[2 * i] | field[2 * i + 1] << 8));
    }
    return extension;
}

bool IsSafeStoredExtension(std::u16string_view extension) {
    if (extension == u"." || extension == u"..") return false;
    // An empty extension passes. A zero unit is refused because a stated length beyond the real
    // extension takes in the field's padding.
    return std::none_of(extension.begin(), extension.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == 0; });
}

}  // namespace kelmora
