#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "fileforms/FileForm.h"
#include "fileforms/HeaderBlock.h"

namespace kelmora {

// What a decrypted file's name gets from its header: "." and the stored extension, or
// nothing when none is stored or when the stored one could lead out of the output folder.
// `lengthUnit` is the last unit of the form's header. Only the first seven units of an
// extension are stored, and the binary form's length unit keeps the true length: when that
// is longer and the encrypted file's own extension (`input`'s, kept by an encryption with
// the format option off) has that length and starts with the stored units, it is the one restored.
std::u16string RestoredSuffix(const StoredHeader& header, FileForm form, std::uint8_t lengthUnit,
                              const std::filesystem::path& input);

}  // namespace kelmora
