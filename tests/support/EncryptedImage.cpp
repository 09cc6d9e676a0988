/*
 * Builds a whole encrypted file in memory and takes one apart again. Encrypting transforms the
 * body bytes first and then writes them in the units of the chosen form behind the header;
 * decrypting decodes the units first and transforms last. Both directions use the same
 * TransformBody, so they need the same key, strength and starting keyIndex, which the caller owns.
 */
#include "support/EncryptedImage.h"

#include <algorithm>

#include "cipher/CipherTransform.h"
#include "fileforms/DigitEncoding.h"
#include "fileforms/FormHeader.h"
#include "fileforms/LetterEncoding.h"
#include "support/TransformBody.h"

namespace kelmora {

std::string EncryptImage(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                         FileForm form, std::u16string_view extension, std::string_view body) {
    const HeaderBlock block = BuildHeaderBlock(key, extension, StrengthCounts(strength));
    std::string file = FormHeader(form, block, extension.size());
    std::vector<std::uint8_t> bytes(body.begin(), body.end());
    TransformBody(key, keyIndex, strength, bytes.data(), static_cast<std::int64_t>(bytes.size()));

    const std::size_t at = file.size();
    // Grown before encoding, because the encoders write through a bare pointer. At two units per
    // byte, a body of 3 bytes would add 6 characters.
    file.resize(at + bytes.size() * static_cast<std::size_t>(UnitsPerByte(form)));
    switch (form) {
        case FileForm::Binary:
            std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case FileForm::Text:
            EncodeLetters(bytes.data(), bytes.size(), file.data() + at);
            break;
        case FileForm::Digits:
            EncodeDigits(bytes.data(), bytes.size(), file.data() + at);
            break;
    }
    return file;
}

DecryptedImage DecryptImage(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                            FileForm form, std::string_view file) {
    DecryptedImage result;
    const auto* start = reinterpret_cast<const std::uint8_t*>(file.data());
    const std::int64_t bodyBytes = BodyBytes(form, static_cast<std::int64_t>(file.size()));
    // Status is still TooShort here, so a file without body bytes reports that, even if its header
    // is whole.
    if (bodyBytes == 0) return result;
    if (!HasMarker(form, start, file.size())) {
        result.Status = ImageStatus::OtherForm;
        return result;
    }
    const PassCounts counts = StrengthCounts(strength);
    const StoredHeader header = ReadHeaderBlock(key, DecodeHeaderBlock(form, start));
    // Checked before the body is touched, so a wrong key leaves Body empty and keyIndex as it was.
    if (!KeyCheckMatches(key, header.KeyCheck, counts)) {
        result.Status = ImageStatus::WrongKey;
        return result;
    }
    // The extension's length sits in the last unit of the header, just before the body.
    const int length = ExtensionLengthFromUnit(form, start[HeaderLength(form) - 1]);
    result.Extension = StoredExtension(header.ExtensionField, length);

    const char* units = file.data() + HeaderLength(form);
    const std::size_t unitCount = file.size() - static_cast<std::size_t>(HeaderLength(form));
    result.Body.resize(static_cast<std::size_t>(bodyBytes));
    switch (form) {
        case FileForm::Binary:
            std::copy_n(units, result.Body.size(), result.Body.begin());
            break;
        case FileForm::Text:
            DecodeLetters(units, unitCount, result.Body.data(), result.Body.size());
            break;
        case FileForm::Digits:
            DecodeDigits(units, unitCount, result.Body.data(), result.Body.size());
            break;
    }
    TransformBody(key, keyIndex, strength, result.Body.data(), bodyBytes);
    result.Status = ImageStatus::Decrypted;
    return result;
}

}  // namespace kelmora
