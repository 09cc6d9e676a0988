#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileForm.h"
#include "cipher/KeyMaterial.h"

namespace kelmora {

// A whole encrypted file built or read in memory, for small bodies such as notes.
std::string EncryptImage(const TKeyMaterial& key, std::int32_t& keyIndex, int strength,
                         TFileForm form, std::u16string_view extension,
                         std::string_view body);

enum class TImageStatus { Decrypted, TooShort, OtherForm, WrongKey };

struct TDecryptedImage {
    TImageStatus Status = TImageStatus::TooShort;
    std::u16string Extension;  // as stored, at most 7 code units
    std::vector<std::uint8_t> Body;
};

TDecryptedImage DecryptImage(const TKeyMaterial& key, std::int32_t& keyIndex, int strength,
                             TFileForm form, std::string_view file);

}  // namespace kelmora
