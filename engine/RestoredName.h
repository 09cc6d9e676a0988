#pragma once

#include <cstdint>
#include <string>

#include "fileforms/FileForm.h"
#include "fileforms/HeaderBlock.h"

namespace kelmora {

// What a decrypted file's name gets from its header: "." and the stored extension, or
// nothing when none is stored or when the stored one could lead out of the output folder.
// `lengthUnit` is the last unit of the form's header.
std::u16string RestoredSuffix(const StoredHeader& header, FileForm form, std::uint8_t lengthUnit);

}  // namespace kelmora
