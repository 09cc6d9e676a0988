#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// A whole encrypted file built or read in memory, for small bodies such as notes.
std::string EncryptImage(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                         FileForm form, std::u16string_view extension, std::string_view body);

enum class ImageStatus { Decrypted, TooShort, OtherForm, WrongKey };

struct DecryptedImage {
    ImageStatus Status = ImageStatus::TooShort;
    std::u16string Extension;  // as stored, at most 7 code units
    std::vector<std::uint8_t> Body;
};

DecryptedImage DecryptImage(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                            FileForm form, std::string_view file);

}  // namespace kelmora
