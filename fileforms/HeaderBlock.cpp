#include "HeaderBlock.h"

#include <algorithm>

#include "FormTables.h"

namespace kelmora {

TKeyCheck KeyCheckBlock(const TKeyMaterial& key, const TKeyCheck& block, TStrengthCounts counts) {
    TKeyCheck out = block;
    const std::int32_t passes = counts.PassCount + formtables::kKeyCheckAddend;
    for (std::int32_t k = 0; k < key.KeyBlockCount; ++k) {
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

bool KeyCheckMatches(const TKeyMaterial& key, const TKeyCheck& stored, TStrengthCounts counts) {
    return KeyCheckBlock(key, stored, counts) == formtables::kCheckValue;
}

TExtensionField ExtensionField(std::u16string_view extension) {
    TExtensionField field{};
    const std::size_t units = std::min<std::size_t>(extension.size(), kStoredExtensionUnits);
    for (std::size_t i = 0; i < units; ++i) {
        field[2 * i] = static_cast<std::uint8_t>(extension[i] & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(extension[i] >> 8);
    }
    return field;
}

THeaderBlock BuildHeaderBlock(const TKeyMaterial& key, std::u16string_view extension,
                              TStrengthCounts counts) {
    THeaderBlock block{};
    const TKeyCheck check = KeyCheckBlock(key, formtables::kCheckValue, counts);
    std::copy(check.begin(), check.end(), block.begin());
    const TExtensionField field = ExtensionField(extension);
    std::reverse_copy(field.begin(), field.end(), block.begin() + kKeyCheckSize);
    FlipBytes(key, block.data(), kHeaderBlockSize, formtables::kWhiteningStart);
    return block;
}

TStoredHeader ReadHeaderBlock(const TKeyMaterial& key, const THeaderBlock& block) {
    THeaderBlock plain = block;
    FlipBytes(key, plain.data(), kHeaderBlockSize, formtables::kWhiteningStart);
    TStoredHeader header{};
    std::copy_n(plain.begin(), kKeyCheckSize, header.KeyCheck.begin());
    std::reverse_copy(plain.begin() + kKeyCheckSize, plain.end(), header.ExtensionField.begin());
    return header;
}

std::u16string StoredExtension(const TExtensionField& field, int length) {
    const int units = std::clamp(length, 0, kStoredExtensionUnits);
    std::u16string extension;
    for (int i = 0; i < units; ++i) {
        extension.push_back(static_cast<char16_t>(field[2 * i] | field[2 * i + 1] << 8));
    }
    return extension;
}

bool IsSafeStoredExtension(std::u16string_view extension) {
    if (extension == u"." || extension == u"..") return false;
    return std::none_of(extension.begin(), extension.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == 0; });
}

}  // namespace kelmora
